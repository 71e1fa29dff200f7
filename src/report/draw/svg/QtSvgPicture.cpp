// The SVG module: pictures written through Qt Svg's generator.

#include "report/draw/svg/SvgPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QRect>
#include <QSvgGenerator>

namespace kt
{
namespace
{

QByteArray draw(const QSize &size, const QString &title, const std::function<void(QPainter &)> &paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // With view box and size equal, one painter unit is one unit of the picture, starting at (0,
    // 0).
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    {
        // The painter must end before `bytes` is returned, because the generator writes out its
        // document when painting ends.
        QPainter p(&svg);
        if (!p.isActive())
            return {};
        paint(p);
    }
    return bytes;
}

const SvgModule kTable{draw};

} // namespace

KT_MODULE_ENTRY(KT_SVG_MODULE_ABI, kTable)

} // namespace kt
