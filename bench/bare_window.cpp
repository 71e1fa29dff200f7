// The smallest Qt Widgets program showing a window of eight buttons: the
// baseline of the whole-process start-up measurement of bench_startup.

#include "core/gui/StartProbe.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (int i = 1; i <= 8; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), &window));
    kt::probeFirstPaint(&window);
    window.show();
    return app.exec();
}
