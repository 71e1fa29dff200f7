#include "app/StepButton.h"

#include "core/gui/EditorChrome.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace
{
constexpr int kPad = 4; // from the border to the picture, and from the picture to the caption
}

StepButton::StepButton(QWidget *parent) : QToolButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}

QColor StepButton::background(bool down, bool hovered)
{
    if (down)
        return kt::kPressedOrange;
    if (hovered)
        return kt::kHoverBlue;
    return {255, 255, 255};
}

void StepButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, background(isDown() || isChecked(), isEnabled() && underMouse()));
    p.setPen(QColor(200, 200, 190));
    p.drawRect(r.adjusted(0, 0, -1, -1));

    int x = r.left() + kPad;
    const QSize iconArea = iconSize();
    if (!icon().isNull()) {
        const QRect at(x, r.top() + (r.height() - iconArea.height()) / 2, iconArea.width(), iconArea.height());
        icon().paint(&p, at, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += iconArea.width() + kPad;
    }
    const QRect textRect(x, r.top(), r.right() - kPad - x + 1, r.height());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    style()->drawItemText(&p, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), shown, QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
