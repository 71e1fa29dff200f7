// Build step: writes the main window's icons as the style draws them without
// an icon theme (Qt's built-in arrow, details and close images at 16, 32 and
// 128 pixels, and the information picture) into raw image files, which the
// program carries as resources. Reading them needs no image reader: the first
// image read at start made Qt load every image format plugin and decode PNG.
//
// Usage: kt-main-icons OUTDIR. Each file is a 12-byte header (width, height,
// QImage format, little-endian 32-bit each) and the rows of the pixmap's
// image in that format, exactly as a QPixmap made from the built-in file.

#include "xml/AtomicSave.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QtEndian>

#include <cstdio>

namespace
{

QByteArray rawImage(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    QByteArray out(12, '\0');
    qToLittleEndian<quint32>(quint32(image.width()), out.data());
    qToLittleEndian<quint32>(quint32(image.height()), out.data() + 4);
    qToLittleEndian<quint32>(quint32(image.format()), out.data() + 8);
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    return out;
}

bool save(const QString &dir, const QString &name, const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        std::fprintf(stderr, "kt-main-icons: no image for %s\n", qPrintable(name));
        return false;
    }
    const QString err = kt::saveFileAtomic(dir + u'/' + name, rawImage(pixmap));
    if (!err.isEmpty())
        std::fprintf(stderr, "kt-main-icons: %s\n", qPrintable(err));
    return err.isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kt-main-icons OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("fusion"));
    QApplication app(argc, argv);
    // No theme to find anything in: the style's own pictures.
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    bool ok = true;
    for (const char *base : {"right", "viewdetailed", "standardbutton-close"}) {
        for (int size : {16, 32, 128}) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1StringView(base)).arg(size);
            const QPixmap pixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1.png").arg(name));
            ok = save(dir, name + QStringLiteral(".raw"), pixmap) && ok;
        }
    }
    ok = save(dir, QStringLiteral("information-32.raw"), app.style()->standardPixmap(QStyle::SP_MessageBoxInformation)) &&
         ok;
    return ok ? 0 : 1;
}
