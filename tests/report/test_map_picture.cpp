// The picture of the data-array map: colours at known cells in the PNG, the
// SVG and a dark palette, the counts drawn in a readable colour, and saving.
#include "common/TestEnv.h"
#include "report/draw/MapPicture.h"
#include "report/ReportFixtures.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QTest>

using kt::test::recRow;
using kt::test::sendRow;
using kt::test::TestEnv;

namespace
{

// Stored 0; conflict 1; stored and read 7; read 200 (beyond the receive
// range); free 50 (inside) and 300 (beyond).
kt::DataMap sampleMap()
{
    // Position 1 is stored by both receive rules, which makes it the conflict. 7 is stored by the
    // second rule and read by the transmit rule, and 200 appears in the transmit rule alone.
    return kt::buildDataMap({recRow("Y", "1", "2", {"0", "1"}), recRow("Y", "2", "2", {"1", "7"})},
                              {sendRow("Y", "3", "2", {"7", "200"})}, 2);
}

// Samples the centre of a cell, away from its border. `scale` is the number of image pixels per
// picture unit: at scale 2 a centre at (10.5, 20.5) is read at pixel (21, 41).
QColor pixelAt(const QImage &image, int position, qreal scale)
{
    const QPointF c = kt::mapCellRect(position).center() * scale;
    return image.pixelColor(int(c.x()), int(c.y()));
}

qreal luminance(const QColor &c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// How many pixels of the counts band above the grid are close to `color`.
int pixelsNear(const QImage &image, const QColor &color, qreal scale)
{
    int n = 0;
    // The band runs from 12 to 48 in picture units, so at scale 2 the loop reads image rows 24 to
    // 95. Brightness is compared, not hue, so a pixel of another colour but similar brightness
    // counts too.
    const QRectF band = QRectF(0, 12, kt::mapPictureSize().width(), 36);
    for (int y = int(band.top() * scale); y < int(band.bottom() * scale); ++y)
        for (int x = 0; x < int(band.right() * scale); ++x)
            if (qAbs(luminance(image.pixelColor(x, y)) - luminance(color)) < 0.08)
                ++n;
    return n;
}

QPalette darkPalette()
{
    // Roles not set here keep the application's default palette.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
    return p;
}

QImage paint(const kt::DataMap &m, const kt::MapTheme &theme, qreal scale)
{
    const QSize size = kt::mapPictureSize();
    QImage image(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_RGB32);
    // The ratio lets paintDataMap draw in picture units and still fill the enlarged image. Without
    // it the picture would cover only a quarter of the image at scale 2.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    kt::paintDataMap(p, m, theme, kt::MapTexts::fromUiStrings());
    return image;
}

} // namespace

class TestMapPicture : public QObject
{
    Q_OBJECT
private slots:
    void cellColours_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("PNG, light") << "png";
        QTest::newRow("SVG, light") << "svg";
        QTest::newRow("window, dark palette") << "dark";
        QTest::newRow("window, light palette at ratio 1") << "window";
    }
    // Every source ends in the same two variables, `image` and `scale`, so one set of checks
    // serves the file formats and direct painting alike. The "window" row matches no named branch
    // and takes the last else.
    void cellColours()
    {
        QFETCH(QString, source);
        TestEnv env;
        const kt::DataMap m = sampleMap();
        kt::MapTheme theme = kt::MapTheme::light();
        QImage image;
        qreal scale = 2;
        if (source == QLatin1String("png")) {
            QVERIFY(image.loadFromData(kt::mapPngBytes(m, theme, kt::MapTexts::fromUiStrings(), 2), "PNG"));
            QCOMPARE(image.size(), kt::mapPictureSize() * 2);
        } else if (source == QLatin1String("svg")) {
            QSvgRenderer svg(kt::mapSvgBytes(m, theme, kt::MapTexts::fromUiStrings()));
            QVERIFY(svg.isValid());
            QCOMPARE(svg.viewBox().size(), kt::mapPictureSize());
            // Rendering into an image twice the size of the view box keeps the scale of 2 true for
            // the SVG as well.
            image = QImage(kt::mapPictureSize() * 2, QImage::Format_RGB32);
            // This painter ends with the block, before the pixels are read below.
            QPainter p(&image);
            svg.render(&p);
        } else if (source == QLatin1String("dark")) {
            theme = kt::MapTheme::fromPalette(darkPalette());
            image = paint(m, theme, scale);
        } else {
            theme = kt::MapTheme::fromPalette(QPalette(Qt::white));
            scale = 1;
            image = paint(m, theme, scale);
        }
        QCOMPARE(pixelAt(image, 0, scale), theme.stored);
        QCOMPARE(pixelAt(image, 1, scale), theme.conflict);
        QCOMPARE(pixelAt(image, 7, scale), theme.both);
        // 200 lies past the receive range, yet being read takes precedence over the colour for
        // positions beyond it.
        QCOMPARE(pixelAt(image, 200, scale), theme.read);
        QCOMPARE(pixelAt(image, 50, scale), theme.unused);
        QCOMPARE(pixelAt(image, 300, scale), theme.beyond);
        // 131 is the last position inside the receive range and 132 the first one past it, so this
        // pair catches a limit that is off by one.
        QCOMPARE(pixelAt(image, 131, scale), theme.unused);
        QCOMPARE(pixelAt(image, 132, scale), theme.beyond);
        // The counts above the grid are written in the text colour.
        QVERIFY(pixelsNear(image, theme.text, scale) > 200);
    }

    // Every kind of cell and the text stand apart from their background in
    // both palettes.
    void readableInBothPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void readableInBothPalettes()
    {
        QFETCH(bool, dark);
        const kt::MapTheme t = dark ? kt::MapTheme::fromPalette(darkPalette()) : kt::MapTheme::light();
        QVERIFY(qAbs(luminance(t.text) - luminance(t.background)) > 0.6);
        QVERIFY(qAbs(luminance(t.beyond) - luminance(t.unused)) > 0.05);
        const QList<QColor> uses = {t.stored, t.read, t.both, t.conflict};
        // Hue runs from 0 to 1 round the colour circle, so a distance of 0.05 is 18 degrees. The
        // `c == other` part lets a colour pass when it meets itself in the inner loop.
        for (const QColor &c : uses) {
            QVERIFY(c != t.unused && c != t.beyond);
            for (const QColor &other : uses)
                QVERIFY(c == other || qAbs(c.hueF() - other.hueF()) > 0.05);
        }
    }

    void hoverIsOutlined()
    {
        TestEnv env;
        const kt::DataMap m = sampleMap();
        const kt::MapTheme theme = kt::MapTheme::light();
        QImage image(kt::mapPictureSize(), QImage::Format_RGB32);
        QPainter p(&image);
        // The last argument is the hovered position; 50 is a free cell, so its fill is the unused
        // colour.
        kt::paintDataMap(p, m, theme, kt::MapTexts::fromUiStrings(), 50);
        p.end();
        const QRect cell = kt::mapCellRect(50).toRect();
        // The outline is drawn inside the cell, one pixel in from its left edge, and must leave
        // the fill at the centre alone.
        QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), theme.text);
        QCOMPARE(image.pixelColor(cell.center()), theme.unused);
        QCOMPARE(kt::mapPositionAt(kt::mapCellRect(50).center()), 50);
        // The bottom-right corner of a QRectF lies on its far edge, so the point is moved half a
        // unit back to fall inside the last cell.
        QCOMPARE(kt::mapPositionAt(kt::mapCellRect(511).bottomRight() - QPointF(0.5, 0.5)), 511);
        QCOMPARE(kt::mapPositionAt(QPointF(1, 1)), -1);
    }

    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::newRow("png") << "map.png" << true;
        QTest::newRow("svg, upper case") << "map.SVG" << true;
        QTest::newRow("other kind") << "map.jpg" << false;
        QTest::newRow("missing folder") << "no/such/map.png" << false;
    }
    // An empty error text must go together with a file on disk, and a message with no file. "map."
    // occurs in every name of the table, so the message has to name the file. The endsWith test is
    // case sensitive, which sends "map.SVG" to the SVG check.
    void save()
    {
        QFETCH(QString, name);
        QFETCH(bool, written);
        TestEnv env;
        const QString path = env.home.filePath(name);
        const QString err = kt::saveMapPicture(path, sampleMap(), kt::MapTexts::fromUiStrings());
        QCOMPARE(err.isEmpty(), written);
        QCOMPARE(QFileInfo::exists(path), written);
        if (!written)
            QVERIFY2(err.contains(QStringLiteral("map.")), qPrintable(err));
        else if (name.endsWith(QLatin1String("png")))
            QCOMPARE(QImage(path).size(), kt::mapPictureSize() * 2);
        else
            QVERIFY(QSvgRenderer(path).isValid());
    }
};

QTEST_MAIN(TestMapPicture)
#include "test_map_picture.moc"
