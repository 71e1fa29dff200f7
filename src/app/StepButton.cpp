/*
 * Draws the step button through the shared flat-button painter, with a background picked from its
 * pressed, checked and hover state.
 */
#include "app/StepButton.h"

#include "core/gui/EditorChrome.h"

#include <QPainter>

StepButton::StepButton(QWidget *parent) : QToolButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}

QColor StepButton::background(bool down, bool hovered)
{
    // Tested before the hover, since the mouse is normally over a button being pressed and blue
    // would hide the orange.
    if (down)
        return kt::kPressedOrange;
    if (hovered)
        return kt::kHoverBlue;
    return {255, 255, 255};
}

void StepButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A checked button looks pressed, and a disabled one gets no hover colour.
    kt::paintFlatButton(p, *this,
                        {background(isDown() || isChecked(), isEnabled() && underMouse()), QColor(200, 200, 190),
                         Qt::AlignLeft | Qt::AlignVCenter, 4, 4});
}
