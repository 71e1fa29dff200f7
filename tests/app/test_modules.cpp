// The program's modules: each loads for its own interface and for no other;
// a missing file, a file that is no shared object and a shared object that is
// no module are refused with the file and the reason; the programs load none
// of the modules' libraries at start.
#include "bus/live/Connection.h"
#include "core/Modules.h"
#include "core/net/HttpGet.h"
#include "report/draw/svg/SvgPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestModules : public QObject
{
    Q_OBJECT
private slots:
    void eachLoadsForItsInterface_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("abi");
        QTest::newRow("CAN interfaces") << QString::fromLatin1(kt::bus::live::kBusModuleName)
                                        << QByteArray(KT_BUS_MODULE_ABI);
        QTest::newRow("network") << QString::fromLatin1(kt::kNetModuleName) << QByteArray(KT_NET_MODULE_ABI);
        QTest::newRow("SVG") << QString::fromLatin1(kt::kSvgModuleName) << QByteArray(KT_SVG_MODULE_ABI);
    }
    void eachLoadsForItsInterface()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, abi);
        QString error;
        const void *table = kt::loadModule(name, abi.constData(), error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(kt::loadModule(name, abi.constData(), error), table); // loaded once
        // Another interface (or another build's) is refused, naming the file.
        QString other;
        QVERIFY(!kt::loadModule(name, "CAN port 0 / 0.000 / Qt 0", other));
        QVERIFY2(other.contains(QStringLiteral("lib%1.so").arg(name)) &&
                     other.contains(QLatin1String("belongs to another build")),
                 qPrintable(other));
    }

    void theTablesWork()
    {
        QString error;
        const kt::SvgModule *svg = kt::svgModule(error);
        QVERIFY2(svg, qPrintable(error));
        const QByteArray picture = svg->draw(QSize(40, 30), QStringLiteral("Two boxes"), [](QPainter &p) {
            p.fillRect(QRect(0, 0, 10, 10), Qt::red);
            p.fillRect(QRect(20, 10, 10, 10), Qt::blue);
        });
        QVERIFY(picture.contains("<title>Two boxes</title>"));
        QVERIFY(picture.contains("viewBox=\"0 0 40 30\""));
        QVERIFY(picture.contains("#ff0000") && picture.contains("#0000ff"));
        QVERIFY2(kt::netModule(error), qPrintable(error));
        QVERIFY2(kt::bus::live::busModule(error), qPrintable(error));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("content"); // "" = no file; "copy" = a shared object without the entry
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QString() << QStringLiteral("is missing (looked in ");
        QTest::newRow("no shared object") << QStringLiteral("just text\n") << QStringLiteral("cannot be loaded: ");
        QTest::newRow("no module") << QStringLiteral("copy") << QStringLiteral("is not a module of this program");
    }
    void refused()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString name = QStringLiteral("kt40318-test-%1").arg(QTest::currentDataTag()).replace(u' ', u'-');
        const QString file = dir.filePath(QStringLiteral("lib%1.so").arg(name));
        if (content == u"copy") {
            QVERIFY(QFile::copy(QStringLiteral(KT_NOT_A_MODULE), file));
        } else if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        QString error;
        QVERIFY(!kt::loadModule(name, KT_SVG_MODULE_ABI, {dir.path()}, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(content.isEmpty() ? dir.path() : file), qPrintable(error));
    }

    // A program copied away from its modules (a broken installation) still
    // runs, and a step that needs one says which file is missing and where it
    // looked; nothing is written.
    void aProgramWithoutItsModulesSaysSo_data()
    {
        QTest::addColumn<QStringList>("args"); // PROJECT and OUT stand for the folder and the output
        QTest::addColumn<QString>("module");
        QTest::newRow("SVG map") << QStringList{QStringLiteral("map"), QStringLiteral("PROJECT"), QStringLiteral("OUT.svg")}
                                 << QStringLiteral("libkt40318-svg.so");
        QTest::newRow("HTML report")
            << QStringList{QStringLiteral("report"), QStringLiteral("PROJECT"), QStringLiteral("OUT.html")}
            << QStringLiteral("libkt40318-svg.so");
        QTest::newRow("send") << QStringList{QStringLiteral("send"), QStringLiteral("--plugin"), QStringLiteral("virtualcan"),
                                             QStringLiteral("tcp://127.0.0.1:1/can0"), QStringLiteral("123#11")}
                              << QStringLiteral("libkt40318-bus.so");
    }
    void aProgramWithoutItsModulesSaysSo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, module);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("kt40318-cli"));
        QVERIFY(QFile::copy(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), program));
        const QString project = dir.filePath(QStringLiteral("home/PROJECTS/Site"));
        QVERIFY(QDir().mkpath(project + QStringLiteral("/bin")));
        QFile par(project + QStringLiteral("/ParGen.xml"));
        QVERIFY(par.open(QIODevice::WriteOnly));
        par.write("<Par_Gen/>");
        par.close();
        const QString out = dir.filePath(QStringLiteral("out.") + QFileInfo(args.last()).suffix());
        for (QString &a : args)
            a = a == u"PROJECT" ? project : a.startsWith(QLatin1String("OUT.")) ? out : a;
        args.insert(1, dir.filePath(QStringLiteral("home")));
        args.insert(1, QStringLiteral("--home"));
        if (args.at(0) == u"send")
            args.remove(1, 2); // send takes no project folder
        QProcess p;
        p.start(program, args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(module + QStringLiteral(" is missing (looked in ")) && err.contains(dir.path()),
                 qPrintable(err));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The libraries only the modules need stay out of both programs, also
    // through the libraries they do load (as the system's loader sees them).
    void programsLoadNoneOfTheirLibraries_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("configurator") << QStringLiteral(KT_BIN_DIR "/KT40318");
        QTest::newRow("command line") << QStringLiteral(KT_BIN_DIR "/kt40318-cli");
    }
    void programsLoadNoneOfTheirLibraries()
    {
        QFETCH(QString, program);
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {program});
        if (!ldd.waitForStarted())
            QSKIP("ldd is not there");
        QVERIFY(ldd.waitForFinished(30000));
        const QString loaded = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(loaded.contains(QLatin1String("libQt6Core.so")), qPrintable(loaded));
        for (const char *lib : {"libQt6Network", "libQt6SerialBus", "libQt6SerialPort", "libQt6Svg"})
            QVERIFY2(!loaded.contains(QLatin1String(lib)), lib);
    }
};

QTEST_GUILESS_MAIN(TestModules)
#include "test_modules.moc"
