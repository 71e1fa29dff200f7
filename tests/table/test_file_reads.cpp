// Each project file is read once by each path that reads it: an editor's
// showing (its load and the digest that tells a later change by another
// program), the update step's compile with its rule checks, the records
// named by editor row, the report with its bus verification. The opens of
// the project folder's files are watched from outside the program, through
// the system's file notifications; the program is not changed for it.
#include "TableProjects.h"
#include "bus/Replay.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"
#include "dali/gui/UDALI_Access.h"
#include "image/USaveBincc.h"
#include "report/ReportContent.h"
#include "sibling/gui/UBACnetAccess.h"
#include "sibling/gui/UDMXDefVal.h"
#include "sibling/gui/UImportEDEFile.h"
#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"
#include "sibling/gui/USNMP_Trap_Access.h"
#include "sibling/gui/USetAccess.h"

#include <QtTest>

#include <map>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

using kt::test::TestEnv;

namespace
{

// Counts the opens of the files directly inside a folder, by any process,
// from its creation until opens() is called. The closes are watched too:
// the system folds an event into an identical one still waiting, so two
// opens of a file in a row count only with its close between them.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &folder)
    {
#ifdef Q_OS_LINUX
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
#else
        Q_UNUSED(folder);
#endif
    }
    ~OpenWatch()
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watching() const { return m_fd >= 0; }

    // File name -> opens seen so far (the folder's own opens left out).
    std::map<QString, int> opens()
    {
#ifdef Q_OS_LINUX
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0 && (e->mask & IN_OPEN) && !(e->mask & IN_ISDIR))
                    ++m_opens[QFile::decodeName(e->name)];
                at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
#endif
        return m_opens;
    }

private:
    int m_fd = -1;
    std::map<QString, int> m_opens;
};

// Every editor's file of the project (TableProjects.h) and ParGen.xml.
bool writeProject()
{
    for (const kt::test::ProjectFile &f : kt::test::projectFiles())
        if (!TestEnv::writeFile(Project_Dir + u'/' + QLatin1String(f.name), f.bytes))
            return false;
    // A BACnet type, without which the BACnet editor does not open.
    return TestEnv::writeFile(ParGen_File, QByteArray(kt::test::kParGen)
                                               .replace("</ParGen>", "<BACnet_Type>1</BACnet_Type></ParGen>"));
}

using MakeEditor = kt::TableEditorWindow *(*)();
using ReadProject = void (*)(const QString &home, const QString &projectDir);

} // namespace

Q_DECLARE_METATYPE(MakeEditor)
Q_DECLARE_METATYPE(ReadProject)

class TestFileReads : public QObject
{
    Q_OBJECT
private slots:
    void editorShowingOpensItsFileOnce_data()
    {
        QTest::addColumn<MakeEditor>("make");
        QTest::addColumn<QString>("file");
        QTest::newRow("CAN receive") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFReceiveCAN; })
                                     << QStringLiteral("CAN_Rec_Frames.xml");
        QTest::newRow("CAN transmit") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFTransmitCAN; })
                                      << QStringLiteral("CAN_Send_Frames.xml");
        QTest::newRow("DALI") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFDALI_Access; })
                              << QStringLiteral("DALI_Access.xml");
        QTest::newRow("Modbus TCP")
            << MakeEditor([]() -> kt::TableEditorWindow * { return new TFModbus_TCP_Master_Set_Access; })
            << QStringLiteral("ModbusTCPM_SetAccess.xml");
        QTest::newRow("Modbus master") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFSetAccess; })
                                       << QStringLiteral("ModbusM_SetAccess.xml");
        QTest::newRow("BACnet") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFBACnetAccess; })
                                << QStringLiteral("BACnet_Master_Access.xml");
        QTest::newRow("SNMP") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFSNMP_Trap_Access; })
                              << QStringLiteral("SNMP_Trap.xml");
        QTest::newRow("DMX") << MakeEditor([]() -> kt::TableEditorWindow * { return new TFDMXDefVal; })
                             << QStringLiteral("DMX_Default_Values.xml");
    }
    // The showing loads the file and takes the digest OK compares with from
    // the same bytes: one open.
    void editorShowingOpensItsFileOnce()
    {
        QFETCH(MakeEditor, make);
        QFETCH(QString, file);
        TestEnv env;
        env.openProject();
        QVERIFY(writeProject());
        const std::unique_ptr<kt::TableEditorWindow> w(make());
        OpenWatch watch(Project_Dir);
        if (!watch.watching())
            QSKIP("no file notifications on this system");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(env.messages.entries.empty(),
                 env.messages.entries.empty() ? "" : qPrintable(env.messages.entries.front().text));
        QCOMPARE(watch.opens()[file], 1);
    }

    void projectReadersOpenEachFileOnce_data()
    {
        QTest::addColumn<ReadProject>("read");
        QTest::addColumn<bool>("everyFile"); // false: the compile's four files only
        QTest::newRow("update compile") << ReadProject([](const QString &, const QString &dir) {
            QCOMPARE(kt::compileForUpdate(dir).Error, QString());
        }) << false;
        QTest::newRow("records named by editor row") << ReadProject([](const QString &, const QString &dir) {
            std::vector<kt::bus::TwinRecord> records;
            QCOMPARE(kt::bus::projectRecords(dir, records), QString());
            QCOMPARE(records.size(), size_t(2)); // the two enabled rules
        }) << false;
        QTest::newRow("report content") << ReadProject([](const QString &, const QString &dir) {
            kt::ReportContent content;
            QCOMPARE(kt::buildReportContent(dir, QStringLiteral("Site"), content), QString());
            QVERIFY(content.compile.ok);
        }) << true;
        QTest::newRow("kt40318-cli compile") << ReadProject([](const QString &home, const QString &dir) {
            const kt::test::CliRun r = kt::test::runCli({QStringLiteral("compile"), QStringLiteral("--home"), home, dir});
            QCOMPARE(r.exitCode, 0);
        }) << false;
        QTest::newRow("kt40318-cli report --log") << ReadProject([](const QString &home, const QString &dir) {
            const QString log = home + QStringLiteral("/site.log");
            QVERIFY(TestEnv::writeFile(log, "(100.000000) can0 181#0102\n(100.100000) can0 201#07\n"));
            const kt::test::CliRun r =
                kt::test::runCli({QStringLiteral("report"), QStringLiteral("--home"), home, QStringLiteral("--log"),
                                  log, dir, home + QStringLiteral("/report.html")});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(TestEnv::readFile(home + QStringLiteral("/report.html")).contains("<h2>Bus verification</h2>"));
        }) << true;
    }
    // The compile's four files, each opened once however many sections the
    // path fills from it (compile, checks, row names, map, problems list,
    // bus verification); the report checks every other file too, once, and
    // the compile opens none of them.
    void projectReadersOpenEachFileOnce()
    {
        QFETCH(ReadProject, read);
        QFETCH(bool, everyFile);
        TestEnv env;
        env.openProject();
        QVERIFY(writeProject());
        OpenWatch watch(Project_Dir);
        if (!watch.watching())
            QSKIP("no file notifications on this system");
        read(env.home.path(), Project_Dir);
        if (QTest::currentTestFailed())
            return;
        std::map<QString, int> opens = watch.opens();
        const QStringList compiled{QStringLiteral("ParGen.xml"), QStringLiteral("DALI_Access.xml"),
                                   QStringLiteral("CAN_Rec_Frames.xml"), QStringLiteral("CAN_Send_Frames.xml")};
        QStringList files = compiled;
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            if (!files.contains(QLatin1String(f.name)))
                files << QLatin1String(f.name);
        QCOMPARE(files.size(), 9);
        for (const QString &file : files) {
            const int expected = compiled.contains(file) || everyFile ? 1 : 0;
            QVERIFY2(opens[file] == expected,
                     qPrintable(QStringLiteral("%1 opened %2 times, not %3").arg(file).arg(opens[file]).arg(expected)));
        }
    }
};

QTEST_MAIN(TestFileReads)
#include "test_file_reads.moc"
