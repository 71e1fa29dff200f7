// Rule tables as CSV text: the columns of every table, export against text
// written by hand, import of a European spreadsheet's file, the values a
// column left out takes, every refusal, and the round trip of every table
// kind back to the same project file.
#include "table/TableCsv.h"

#include "TableProjects.h"
#include "common/TestEnv.h"

#include <pugixml.hpp>

#include <QDir>
#include <QTest>

using kt::test::TestEnv;

namespace
{

const QByteArray kBom = "\xEF\xBB\xBF";

// ParGen.xml is written in every case. The table file is written only when `name` is given;
// without it the folder stands for a project whose table was never saved. The test is on `name`,
// not on `file`, so an empty `file` with a name would still create an empty file.
bool writeProject(const QString &dir, const QByteArray &file = {}, const char *name = nullptr)
{
    QDir().mkpath(dir);
    bool ok = TestEnv::writeFile(dir + "/ParGen.xml", kt::test::kParGen);
    if (name)
        ok = ok && TestEnv::writeFile(dir + u'/' + QLatin1String(name), file);
    return ok;
}

// The table loaded as its editor loads it.
struct Loaded {
    kt::ProjectTable table;
    kt::TablePages pages;
    QString error;
    // The pages cover the whole project file, which may hold two tables; this picks the one the
    // table kind stands for. It needs table.kind set, so call it only on what load() returned, and
    // the reference is good only as long as the pages are.
    kt::RuleGrid &page() { return *pages.at(size_t(table.kind->page)); }
};

// `name` has to be a known table kind, as the result of findTableKind() is dereferenced unchecked.
Loaded load(const QString &dir, const QString &name)
{
    Loaded l;
    l.table = kt::openProjectTable(*kt::findTableKind(name), dir);
    l.pages = l.table.format->makePages();
    // The file is loaded even when opening reported an error, and the two texts are joined, so
    // `error` is empty only if both steps succeeded.
    l.error = l.table.error + l.table.format->load(l.table.path, l.pages).error;
    return l;
}

// Imports `csv` into the table as it stands in the folder and saves it as OK
// does; "" or the refusal.
QString importAndSave(const QString &dir, const QString &name, const QByteArray &csv)
{
    Loaded l = load(dir, name);
    if (!l.error.isEmpty())
        return l.error;
    // A second set of pages that is never loaded. It supplies a new table's values for the columns
    // the text leaves out; the loaded pages can't, as they hold what the folder's file says.
    const kt::TablePages fresh = l.table.format->makePages();
    const kt::TableImport import =
        kt::readTableCsv(*l.table.kind, l.page(), *fresh.at(size_t(l.table.kind->page)), l.table.keyColumn, csv);
    // A refusal returns before any cell is written or saved, so the file in the folder stays as it
    // was.
    if (!import.ok())
        return import.error;
    // Only this table's page changes, but the save writes all pages of the file. The other table
    // of a two-table file therefore goes back as it was loaded, which lets roundTrip() import such
    // a file one table after the other.
    kt::writeTableCells(l.page(), import.cells);
    return l.table.format->save(l.table.path, l.pages).error;
}

// The text comes from the grid after a load, not from the file's bytes, so an export also covers
// the loading. In a folder without the table file it gives the rows of a new table.
QByteArray exportOf(const QString &dir, const QString &name, char delimiter = ',')
{
    Loaded l = load(dir, name);
    return kt::exportTableCsv(*l.table.kind, l.page(), l.table.keyColumn, delimiter);
}

// Builds the DALI table's whole text: a header of 64 device names and one line of 64 cells. For
// {1, 7, 63} the line starts 0,1,0,0,0,0,0,1 and ends with 1.
QByteArray daliCsv(const QList<int> &present)
{
    QByteArray header, line;
    for (int n = 0; n < 64; ++n) {
        header += (n ? "," : "") + QByteArray("DALI_ID_DEVICE_") + QByteArray::number(n);
        // The separator is wrapped in a QByteArray because two plain string literals can't be
        // added with +; in the header line the device name already is one.
        line += QByteArray(n ? "," : "") + (present.contains(n) ? "1" : "0");
    }
    return header + "\r\n" + line + "\r\n";
}

} // namespace

// The files of projectFiles() serve both as input and as the expected bytes, so a change to one of
// them reaches several tests here. Each data row gets its own TestEnv and builds its project in
// the folder P, or A and B, below that home.
class TestTableCsv : public QObject
{
    Q_OBJECT
private slots:
    // The columns of each table are the attribute names its saved file
    // holds, in file order (read back from a file the editor wrote).
    void columnsAreTheFileAttributes()
    {
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        for (const kt::test::ProjectFile &f : kt::test::projectFiles()) {
            // The same folder is used for every file, so files of earlier rounds are still there;
            // each table kind names its own file, and ParGen.xml is rewritten with the same
            // content.
            QVERIFY(writeProject(dir, f.bytes, f.name));
            pugi::xml_document doc;
            QVERIFY(doc.load_buffer(f.bytes.constData(), size_t(f.bytes.size())));
            // pugixml skips comments by default, so the version comment after the root element
            // doesn't become a node.
            pugi::xml_node root = doc.first_child();
            // The position in f.tables is the page number. Page 0 is looked up as the root's first
            // section and any other page as its last, which fits files of one or two tables; a
            // third table would need another lookup.
            for (size_t page = 0; page < f.tables.size(); ++page) {
                const kt::TableKind *kind = kt::findTableKind(QLatin1String(f.tables[page]));
                QVERIFY(kind);
                QCOMPARE(kind->fileName, QLatin1String(f.name));
                QCOMPARE(kind->page, int(page));
                // The first rule of the page: a child of the root (one-page
                // files) or of the page's section.
                pugi::xml_node section =
                    f.tables.size() > 1 ? root.child(page == 0 ? root.first_child().name() : root.last_child().name())
                                        : root;
                QStringList names;
                // A one-line table stores each column as an element of its own, such as
                // DALI_ID_DEVICE_0, so the element names are the columns. The other tables store a
                // rule as one element with an attribute for each column.
                if (kind->shape == kt::TableShape::OneLine) {
                    for (pugi::xml_node e = section.first_child(); e; e = e.next_sibling())
                        names << QString::fromUtf8(e.name());
                } else {
                    // Only the first rule is read. With no rule in the section pugixml returns
                    // null nodes, the list stays empty and the comparison fails, so every section
                    // needs at least one rule.
                    for (pugi::xml_attribute a = section.first_child().first_attribute(); a; a = a.next_attribute())
                        names << QString::fromUtf8(a.name());
                }
                QCOMPARE(kind->columnNames(), names);
            }
        }
    }

    void exportText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QByteArray>("expected");

        // The first Mnemonic holds a comma, quotes and blanks at both ends, so it is quoted with
        // its inner quotes doubled. The second, a;b, needs no quotes while the delimiter is a
        // comma.
        QTest::newRow("receive, comma")
            << "CAN_Rec_Frames.xml"
            << "receive" << ','
            << QByteArray("Enable,COBID,CAN_Type,Dim,TimeOut,Byte1,Byte2,Byte3,Byte4,Byte5,Byte6,Byte7,Byte8,"
                          "Mnemonic\r\n"
                          "Y,0x181,2.0A (11 bits),2,1000,0,1,,,,,,,\" hall, \"\"north\"\" \"\r\n"
                          "N,$1FFFFFFF,2.0B (29 bits),8,0,None,131,2,3,4,5,6,7,a;b\r\n");
        // The same rules with the other delimiter: now a;b has to be quoted, while the first
        // Mnemonic keeps its quotes because of the quote characters inside it.
        QTest::newRow("receive, semicolon")
            << "CAN_Rec_Frames.xml"
            << "receive" << ';'
            << QByteArray("Enable;COBID;CAN_Type;Dim;TimeOut;Byte1;Byte2;Byte3;Byte4;Byte5;Byte6;Byte7;Byte8;"
                          "Mnemonic\r\n"
                          "Y;0x181;2.0A (11 bits);2;1000;0;1;;;;;;;\" hall, \"\"north\"\" \"\r\n"
                          "N;$1FFFFFFF;2.0B (29 bits);8;0;None;131;2;3;4;5;6;7;\"a;b\"\r\n");
        // Channels at 0 without a Mnemonic are exported too, so the position of a line tells its
        // channel. The text dim, "x" is quoted for its quote characters, although the delimiter is
        // a tab.
        QTest::newRow("dmx, every channel") << "DMX_Default_Values.xml"
                                            << "dmx" << '\t'
                                            << QByteArray("Default_Value\tMnemonic\r\n0\ta\r\n255\t\r\n"
                                                          "17\t\"dim, \"\"x\"\"\"\r\n0\t\r\n");
        QTest::newRow("dali, one line") << "DALI_Access.xml"
                                        << "dali" << ',' << daliCsv({1, 7, 63});
        // The empty Mnemonic still gets its delimiter, so the line ends with a comma and has 15
        // cells like the header.
        QTest::newRow("modbus write, hidden columns as N")
            << "ModbusTCPM_SetAccess.xml"
            << "modbus-tcp-write" << ','
            << QByteArray("Enable,IP_Address,Port,Slave_ID,Type,Address,NPoint,PollTime,OnChange,OnCMD,MaxError,"
                          "Position,Bit,Swap,Mnemonic\r\n"
                          "Y,192.168.0.11,502,2,Coil Status,7,8,0,N,N,0,20,3,N,\r\n");
    }
    void exportText()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(char, delimiter);
        QFETCH(QByteArray, expected);
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        // Writes the one file the row names. A misspelt name would match nothing, and the export
        // would then show a new table's rows instead of the expected text.
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            if (file == QLatin1String(f.name))
                QVERIFY(writeProject(dir, f.bytes, f.name));
        QCOMPARE(exportOf(dir, table, delimiter), expected);
    }

    // Without a file: the rows a new editor shows and saves.
    void exportWithoutFile()
    {
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        QVERIFY(writeProject(dir));
        // No rule of a new receive table has a COBID, and an empty key ends the table, so only the
        // header is left.
        QCOMPARE(exportOf(dir, "receive"),
                 QByteArray("Enable,COBID,CAN_Type,Dim,TimeOut,Byte1,Byte2,Byte3,Byte4,Byte5,Byte6,Byte7,Byte8,"
                            "Mnemonic\r\n"));
        // A DMX table has a fixed number of channels, four in this project, and exports all of
        // them whatever they hold.
        QCOMPARE(exportOf(dir, "dmx"), QByteArray("Default_Value,Mnemonic\r\n0,\r\n0,\r\n0,\r\n0,\r\n"));
        // The table can take 256 rules, as the refusals show, so 64 is the number of rows a new
        // project starts with and not the limit. The count includes the line end of the header.
        const QByteArray snmp = exportOf(dir, "snmp-write");
        QCOMPARE(snmp.count("\r\n"), 65); // header + the 64 rows of a new project
    }

    // Every table kind: the exported text alone rebuilds the same file, byte
    // for byte, from a folder without it.
    void roundTrip_data()
    {
        QTest::addColumn<int>("index");
        int i = 0;
        // A row carries only the index. roundTrip() looks the file up again, so projectFiles() has
        // to return the same order on every call.
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            QTest::newRow(f.name) << i++;
    }
    void roundTrip()
    {
        QFETCH(int, index);
        // Taken as a copy, so it stays valid even if projectFiles() returns a temporary list.
        const kt::test::ProjectFile f = kt::test::projectFiles().at(size_t(index));
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        QVERIFY(writeProject(dir, f.bytes, f.name));
        // The hand-written file is what OK writes.
        {
            // The first table is enough here, since loading and saving handle all pages of the
            // file. If this block fails, the bytes in projectFiles() differ from what the editor
            // writes, and the comparison at the end would tell nothing about the CSV.
            Loaded l = load(dir, QLatin1String(f.tables.front()));
            QCOMPARE(l.error, QString());
            QCOMPARE(l.table.format->save(l.table.path, l.pages).error, QString());
            QCOMPARE(TestEnv::readFile(dir + u'/' + QLatin1String(f.name)), f.bytes);
        }
        // All texts have to be taken before the file is removed, because exportOf() reads it from
        // the folder.
        std::vector<QByteArray> texts;
        for (const char *t : f.tables)
            texts.push_back(exportOf(dir, QLatin1String(t)));
        // Without the removal, a cell lost on the way through the CSV could be filled in from the
        // old file and go unnoticed.
        QVERIFY(QFile::remove(dir + u'/' + QLatin1String(f.name)));
        // For a file with two tables, the first import creates the file with the second table
        // still as new; the second import loads that file and fills in its own page. Only after
        // the last one can the bytes match.
        for (size_t p = 0; p < f.tables.size(); ++p)
            QCOMPARE(importAndSave(dir, QLatin1String(f.tables[p]), texts[p]), QString());
        QCOMPARE(TestEnv::readFile(dir + u'/' + QLatin1String(f.name)), f.bytes);
    }

    void importText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        // The name of the saved project file, while "table" is the name of the table kind; they
        // differ, as with receive and CAN_Rec_Frames.xml.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");

        // As a European spreadsheet saves "CSV UTF-8": byte-order mark,
        // semicolons, CR LF, quotes only where needed; the columns in another
        // order, TimeOut and most bytes left out.
        QTest::newRow("European spreadsheet")
            << "receive"
            << kBom + "Mnemonic;COBID;Enable;Dim;Byte1;Byte2;CAN_Type\r\n"
                      "\"Lampe gr\xC3\xBCn; S\xC3\xBC\x64\";0x100;Y;2;0;1;2.0A (11 bits)\r\n"
                      ";0x1FFFFFF;N;1;None;;2.0B (29 bits)\r\n"
            << "CAN_Rec_Frames.xml"
            << QByteArray("<Receive_Frames>"
                          "<row Enable=\"Y\" COBID=\"0x100\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"0\" "
                          "Byte1=\"0\" Byte2=\"1\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
                          "Mnemonic=\"Lampe gr\xC3\xBCn; S\xC3\xBC\x64\"/>"
                          "<row Enable=\"N\" COBID=\"0x1FFFFFF\" CAN_Type=\"2.0B (29 bits)\" Dim=\"1\" TimeOut=\"0\" "
                          "Byte1=\"None\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
                          "Byte8=\"\" Mnemonic=\"\"/>"
                          "</Receive_Frames><!--SW_VERSION = 1.000-->");
        // A timer rule without Time gets the default period, as on loading.
        QTest::newRow("transmit, tab, defaults")
            << "transmit" << QByteArray("COBID\tOnTimer\n0x10\tY\n 0x11 \tN\n") << "CAN_Send_Frames.xml"
            << QByteArray("<Transmit_Frames>"
                          "<row Enable=\"Y\" COBID=\"0x10\" CAN_Type=\"2.0A (11 bits)\" Dim=\"\" OnChange=\"Y\" "
                          "OnCMD=\"N\" OnTimer=\"Y\" Time=\"0\" Byte1=\"\" Byte2=\"\" Byte3=\"\" Byte4=\"\" "
                          "Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
                          "<row Enable=\"Y\" COBID=\" 0x11 \" CAN_Type=\"2.0A (11 bits)\" Dim=\"\" OnChange=\"Y\" "
                          "OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"\" Byte2=\"\" Byte3=\"\" Byte4=\"\" "
                          "Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
                          "</Transmit_Frames><!--SW_VERSION = 1.000-->");
        // Devices not named stay absent.
        QTest::newRow("dali, some devices")
            << "dali" << QByteArray("DALI_ID_DEVICE_5;DALI_ID_DEVICE_0\r\n1;0\r\n") << "DALI_Access.xml" << [] {
                   // The expected bytes are built by a lambda called on the spot. All 64 elements
                   // are written in number order, although the text names device 5 before device
                   // 0, and only device 5 gets 1.
                   QByteArray b = "<DALI_Access>";
                   for (int n = 0; n < 64; ++n) {
                       const QByteArray e = "DALI_ID_DEVICE_" + QByteArray::number(n);
                       b += "<" + e + ">" + (n == 5 ? "1" : "0") + "</" + e + ">";
                   }
                   return b + "</DALI_Access><!--SW_VERSION = 1.000-->";
               }();
        // Fewer rows than channels: the others keep a new table's values.
        QTest::newRow("dmx, two rows")
            << "dmx" << QByteArray("Mnemonic,Default_Value\n,9\nb,10\n") << "DMX_Default_Values.xml"
            << QByteArray("<DMX_Default_Values><Row Default_Value=\"9\" Mnemonic=\"\"/><Row Default_Value=\"10\" "
                          "Mnemonic=\"b\"/><Row Default_Value=\"0\" Mnemonic=\"\"/><Row Default_Value=\"0\" "
                          "Mnemonic=\"\"/></DMX_Default_Values>");
    }
    void importText()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        // No table file is written, so the import starts from a new table and the save has to
        // create the file.
        QVERIFY(writeProject(dir));
        QCOMPARE(importAndSave(dir, table, csv), QString());
        // The whole file is compared, so the defaults are checked along with the imported cells.
        // The transmit text names only COBID and OnTimer, yet both rules come out with Enable Y
        // and OnChange Y, and the key " 0x11 " keeps its blanks.
        QCOMPARE(TestEnv::readFile(dir + u'/' + file), expected);
    }

    // A column left out takes what a loaded file gives a missing attribute:
    // the import of the key column alone equals the load of the same file
    // with every other attribute removed.
    void columnsLeftOutAsLoaded_data()
    {
        // One column has to be kept because a text without the key column is refused.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kept");
        QTest::newRow("receive") << "receive"
                                 << "COBID";
        QTest::newRow("transmit") << "transmit"
                                  << "COBID";
        QTest::newRow("bacnet") << "bacnet"
                                << "IP_Address_Slave_ID";
        QTest::newRow("bacnet-write") << "bacnet-write"
                                      << "IP_Address_Slave_ID";
        QTest::newRow("snmp-read") << "snmp-read"
                                   << "Community_Name";
        QTest::newRow("snmp-write") << "snmp-write"
                                    << "Community_Name";
        QTest::newRow("dmx") << "dmx"
                             << "Default_Value";
    }
    void columnsLeftOutAsLoaded()
    {
        QFETCH(QString, table);
        QFETCH(QString, kept);
        TestEnv env;
        const kt::TableKind *kind = kt::findTableKind(table);
        QByteArray original;
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            if (kind->fileName == QLatin1String(f.name))
                original = f.bytes;
        // The file with only `kept` left on every rule.
        pugi::xml_document doc;
        QVERIFY(doc.load_buffer(original.constData(), size_t(original.size())));
        const std::string keep = kept.toStdString();
        // The XPath selects every element that has an attribute, at whatever depth, so the same
        // loop serves files with one and with two tables.
        for (pugi::xpath_node n : doc.select_nodes("//*[@*]")) {
            pugi::xml_node e = n.node();
            for (pugi::xml_attribute a = e.first_attribute(); a;) {
                // The next attribute is fetched before the removal, since a removed attribute no
                // longer leads to its neighbours.
                pugi::xml_attribute next = a.next_attribute();
                if (keep != a.name())
                    e.remove_attribute(a);
                a = next;
            }
        }
        std::ostringstream stripped;
        // Raw format adds no indentation or line breaks, and the flag keeps pugixml from putting
        // an XML declaration in front, so the stripped file keeps the layout of the original.
        doc.save(stripped, "", pugi::format_raw | pugi::format_no_declaration);
        const QString a = env.home.path() + "/A", b = env.home.path() + "/B";
        // The temporary behind constData() lives until the end of the whole statement, so the
        // pointer is valid throughout the call.
        QVERIFY(writeProject(a, QByteArray::fromStdString(stripped.str()), kind->fileName.toLatin1().constData()));
        QVERIFY(writeProject(b, original, kind->fileName.toLatin1().constData()));

        const QByteArray text = exportOf(b, table);
        const QList<QByteArray> lines = text.split('\n');
        // Counts from 0, as it indexes the cells of a text line; the grid's keyColumn counts from
        // 1.
        const int keyAt = kind->columnIndex(kept);
        QByteArray onlyKey;
        for (const QByteArray &line : lines) {
            // The text ends with a line end, so splitting leaves an empty last piece, which is no
            // line of the table.
            if (line.isEmpty())
                continue;
            // trimmed() takes off the CR that splitting at LF leaves. The split knows nothing of
            // quotes, so no cell up to the kept column may hold a comma: "Y,0x181,..." gives 0x181
            // at index 1, and the Mnemonic with its comma comes later. The header goes the same
            // way and becomes the kept name.
            onlyKey += line.trimmed().split(',').at(keyAt) + "\r\n";
        }
        Loaded expected = load(a, table);
        QCOMPARE(expected.error, QString());
        // The import goes into the full file, not the stripped one. A left-out column that kept
        // its old cells would then differ from the expected rows.
        Loaded imported = load(b, table);
        const kt::TablePages fresh = imported.table.format->makePages();
        const kt::TableImport import =
            kt::readTableCsv(*kind, imported.page(), *fresh.at(size_t(kind->page)), imported.table.keyColumn, onlyKey);
        QCOMPARE(import.error, QString());
        // Every column but the one kept has to be reported as filled with defaults.
        QCOMPARE(import.defaulted.size(), qsizetype(kind->columns.size() - 1));
        kt::writeTableCells(imported.page(), import.cells);
        for (int r = 1; r < expected.page().RowCount(); ++r)
            QCOMPARE(imported.page().rowData(r), expected.page().rowData(r));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown column")
            << "receive" << QByteArray("Enable,COBID,Colour\nY,0x1,red\n")
            << "line 1: unknown column 'Colour' (the columns of the table receive are Enable, COBID, CAN_Type, Dim, "
               "TimeOut, Byte1, Byte2, Byte3, Byte4, Byte5, Byte6, Byte7, Byte8, Mnemonic)";
        QTest::newRow("column named twice") << "receive" << QByteArray("\xEF\xBB\xBF\r\nCOBID;Dim;COBID\r\n")
                                            << "line 2: column 'COBID' is named twice";
        QTest::newRow("key missing") << "modbus-read" << QByteArray("Enable,Type\nY,Coil Status\n")
                                     << "line 1: the key column 'Slave_ID' is missing";
        QTest::newRow("more rows than channels")
            << "dmx" << QByteArray("Default_Value\n1\n2\n3\n4\n5\n")
            << "line 6: more rows than the table dmx holds (5 rows in the text, room for 4)";
        QByteArray many = "Community_Name\n";
        for (int i = 0; i < 257; ++i)
            many += "c" + QByteArray::number(i) + "\n";
        QTest::newRow("more rows than rules")
            << "snmp-write" << many
            << "line 258: more rows than the table snmp-write holds (257 rows in the text, "
               "room for 256)";
        QTest::newRow("check value") << "transmit" << QByteArray("COBID,Enable\n0x1,yes\n")
                                     << "line 2: column Enable: 'yes' is not a check value (Y, N or empty)";
        QTest::newRow("too long") << "snmp-read" << QByteArray("Community_Name,Description\npublic,abcdefghijklmnop\n")
                                  << "line 2: column Description: 'abcdefghijklmnop' has 16 characters, the column "
                                     "takes at most 15";
        // The open quote swallows the rest of the text, so the message names the line where the
        // record begins, not where the text ends.
        QTest::newRow("broken quote") << "receive" << QByteArray("COBID,Mnemonic\n0x1,\"open\n0x2,x\n")
                                      << "line 2: broken quote: a quoted cell of the record beginning on this line is "
                                         "never closed";
        QTest::newRow("cells beyond the header")
            << "receive" << QByteArray("COBID,Dim\n0x1,2,3\n") << "line 2: 3 cells, but the header names 2 columns";
        QTest::newRow("rule below an empty key")
            << "receive" << QByteArray("COBID,Mnemonic\n0x1,a\n ,b\n0x3,c\n")
            << "line 3: the key column 'COBID' is empty, so the table ends here and the rule on line 4 below it "
               "would not be saved";
        QTest::newRow("every refused line")
            << "receive" << QByteArray("COBID,Enable\n0x1,X\n0x2,Y\n0x3,\n0x4,maybe\n")
            << "line 2: column Enable: 'X' is not a check value (Y, N or empty)\n"
               "line 5: column Enable: 'maybe' is not a check value (Y, N or empty)";
        QTest::newRow("dali value") << "dali" << QByteArray("DALI_ID_DEVICE_0\n2\n")
                                    << "line 2: column DALI_ID_DEVICE_0: '2' is neither 1 (present) nor 0 (absent)";
        QTest::newRow("dali second line") << "dali" << QByteArray("DALI_ID_DEVICE_0\n1\n0\n")
                                          << "line 3: more rows than the table dali holds (2 rows in the text, room "
                                             "for 1)";
    }
    void refusals()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        QVERIFY(writeProject(dir));
        Loaded l = load(dir, table);
        // Row 1 stands for the page: a refused text must leave the loaded cells alone, since the
        // caller writes them only through writeTableCells().
        const QStringList before = l.page().rowData(1);
        const kt::TablePages fresh = l.table.format->makePages();
        const kt::TableImport import =
            kt::readTableCsv(*l.table.kind, l.page(), *fresh.at(size_t(l.table.kind->page)), l.table.keyColumn, csv);
        QCOMPARE(import.error, error);
        // With no cells returned, a caller has nothing of a half-read text to write.
        QVERIFY(import.cells.empty());
        QCOMPARE(l.page().rowData(1), before);
    }

    // Append: the text's rows go into the rows whose key is empty, in order;
    // every other row keeps its cells.
    void append_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("used"); // rows holding a key before
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QList<int>>("rows"); // rows the text's lines go into
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("summary");
        QTest::newRow("after the rules")
            << "receive" << QList<int>{1, 2} << QByteArray("COBID\n0x701\n0x702\n") << QList<int>{3, 4} << ""
            << "Table receive: 2 rows appended in its empty rows (3 .. 4), keeping the 2 rows it held.";
        // Row 3 is the gap and row 5 the first empty row after row 4. The summary speaks of 2 rows
        // held although three have a key, as row 4 lies below the gap.
        QTest::newRow("into the gap first")
            << "transmit" << QList<int>{1, 2, 4} << QByteArray("COBID;Dim\n0x701;1\n0x702;2\n") << QList<int>{3, 5}
            << ""
            << "Table transmit: 2 rows appended in its empty rows (3, 5), keeping the 2 rows it held.";
        QList<int> full;
        for (int r = 1; r <= 255; ++r)
            full << r;
        QTest::newRow("too few empty rows")
            << "snmp-write" << full << QByteArray("Community_Name\na\nb\n") << QList<int>{}
            << "line 3: more rows than the table snmp-write holds (2 rows in the text, empty rows left: 1)"
            << "";
        // Refused without a line number, as the table itself rules out appending, whatever the
        // text says.
        QTest::newRow("dali has no empty rows")
            << "dali" << QList<int>{} << QByteArray("DALI_ID_DEVICE_0\n1\n") << QList<int>{}
            << "the table dali has no empty rows to append to: import it as a whole"
            << "";
    }
    void append()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, used);
        QFETCH(QByteArray, csv);
        QFETCH(QList<int>, rows);
        QFETCH(QString, error);
        QFETCH(QString, summary);
        TestEnv env;
        const QString dir = env.home.path() + "/P";
        QVERIFY(writeProject(dir));
        Loaded l = load(dir, table);
        const int key = l.table.keyColumn;
        // Gives the rows a key in memory only, such as k1 for row 1; nothing is saved in this
        // test.
        for (int r : used)
            l.page().setCell(key, r, QStringLiteral("k%1").arg(r));
        // Taken after the keys are set, so those count as cells to keep. Grid rows count from 1
        // and the list from 0, hence r - 1 below.
        std::vector<QStringList> before;
        for (int r = 1; r < l.page().RowCount(); ++r)
            before.push_back(l.page().rowData(r));
        const kt::TablePages fresh = l.table.format->makePages();
        const kt::TableImport import = kt::readTableCsv(*l.table.kind, l.page(), *fresh.at(size_t(l.table.kind->page)),
                                                        key, csv, kt::CsvImportMode::Append);
        QCOMPARE(import.error, error);
        // Rows that expect a refusal end here; they have no target rows or summary to compare.
        if (!error.isEmpty()) {
            QVERIFY(import.cells.empty());
            return;
        }
        QCOMPARE(QList<int>(import.rows.begin(), import.rows.end()), rows);
        // Has to match the keys in the text of both rows that succeed, in the same order.
        const QStringList keys{"0x701", "0x702"};
        for (int r = 1; r < l.page().RowCount(); ++r) {
            // Even when appending, the import returns cells for the whole table and not just for
            // the new rows.
            const QStringList &after = import.cells[size_t(r - 1)];
            // A target row takes the key of the text line at the same position: for rows 3 and 5,
            // row 3 gets 0x701 and row 5 gets 0x702. Any other row has to be the same in every
            // cell.
            if (const qsizetype i = rows.indexOf(r); i >= 0)
                QCOMPARE(after.at(key - 1), keys.at(i));
            else
                QCOMPARE(after, before[size_t(r - 1)]);
        }
        // Only the first line of the summary is compared; further lines are left unchecked.
        QCOMPARE(kt::tableImportSummary(*l.table.kind, import).section(u'\n', 0, 0), summary);
    }
};

// Runs on a QCoreApplication, so no display is needed, but nothing used here may create a widget.
QTEST_GUILESS_MAIN(TestTableCsv)
#include "test_table_csv.moc"
