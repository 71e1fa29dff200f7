#pragma once
// The picture of the data-array map: the counts above, a grid of 32 x 16
// cells (one per position, row labels 0, 32, ... at the left, column numbers
// on top), a frame around the receive range and the legend below. One
// painting function serves the window, the PNG and the SVG, so they always
// agree. Sizes are in logical pixels; the painter's device scales them.

#include "report/DataArrayMap.h"
#include "report/draw/svg/SvgPicture.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QPalette;

namespace kt
{

// The colours of one drawing. The colours of the four kinds of use are the
// same in every palette and chosen to stand out on light and dark
// backgrounds; the rest follows the palette.
struct MapTheme {
    QColor background;
    QColor text;
    QColor cellBorder;
    QColor unused; // a free position of the receive range
    QColor beyond; // a free position beyond the receive range (shaded)
    QColor stored;
    QColor read;
    QColor both;
    QColor conflict;

    QColor fill(CellKind kind, int position) const;
    // Light background, dark text: for files and the report.
    static MapTheme light();
    // From a window's palette (light or dark).
    static MapTheme fromPalette(const QPalette &palette);
};

// The visible texts of the drawing, in the order of the legend and counts.
struct MapTexts {
    QString stored, read, both, conflict, beyond, unused; // legend
    QString countStored, countRead, countBoth, countConflicts, countReceive, countTransmit, countDali;
    // From the text table of the chosen language.
    static MapTexts fromUiStrings();
};

// The drawing's fixed geometry.
QSize mapPictureSize();
// The cell of a position (0 .. 511), in the drawing's coordinates.
QRectF mapCellRect(int position);
// The position under a point, or -1.
int mapPositionAt(const QPointF &point);

// Paints the whole drawing with its top left corner at (0, 0). `hover` (a
// position, or -1) is outlined.
void paintDataMap(QPainter &painter, const DataMap &map, const MapTheme &theme, const MapTexts &texts, int hover = -1);

// The values of the data array at one moment, on the same grid: each cell
// shows its value in hexadecimal; cells changed at that moment stand out,
// cells written earlier are tinted, cells never written stay plain. The
// heading takes the place of the counts.
struct ArrayValuesPicture {
    std::array<quint8, kDataArraySize> values{};
    std::array<bool, kDataArraySize> changed{};
    std::array<bool, kDataArraySize> written{};
    QString heading;
    QString legendChanged, legendWritten, legendNever, legendBeyond;
    int selected = -1; // a position outlined, or -1
};
void paintArrayValues(QPainter &painter, const ArrayValuesPicture &picture, const MapTheme &theme);

// The drawing as PNG bytes at `scale` device pixels per logical pixel, and
// as SVG bytes (Qt's SVG generator in the SVG module, the same painting;
// empty, with the reason in `error`, when the module cannot be had).
QByteArray mapPngBytes(const DataMap &map, const MapTheme &theme, const MapTexts &texts, qreal scale = 2.0);
QByteArray mapSvgBytes(const DataMap &map, const MapTheme &theme, const MapTexts &texts, QString *error = nullptr);

// The kind of picture a file name asks for: "png" or "svg" by its suffix
// (any case), "" for any other name.
QString mapPictureKind(const QString &path);

// Writes the drawing to `path` atomically, as SVG when the name ends with
// ".svg" and as PNG when it ends with ".png" (any case). Returns "" or the
// error text.
QString saveMapPicture(const QString &path, const DataMap &map, const MapTexts &texts);

} // namespace kt
