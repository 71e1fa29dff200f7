/*
 * Builds the parts that windows have in common: palette and font, a white title panel with two
 * grey labels, flat buttons of fixed size and a strip that lines them up. Each builder makes its
 * widgets as children of the parent passed in, so Qt deletes them with it, and the caller does the
 * placing. The title panel copies SW_Code when it is built, so a later change of that global does
 * not show in it.
 */
#include "app/EditorChrome.h"

#include "app/UComon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kt {

void applyWindowLook(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
    window->setPalette(pal);
    // Without this a child widget would not paint the background colour set above.
    window->setAutoFillBackground(true);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    window->setFont(f);
}

TitlePanel makeTitlePanel(QWidget *parent, int height)
{
    TitlePanel t;
    t.panel = new QFrame(parent);
    t.panel->setObjectName(QStringLiteral("P_Title"));
    t.panel->setFixedHeight(height);
    t.panel->setAutoFillBackground(true);
    QPalette pal = t.panel->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    t.panel->setPalette(pal);
    auto *lay = new QVBoxLayout(t.panel);
    lay->setContentsMargins(12, 4, 12, 4);
    lay->setSpacing(0);
    t.L_SW_Code = new QLabel(SW_Code, t.panel);
    t.L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont big(QStringLiteral("Verdana"));
    big.setPixelSize(24);
    t.L_SW_Code->setFont(big);
    t.L_SW_Code->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    // Starts without text; the caller sets the description through the returned struct.
    t.L_SW_Desc = new QLabel(t.panel);
    t.L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont bold(QStringLiteral("Verdana"));
    bold.setPointSize(8);
    bold.setBold(true);
    t.L_SW_Desc->setFont(bold);
    t.L_SW_Desc->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    lay->addWidget(t.L_SW_Code);
    lay->addWidget(t.L_SW_Desc);
    return t;
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, int width, int height)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setFixedSize(width, height);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid rgb(180,180,170); background: rgb(240,240,232); }"
        "QPushButton:hover { background: rgb(204,232,255); }"
        "QPushButton:pressed { background: rgb(255,200,120); }"));
    return b;
}

QFrame *makeButtonStrip(QWidget *parent, const QList<QPushButton *> &buttons, int height)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("P_Buttons"));
    strip->setFixedHeight(height);
    auto *lay = new QHBoxLayout(strip);
    lay->setContentsMargins(8, 6, 8, 6);
    // The stretch takes up the spare width ahead of the buttons and so pushes them to the right
    // edge.
    lay->addStretch(1);
    for (QPushButton *b : buttons) {
        // The strip becomes the owner, whatever parent the button was made with.
        b->setParent(strip);
        lay->addWidget(b);
    }
    return strip;
}

} // namespace kt
