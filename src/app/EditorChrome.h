#pragma once
// The look every window shares: background colour and font, the title panel
// with the software code and the window's description, and the button strip.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kt {

inline const QColor kBackground(248, 247, 237);
inline const QColor kHoverBlue(204, 232, 255);
inline const QColor kPressedOrange(255, 200, 120);

// Background colour RGB (248, 247, 237), Verdana 8 pt, grey labels.
void applyWindowLook(QWidget *window);

// Title panel at the top of a dialog: `L_SW_Code` (large grey, shows SW_Code)
// and `L_SW_Desc` (bold grey). The caller places the returned panel.
struct TitlePanel {
    QFrame *panel = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};
TitlePanel makeTitlePanel(QWidget *parent, int height = 60);

// Flat button with hover and pressed colours, named after its control.
QPushButton *makeButton(QWidget *parent, const QString &objectName, int width = 90, int height = 28);

// Bottom strip holding buttons right-aligned in the given order.
QFrame *makeButtonStrip(QWidget *parent, const QList<QPushButton *> &buttons, int height = 44);

} // namespace kt
