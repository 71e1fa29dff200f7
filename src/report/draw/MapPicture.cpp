/*
 * Draws the data array as a grid of cells, either coloured by how the rules use each position
 * (paintDataMap) or with its current byte values (paintArrayValues). Both share the geometry
 * constants, the axes, the receive range frame and the legend layout, so a changed constant moves
 * both pictures and the mouse hit test in mapPositionAt together. PNG and SVG output run the same
 * paintDataMap, and saveMapPicture chooses between them by file suffix. The drawing helpers leave
 * their pen and font set on the painter, which is why the two paint functions save and restore it.
 */
#include "report/draw/MapPicture.h"

#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStaticText>

namespace kt
{

namespace
{

// Geometry in logical pixels.
constexpr int kMargin = 12;
constexpr int kLine = 18;         // one line of counts or legend
constexpr int kCell = 22;         // one position
constexpr int kLabelWidth = 36;   // row labels left of the grid
constexpr int kHeaderHeight = 14; // column numbers above the grid
constexpr int kCountsTop = kMargin;
// Two lines of counts, a gap of 8 and the column numbers: 12 + 36 + 8 + 14 puts the grid at 70.
constexpr int kGridTop = kCountsTop + 2 * kLine + 8 + kHeaderHeight;
constexpr int kGridLeft = kMargin + kLabelWidth;
constexpr int kGridBottom = kGridTop + kMapRows * kCell;
constexpr int kLegendTop = kGridBottom + 12;
constexpr int kLegendColumn = 376;
constexpr int kWidth = kGridLeft + kMapColumns * kCell + kMargin;
// The three lines hold six legend entries in two columns; a seventh would need another line here.
constexpr int kHeight = kLegendTop + 3 * kLine + kMargin;

// Blends channel by channel: t = 0 gives `a`, t = 1 gives `b`. From 255 to 58 at 0.3 the result is
// 195.9, rounded to 196. Alpha is not carried over, so the result is opaque.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto channel = [t](int from, int to) { return qRound(from + (to - from) * t); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed cells whatever
// the resolution of the paint device.
QFont pixelFont(const QFont &base, int pixels, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void drawCounts(QPainter &p, const DataMap &map, const MapTheme &theme, const MapTexts &t)
{
    const MapCounts c = map.counts();
    const QString gap = QStringLiteral("     ");
    // Each label is joined directly to its number, so any colon or space between them has to be
    // part of the label text.
    const QString line1 = t.countStored + QString::number(c.stored) + gap + t.countRead + QString::number(c.read) +
                          gap + t.countBoth + QString::number(c.both) + gap + t.countConflicts +
                          QString::number(c.conflicts);
    const QString line2 = t.countReceive + QString::number(map.receiveRules) + gap + t.countTransmit +
                          QString::number(map.transmitRules) + gap + t.countDali + QString::number(map.daliDevices);
    p.setPen(theme.text);
    p.setFont(pixelFont(p.font(), 12, true));
    p.drawText(QRectF(kMargin, kCountsTop, kWidth - 2 * kMargin, kLine), Qt::AlignLeft | Qt::AlignVCenter, line1);
    // The painter still holds the bold font of the first line; the default argument of pixelFont
    // switches bold off again.
    p.setFont(pixelFont(p.font(), 12));
    p.drawText(QRectF(kMargin, kCountsTop + kLine, kWidth - 2 * kMargin, kLine), Qt::AlignLeft | Qt::AlignVCenter,
               line2);
}

void drawAxes(QPainter &p, const MapTheme &theme)
{
    p.setPen(theme.text);
    p.setFont(pixelFont(p.font(), 9));
    for (int c = 0; c < kMapColumns; ++c)
        p.drawText(QRectF(kGridLeft + c * kCell, kGridTop - kHeaderHeight, kCell, kHeaderHeight), Qt::AlignCenter,
                   QString::number(c));
    p.setFont(pixelFont(p.font(), 10));
    // A row is labelled with its first position, so row label plus column number gives the
    // position of a cell.
    for (int r = 0; r < kMapRows; ++r)
        p.drawText(QRectF(kMargin, kGridTop + r * kCell, kLabelWidth - 6, kCell), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(r * kMapColumns));
}

// The line between position 131 and 132: the receive range is everything
// above and left of it.
void drawReceiveRangeFrame(QPainter &p, const MapTheme &theme)
{
    // Both lines start from the last position inside the range, not the first one outside. With a
    // range of 132 and 32 columns, 131 / 32 gives row 4 and 131 % 32 + 1 gives column 4. If the
    // range ended exactly at a row's end, the split would fall on the right edge of that row
    // instead of column 0 of the next.
    const int lastRow = (kReceiveRange - 1) / kMapColumns;      // row of 131
    const int splitCol = (kReceiveRange - 1) % kMapColumns + 1; // column of 132
    const qreal top = kGridTop + lastRow * kCell;
    const qreal bottom = top + kCell;
    const qreal split = kGridLeft + splitCol * kCell;
    QPen pen(theme.text, 2);
    p.setPen(pen);
    // A stepped line: under the last row up to the split, up one cell, then along the top of that
    // row to the right edge.
    p.drawLine(QPointF(kGridLeft, bottom), QPointF(split, bottom));
    p.drawLine(QPointF(split, bottom), QPointF(split, top));
    p.drawLine(QPointF(split, top), QPointF(kGridLeft + kMapColumns * kCell, top));
}

struct LegendItem {
    QColor color;
    QString text;
};

void drawLegendItems(QPainter &p, const MapTheme &theme, const std::vector<LegendItem> &items)
{
    p.setFont(pixelFont(p.font(), 12));
    // Fills left to right, then down: entry 3 lands in the right column of the second line, at x =
    // 12 + 376 = 388.
    for (size_t i = 0; i < items.size(); ++i) {
        const qreal x = kMargin + qreal(i % 2) * kLegendColumn;
        const qreal y = kLegendTop + qreal(i / 2) * kLine;
        const QRectF swatch(x, y + 2, 14, 14);
        p.fillRect(swatch, items[i].color);
        p.setPen(theme.cellBorder);
        p.drawRect(swatch);
        p.setPen(theme.text);
        p.drawText(QRectF(x + 20, y, kLegendColumn - 24, kLine), Qt::AlignLeft | Qt::AlignVCenter, items[i].text);
    }
}

void drawLegend(QPainter &p, const MapTheme &theme, const MapTexts &t)
{
    // Uses the same theme colours that MapTheme::fill returns for the cells. A new cell kind needs
    // an entry in both places.
    drawLegendItems(p, theme,
                    {{theme.stored, t.stored},
                     {theme.read, t.read},
                     {theme.both, t.both},
                     {theme.conflict, t.conflict},
                     {theme.beyond, t.beyond},
                     {theme.unused, t.unused}});
}

} // namespace

QColor MapTheme::fill(CellKind kind, int position) const
{
    switch (kind) {
    case CellKind::Stored:
        return stored;
    case CellKind::Read:
        return read;
    case CellKind::Both:
        return both;
    case CellKind::Conflict:
        return conflict;
    case CellKind::Unused:
        break;
    }
    // Only an unused cell depends on its position: 131 gets the unused colour and 132 the beyond
    // colour. A cell that a rule uses keeps its use colour even outside the receive range.
    return position >= kReceiveRange ? beyond : unused;
}

namespace
{
// The four use colours are the same in every theme; themes differ only in background, text,
// borders and the two unused shades.
MapTheme withUseColours(MapTheme t)
{
    t.stored = QColor(0x3A, 0x78, 0xD8);
    t.read = QColor(0x2C, 0xA5, 0x8D);
    t.both = QColor(0x8E, 0x5C, 0xC8);
    t.conflict = QColor(0xE0, 0x31, 0x31);
    return t;
}
} // namespace

// Fixed colours that do not follow the desktop palette, so a saved picture looks the same from a
// dark desktop as from a light one.
MapTheme MapTheme::light()
{
    MapTheme t;
    t.background = Qt::white;
    t.text = QColor(0x20, 0x20, 0x20);
    t.cellBorder = QColor(0xA8, 0xA8, 0xA8);
    t.unused = Qt::white;
    t.beyond = QColor(0xD6, 0xD6, 0xD6);
    return withUseColours(t);
}

MapTheme MapTheme::fromPalette(const QPalette &palette)
{
    MapTheme t;
    t.background = palette.color(QPalette::Window);
    t.text = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    const QColor baseText = palette.color(QPalette::Text);
    t.unused = base;
    // Mixing towards the text colour works for light and dark palettes alike: white base with
    // black text gives grey 199, black base with white text gives grey 56. The border takes a
    // larger share so it stays visible against both fills.
    t.beyond = mix(base, baseText, 0.22);
    t.cellBorder = mix(base, baseText, 0.4);
    return withUseColours(t);
}

MapTexts MapTexts::fromUiStrings()
{
    MapTexts t;
    t.stored = S(Text::StoredByReceiveRule);
    t.read = S(Text::ReadByTransmitRule);
    t.both = S(Text::StoredAndRead);
    t.conflict = S(Text::StoredByTwoOr);
    t.beyond = S(Text::BeyondReceiveRange132);
    t.unused = S(Text::NotUsed);
    t.countStored = S(Text::PositionsStored);
    t.countRead = S(Text::Read);
    t.countBoth = S(Text::Both);
    t.countConflicts = S(Text::Conflicts);
    t.countReceive = S(Text::EnabledReceiveRules);
    t.countTransmit = S(Text::EnabledTransmitRules);
    t.countDali = S(Text::DaliDevicesEnabled);
    return t;
}

// The size in logical pixels; both paint functions fill exactly this area from the origin.
QSize mapPictureSize()
{
    return {kWidth, kHeight};
}

// The full cell, including the one pixel margin that the painters leave free. The position is not
// checked here, so callers keep it within the array.
QRectF mapCellRect(int position)
{
    return QRectF(kGridLeft + (position % kMapColumns) * kCell, kGridTop + (position / kMapColumns) * kCell, kCell,
                  kCell);
}

int mapPositionAt(const QPointF &point)
{
    const qreal x = point.x() - kGridLeft;
    const qreal y = point.y() - kGridTop;
    // Tested before the division, because int() truncates towards zero and would turn a point just
    // left of the grid into column 0. The right and bottom edges are already outside, so
    // neighbouring cells never share a point.
    if (x < 0 || y < 0 || x >= kMapColumns * kCell || y >= kMapRows * kCell)
        return -1;
    return int(y / kCell) * kMapColumns + int(x / kCell);
}

// The order matters: the background covers everything, the cells come next, and the range frame
// and the hover outline go on top, where no cell can paint over them.
void paintDataMap(QPainter &painter, const DataMap &map, const MapTheme &theme, const MapTexts &texts, int hover)
{
    painter.save();
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), theme.background);
    drawCounts(painter, map, theme, texts);
    drawAxes(painter, theme);
    // Cells without smoothing, so every cell is one plain colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int pos = 0; pos < kDataArraySize; ++pos) {
        const QRectF cell = mapCellRect(pos);
        const QRectF inner = cell.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, theme.fill(map.kind(pos), pos));
        painter.setPen(theme.cellBorder);
        // drawRect also fills with the current brush, so the cell colour shows only if the painter
        // is handed over without a brush.
        painter.drawRect(inner);
    }
    drawReceiveRangeFrame(painter, theme);
    // Any value outside the array means no outline, so the -1 of mapPositionAt can be passed on as
    // it is.
    if (hover >= 0 && hover < kDataArraySize) {
        painter.setPen(QPen(theme.text, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mapCellRect(hover).adjusted(1, 1, -1, -1));
    }
    drawLegend(painter, theme, texts);
    painter.restore();
}

namespace
{

// The 256 values as two hex digits, laid out once for a font: the live Bus
// window paints the 512 cells many times a second.
const QStaticText &hexText(int value, const QFont &font)
{
    static QFont laidOutFor;
    static std::array<QStaticText, 256> texts;
    static bool ready = false;
    // `ready` is needed besides the font comparison: a default QFont could equal the font asked
    // for on the first call, and the texts would still be empty. Only one font is kept, so
    // painting in turn with two fonts would lay out all 256 texts at each switch.
    if (!ready || laidOutFor != font) {
        for (int v = 0; v < 256; ++v) {
            QStaticText &t = texts[size_t(v)];
            t.setTextFormat(Qt::PlainText);
            // Two digits with a leading zero, so 10 becomes "0A" and the texts line up from cell
            // to cell.
            t.setText(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper());
            t.prepare(QTransform(), font);
        }
        laidOutFor = font;
        ready = true;
    }
    // The mask keeps the index between 0 and 255, whatever the sign or size of `value`.
    return texts[size_t(value & 0xFF)];
}

} // namespace

// The same grid as the map, with the heading in the place of the two lines of counts.
void paintArrayValues(QPainter &painter, const ArrayValuesPicture &picture, const MapTheme &theme)
{
    painter.save();
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), theme.background);
    painter.setPen(theme.text);
    painter.setFont(pixelFont(painter.font(), 12, true));
    painter.drawText(QRectF(kMargin, kCountsTop, kWidth - 2 * kMargin, 2 * kLine), Qt::AlignLeft | Qt::AlignVCenter,
                     picture.heading);
    drawAxes(painter, theme);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor changed = theme.conflict;
    const QColor written = mix(theme.unused, theme.stored, 0.3);
    // Set once before the loop, so every cell asks hexText for the same font and the laid out
    // texts are reused.
    painter.setFont(pixelFont(painter.font(), 10));
    for (int pos = 0; pos < kDataArraySize; ++pos) {
        const size_t p = size_t(pos);
        const QRectF inner = mapCellRect(pos).adjusted(1, 1, -1, -1);
        const bool isChanged = picture.changed[p];
        // Changed wins over written, and written over untouched. Only an untouched position shows
        // the difference between inside and beyond the receive range.
        painter.fillRect(inner, isChanged ? changed : picture.written[p] ? written : theme.fill(CellKind::Unused, pos));
        painter.setPen(theme.cellBorder);
        painter.drawRect(inner);
        painter.setPen(isChanged ? QColor(Qt::white) : theme.text);
        const QStaticText &text = hexText(picture.values[p], painter.font());
        const QSizeF size = text.size();
        // drawStaticText takes the top left corner, so half the text size is taken off the centre
        // of the cell.
        painter.drawStaticText(inner.center() - QPointF(size.width() / 2, size.height() / 2), text);
    }
    drawReceiveRangeFrame(painter, theme);
    if (picture.selected >= 0 && picture.selected < kDataArraySize) {
        painter.setPen(QPen(theme.text, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mapCellRect(picture.selected).adjusted(1, 1, -1, -1));
    }
    drawLegendItems(painter, theme,
                    {{changed, picture.legendChanged},
                     {written, picture.legendWritten},
                     {theme.unused, picture.legendNever},
                     {theme.beyond, picture.legendBeyond}});
    painter.restore();
}

QByteArray mapPngBytes(const DataMap &map, const MapTheme &theme, const MapTexts &texts, qreal scale)
{
    const QSize size = mapPictureSize();
    // The pixels of a new QImage are not initialised; that does no harm because paintDataMap first
    // fills the whole area with the background.
    QImage image(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_RGB32);
    // Must be set before the painter starts. With a scale of 2 the image has twice the pixels each
    // way, while the drawing code keeps its logical coordinates.
    image.setDevicePixelRatio(scale);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        paintDataMap(p, map, theme, texts);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The cast relies on the ABI number passed to loadModule; a change to the layout of SvgModule
// needs a new number.
const SvgModule *svgModule(QString &error)
{
    return static_cast<const SvgModule *>(loadModule(QString::fromLatin1(kSvgModuleName), KT_SVG_MODULE_ABI, error));
}

QByteArray mapSvgBytes(const DataMap &map, const MapTheme &theme, const MapTexts &texts, QString *error)
{
    QString why;
    const SvgModule *svg = svgModule(why);
    if (!svg) {
        if (error)
            *error = why;
        return {};
    }
    // The module gets the drawing as a callback that refers to the local arguments, so it has to
    // run it before `draw` returns.
    return svg->draw(mapPictureSize(), QStringLiteral("Data array map"),
                     [&](QPainter &p) { paintDataMap(p, map, theme, texts); });
}

QString mapPictureKind(const QString &path)
{
    // Takes what follows the last dot, in lower case: "Map.PNG" gives "png", while "map.svg.bak"
    // gives an empty text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") ? suffix : QString();
}

QString saveMapPicture(const QString &path, const DataMap &map, const MapTexts &texts)
{
    const QString kind = mapPictureKind(path);
    QByteArray bytes;
    QString why;
    if (kind == QLatin1String("svg"))
        bytes = mapSvgBytes(map, MapTheme::light(), texts, &why);
    else if (kind == QLatin1String("png"))
        bytes = mapPngBytes(map, MapTheme::light(), texts);
    else
        return QStringLiteral("The picture must be named .png or .svg: %1").arg(path);
    // Empty bytes mean the drawing failed, and returning here leaves an existing file at `path`
    // untouched. Only the SVG branch can give a reason, hence the two messages.
    if (bytes.isEmpty())
        return why.isEmpty() ? QStringLiteral("The picture could not be drawn: %1").arg(path)
                             : QStringLiteral("The picture could not be drawn: %1: %2").arg(path, why);
    return saveFileAtomic(path, bytes);
}

} // namespace kt
