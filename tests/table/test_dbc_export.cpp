// CAN rules written as a CAN database: read back by an independent reader
// (canmatrix, run with the system's Python) and imported again by the
// program's own import into empty tables.
#include "can/CanFrameFiles.h"
#include "common/TestEnv.h"
#include "core/IntText.h"
#include "table/CanImportPlan.h"
#include "table/DbcExport.h"
#include "table/DbcFile.h"
#include "xml/AtomicSave.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Rows = std::vector<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace
{

// A receive rule: Enable, COBID, Type, Dim, TimeOut, Byte1..8, Mnemonic.
QStringList rec(const char *enable, const char *cob, const char *type, const char *dim, QStringList bytes,
                const QString &mnemonic)
{
    bytes.resize(8);
    return QStringList{enable, cob, type, dim, "0"} + bytes + QStringList{mnemonic};
}

// A transmit rule: Enable, COBID, Type, Dim, OnChange, OnCMD, OnTimer, Time, Byte1..8, Mnemonic.
QStringList send(const char *enable, const char *cob, const char *type, const char *dim, const char *flags,
                 const char *time, QStringList bytes, const QString &mnemonic)
{
    bytes.resize(8);
    const QString f = QString::fromLatin1(flags); // "CMT": OnChange, OnCMD, OnTimer as Y/N
    return QStringList{enable, cob, type, dim, f.mid(0, 1), f.mid(1, 1), f.mid(2, 1), time} + bytes +
           QStringList{mnemonic};
}

const char *const A = "2.0A (11 bits)";
const char *const B = "2.0B (29 bits)";

// canmatrix's view of a database, one line per message and signal.
const char *const kCanmatrixScript = R"(
import sys, canmatrix.formats
db = canmatrix.formats.loadp(sys.argv[1], dbcImportEncoding="utf8")[""]
print("nodes=" + ",".join(sorted(e.name for e in db.ecus)))
for f in db.frames:
    print("%s %#x %s %d tx=%s cycle=%s send=%s mn=[%s]" % (f.name, f.arbitration_id.id,
          "X" if f.arbitration_id.extended else "S", f.size, ",".join(f.transmitters), f.cycle_time,
          f.attributes.get("GenMsgSendType"), f.attributes.get("KG40318_Mnemonic")))
    for s in f.signals:
        print("  %s %d|%d@%s%s rx=%s" % (s.name, s.start_bit, s.size, "1" if s.is_little_endian else "0",
              "-" if s.is_signed else "+", ",".join(s.receivers)))
)";

QString canmatrixView(const QString &path, QString *err)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {"-c", kCanmatrixScript, path});
    if (!p.waitForFinished(60000))
        return QStringLiteral("canmatrix did not end");
    *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a rule means to the device and to a database, the way its editor
// reads the cells.
struct Meaning {
    qint64 id = -1;
    bool extended = false;
    int dimension = 0;
    std::vector<int> positions; // per data byte 1 .. Dimension, -1 not stored
    QString mnemonic;
    bool operator==(const Meaning &) const = default;
};

Meaning meaningOf(const QStringList &cells, int byte1Col, int mnemonicCol)
{
    Meaning m;
    m.id = kt::textToInt(cells.at(1), -1);
    const QString type = cells.at(2).trimmed();
    m.extended = type == QLatin1String(B) || (type != QLatin1String(A) && m.id > 0x7FF);
    m.dimension = kt::textToInt(cells.at(3), 0);
    for (int k = 0; k < m.dimension; ++k)
        m.positions.push_back(kt::textToInt(cells.at(byte1Col - 1 + k).trimmed(), -1));
    m.mnemonic = cells.at(mnemonicCol - 1);
    return m;
}

std::vector<Meaning> enabledMeanings(const Rows &rows, bool transmit)
{
    std::vector<Meaning> out;
    for (const QStringList &r : rows)
        if (r.at(0) == u"Y")
            out.push_back(transmit ? meaningOf(r, kt::Send_Byte1, kt::Send_Mnemonic)
                                   : meaningOf(r, kt::Rec_Byte1, kt::Rec_Mnemonic));
    return out;
}

} // namespace

class TestDbcExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<kt::test::TestEnv> env;

private slots:
    void init() { env = std::make_unique<kt::test::TestEnv>(); }
    void cleanup() { env.reset(); }

    void readByCanmatrixAndImportedBack_data()
    {
        QTest::addColumn<Rows>("receive");
        QTest::addColumn<Rows>("transmit");
        QTest::addColumn<QString>("expected"); // canmatrix's view, written by hand

        QTest::newRow("11-bit, Dimensions 1 and 8, unused bytes, duplicate Mnemonics")
            << Rows{rec("Y", "0x181", A, "2", {"12", "None"}, "Node1 status"),
                    rec("Y", "0x182", A, "8", {"0", "1", "2", "3", "4", "5", "6", "7"}, "Node1 status"),
                    rec("N", "0x183", A, "1", {"9"}, "off"), rec("Y", "$7FF", A, "1", {"131"}, "")}
            << Rows{}
            << "nodes=KG40318\n"
               "Node1_status 0x181 S 2 tx= cycle=0 send=None mn=[Node1 status]\n"
               "  Node1_status_P12 0|8@1+ rx=KG40318\n"
               "Node1_status_2 0x182 S 8 tx= cycle=0 send=None mn=[Node1 status]\n"
               "  Node1_status_2_P0 0|8@1+ rx=KG40318\n"
               "  Node1_status_2_P1 8|8@1+ rx=KG40318\n"
               "  Node1_status_2_P2 16|8@1+ rx=KG40318\n"
               "  Node1_status_2_P3 24|8@1+ rx=KG40318\n"
               "  Node1_status_2_P4 32|8@1+ rx=KG40318\n"
               "  Node1_status_2_P5 40|8@1+ rx=KG40318\n"
               "  Node1_status_2_P6 48|8@1+ rx=KG40318\n"
               "  Node1_status_2_P7 56|8@1+ rx=KG40318\n"
               "RX_7FF 0x7ff S 1 tx= cycle=0 send=None mn=[]\n"
               "  RX_7FF_P131 0|8@1+ rx=KG40318\n";

        QTest::newRow("29-bit, timers, odd characters, a position twice")
            << Rows{rec("Y", "100", "", "4", {"None", "20", "", "21"}, QStringLiteral("\u03a9"))}
            << Rows{send("Y", "0x18FF0002", B, "1", "NYY", "500", {"300"}, ""),
                    send("Y", "0x200", A, "3", "YNN", "", {"5", "5", "None"}, QStringLiteral("L\u00fcfter \"A\" \\ 1")),
                    send("Y", "$1FFFFFFF", B, "8", "NNN", "x", {}, "1st floor: lamp")}
            << QStringLiteral(
                   "nodes=KG40318\n"
                   "RX_64 0x64 S 4 tx= cycle=0 send=None mn=[\u03a9]\n"
                   "  RX_64_P20 8|8@1+ rx=KG40318\n"
                   "  RX_64_P21 24|8@1+ rx=KG40318\n"
                   "TX_18FF0002 0x18ff0002 X 1 tx=KG40318 cycle=500 send=CyclicAndOnCommand mn=[]\n"
                   "  TX_18FF0002_P300 0|8@1+ rx=\n"
                   // canmatrix keeps the escapes of a quoted text as they are written
                   "L_fter_A_1 0x200 S 3 tx=KG40318 cycle=0 send=OnChange mn=[L\u00fcfter \\\"A\\\" \\\\ 1]\n"
                   "  L_fter_A_1_P5 0|8@1+ rx=\n"
                   "  L_fter_A_1_P5_2 8|8@1+ rx=\n"
                   "_1st_floor_lamp 0x1fffffff X 8 tx=KG40318 cycle=0 send=NoMsgSendType mn=[1st floor: "
                   "lamp]\n");
    }

    void readByCanmatrixAndImportedBack()
    {
        QFETCH(Rows, receive);
        QFETCH(Rows, transmit);
        QFETCH(QString, expected);

        const kt::DbcExportResult result = kt::exportDbc(receive, transmit);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QTemporaryDir dir;
        const QString path = dir.filePath("out.dbc");
        QCOMPARE(kt::saveFileAtomic(path, result.text), QString());
        QString err;
        QCOMPARE(canmatrixView(path, &err), expected);
        qInfo("canmatrix said on standard error: %s", qPrintable(err.trimmed()));

        // Imported back into empty tables: messages sent by the converter
        // into the transmit table, the others into the receive table.
        const kt::DbcRead read = kt::readDbc(result.text);
        QVERIFY2(read.ok(), qPrintable(read.error));
        std::vector<kt::DbcMessage> toReceive, toTransmit;
        for (const kt::DbcMessage &m : read.messages)
            (m.transmitter == u"KG40318" ? toTransmit : toReceive).push_back(m);
        for (const bool tx : {false, true}) {
            const kt::CanImportPlan plan = kt::planCanImport(
                tx ? toTransmit : toReceive, {.start = 0,
                                              .positionCount = tx ? kt::kCanSendMaxByte : kt::kCanRecMaxByte,
                                              .freeRows = -1,
                                              .mnemonicMaxLength = 0});
            QVERIFY2(plan.ok(), qPrintable(plan.refusals.join('\n')));
            Rows imported;
            for (const kt::CanPlannedRule &r : plan.rules)
                imported.push_back(tx ? kt::canSendRuleCells(r) : kt::canRecRuleCells(r));
            QVERIFY(enabledMeanings(imported, tx) == enabledMeanings(tx ? transmit : receive, tx));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<Rows>("receive");
        QTest::addColumn<Rows>("transmit");
        QTest::addColumn<QString>("error");
        QTest::newRow("no rule") << Rows{} << Rows{} << "nothing to export: no enabled CAN rule";
        QTest::newRow("only disabled rules")
            << Rows{rec("N", "0x10", A, "1", {"1"}, "")} << Rows{} << "nothing to export: no enabled CAN rule";
        QTest::newRow("a rule the editor refuses") << Rows{} << Rows{send("Y", "0x10", A, "9", "YNN", "", {"1"}, "")}
                                                   << "transmit table: Error row 1!! Dimension must be between 1 and 8";
    }

    void refusals()
    {
        QFETCH(Rows, receive);
        QFETCH(Rows, transmit);
        QFETCH(QString, error);
        const kt::DbcExportResult result = kt::exportDbc(receive, transmit);
        QCOMPARE(result.error, error);
        QVERIFY(result.text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDbcExport)
#include "test_dbc_export.moc"
