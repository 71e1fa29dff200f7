/*
 * Paints the program's icons as vector shapes through a custom QIconEngine. drawnIcon wraps an
 * engine in a QIcon; when Qt asks for a picture, paint maps the 32 x 32 grid onto the target,
 * picks the colours for the mode and calls the matching draw function. The pixmap functions end up
 * in the same paint, so both routes give the same shapes. No picture is cached: each request draws
 * again.
 */
#include "core/gui/DrawnIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace kt
{
namespace
{

// Shapes are laid out on a 32 x 32 grid and scaled to the asked rectangle.
constexpr qreal kGrid = 32.0;

// A colour that a shape does not use is left as an invalid QColor; a draw function that starts
// using another member needs it set in coloursFor.
struct Colours {
    QColor badge;  // the round badge or the arrow
    QColor mark;   // what stands on the badge
    QColor stroke; // lines drawn straight on the background
};

Colours coloursFor(DrawnIcon which, QIcon::Mode mode)
{
    // Only Disabled differs; Active and Selected get the same colours as Normal.
    if (mode == QIcon::Disabled) {
        const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
        return {grey, QColor(Qt::white), grey};
    }
    switch (which) {
    case DrawnIcon::Info:
        return {QColor(32, 110, 200), QColor(Qt::white), {}};
    case DrawnIcon::Close:
        return {QColor(196, 43, 28), QColor(Qt::white), {}};
    case DrawnIcon::StepArrow:
        return {QColor(40, 140, 60), {}, {}};
    case DrawnIcon::Options:
        return {QColor(32, 110, 200), {}, QColor(70, 70, 70)};
    }
    return {};
}

void drawInfo(QPainter &p, const Colours &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c.badge);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    // The dot and the stem go on after the badge, which would otherwise cover them.
    p.setBrush(c.mark);
    p.drawEllipse(QRectF(14, 7, 4.5, 4.5));
    p.drawRoundedRect(QRectF(14, 13.5, 4.5, 12), 1.2, 1.2);
}

void drawClose(QPainter &p, const Colours &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c.badge);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QPen cross(c.mark, 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void drawOptions(QPainter &p, const Colours &c)
{
    // Three rails, each with its knob at a different place.
    const qreal rails[3] = {8, 16, 24};
    const qreal knobs[3] = {20, 10, 17};
    p.setPen(QPen(c.stroke, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (const qreal y : rails)
        p.drawLine(QPointF(4, y), QPointF(28, y));
    // The knobs are drawn after the rails so that their filled circles hide the line beneath.
    p.setPen(QPen(c.stroke, 1.4));
    p.setBrush(c.badge);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(knobs[i], rails[i]), 3.6, 3.6);
}

void drawArrow(QPainter &p, const Colours &c)
{
    QPainterPath arrow;
    // The outline mirrors itself about y = 16, the middle of the grid: the shaft spans 12 to 20,
    // the head 5 to 27, with the tip at x = 29.
    arrow.moveTo(4, 12);
    arrow.lineTo(17, 12);
    arrow.lineTo(17, 5);
    arrow.lineTo(29, 16);
    arrow.lineTo(17, 27);
    arrow.lineTo(17, 20);
    arrow.lineTo(4, 20);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.badge);
    p.drawPath(arrow);
}

class DrawnEngine final : public QIconEngine
{
public:
    explicit DrawnEngine(DrawnIcon which) : m_which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The largest centred square is used, so shapes are never stretched. A 48 x 32 rectangle
        // gives side 32, an offset of 8 from the left and scale 1.
        const qreal side = qMin(rect.width(), rect.height());
        if (side <= 0)
            return;
        // The painter belongs to the caller, so its transform, pen, brush and hints are put back
        // at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Translating before scaling keeps the offset in the caller's units rather than in grid
        // units.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / kGrid, side / kGrid);
        const Colours c = coloursFor(m_which, mode);
        switch (m_which) {
        case DrawnIcon::Info:
            drawInfo(*painter, c);
            break;
        case DrawnIcon::Options:
            drawOptions(*painter, c);
            break;
        case DrawnIcon::Close:
            drawClose(*painter, c);
            break;
        case DrawnIcon::StepArrow:
            drawArrow(*painter, c);
            break;
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels (QIcon has already multiplied it by `scale`).
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size);
        if (pm.isNull() || scale <= 0)
            return pm;
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // Once the pixel ratio is set, the painter works in logical units, so the size is divided
        // by the scale: 32 x 32 device pixels at scale 2 are painted as 16 x 16 and still fill the
        // pixmap.
        paint(&p, QRect(QPoint(0, 0), (QSizeF(size) / scale).toSize()), mode, state);
        return pm;
    }

    // Reports the square that paint fills, so a request for 48 x 32 answers 32 x 32.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QIconEngine *clone() const override { return new DrawnEngine(m_which); }
    QString key() const override { return QStringLiteral("kt-drawn"); }

private:
    DrawnIcon m_which;
};

} // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon drawnIcon(DrawnIcon which)
{
    return QIcon(new DrawnEngine(which));
}

} // namespace kt
