// Reading of EDE files: the header line, the field split, the retained object
// types and files as they come from the field (encodings, line ends, long
// lines, missing fields, no objects, not a text file).
#include "sibling/EdeFile.h"

#include "common/TestEnv.h"

#include <QFile>
#include <QTest>

using kt::EDE_Status;

namespace
{
// KT_FIXTURES has to be a macro that expands to a string literal, because the compiler joins it
// with "/ede/" before QStringLiteral sees it.
QString fixture(const QString &name)
{
    return QStringLiteral(KT_FIXTURES "/ede/") + name;
}

// Flattens one field of every loaded object into a single string, so a data row can state a whole
// column as text, such as "N|Y|N|Y" for four objects. An empty result list gives "", which is what
// the rows without objects expect.
QString join(const std::vector<kt::TBACnet_Var> &vars, QString (*field)(const kt::TBACnet_Var &))
{
    QStringList out;
    for (const auto &v : vars)
        out << field(v);
    return out.join(u'|');
}
QString nameOf(const kt::TBACnet_Var &v)
{
    return v.object_name;
}
QString writeOf(const kt::TBACnet_Var &v)
{
    return v.write ? QStringLiteral("Y") : QStringLiteral("N");
}
// The type goes through text so that it can use the same join() as the names; types 0 and 46
// become "0|46".
QString typeOf(const kt::TBACnet_Var &v)
{
    return QString::number(v.object_type);
}
} // namespace

// QTest::addColumn and QFETCH move their values through QVariant, so the enum has to be known to
// Qt's meta-type system. The macro must stand at global scope and before the first
// addColumn<EDE_Status>.
Q_DECLARE_METATYPE(kt::EDE_Status)

class TestEdeFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before fixtures() and then calls fixtures() once for each row. firstLine
    // counts lines from 1 and is 0 where no header was found; "dropped" is the number of lines the
    // load counted as not kept.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<EDE_Status>("status");
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<int>("dropped");

        QTest::newRow("standard, header on line 7")
            << "standard.csv" << EDE_Status::Ok << 9 << "Flow Temp|Pump Speed|Alarm Reset|Mode"
            << "0|1|5|19"
            << "N|Y|N|Y" << 2;
        QTest::newRow("two extra lines before the header")
            << "extra_lines.csv" << EDE_Status::Ok << 11 << QStringLiteral("Supply Temp \u00b0C|Filter Alarm") << "2|3"
            << "Y|N" << 0;
        QTest::newRow("device object and settable y")
            << "device_settable.csv" << EDE_Status::Ok << 9 << "Room Setpoint|Room Temp|Fan Stage|Light Level"
            << "2|0|14|48"
            << "Y|N|N|N" << 1;
        QTest::newRow("Windows-1252") << "cp1252.csv" << EDE_Status::Ok << 9
                                      << QStringLiteral("Temp\u00e9rature d\u00e9part|Co\u00fbt") << "0|46"
                                      << "N|Y" << 0;
        // A header without objects is still a valid EDE file: the status is Ok and the first
        // object line is reported, although nothing follows.
        QTest::newRow("header but no objects") << "header_only.csv" << EDE_Status::Ok << 9 << ""
                                               << ""
                                               << "" << 0;
        QTest::newRow("binary file") << "not_ede.bin" << EDE_Status::NotText << 0 << ""
                                     << ""
                                     << "" << 0;
        QTest::newRow("missing file") << "none.csv" << EDE_Status::Missing << 0 << ""
                                      << ""
                                      << "" << 0;
    }
    // QTEST fetches the expected value as the type of the actual one, so the column types above
    // must match the result's members exactly: an int column needs an int member.
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(EDE_Status, status);
        const kt::EDE_Load_Result r = kt::Load_EDE_File(fixture(file));
        QCOMPARE(r.status, status);
        QTEST(r.firstObjectLine, "firstLine");
        QTEST(join(r.vars, nameOf), "names");
        QTEST(join(r.vars, typeOf), "types");
        QTEST(join(r.vars, writeOf), "writes");
        QTEST(r.droppedLines, "dropped");
        // import and read come out set for each object kept, while write starts with the value of
        // commandable. The loop does nothing for rows that load no objects.
        for (const auto &v : r.vars) {
            QVERIFY(v.import);
            QVERIFY(v.read);
            QCOMPARE(v.write, v.commandable);
        }
    }

    void fieldsOfStandardLine()
    {
        const kt::EDE_Load_Result r = kt::Load_EDE_File(fixture(QStringLiteral("standard.csv")));
        // QCOMPARE leaves the function when it fails, so the indexes 0 and 3 used below are in
        // range.
        QCOMPARE(r.vars.size(), size_t(4));
        const kt::TBACnet_Var &v = r.vars[0];
        QCOMPARE(v.keyname, QStringLiteral("BR-AI1"));
        QCOMPARE(v.device_obj_instance, 1200);
        QCOMPARE(v.object_instance, 1);
        QCOMPARE(v.description, QStringLiteral("Flow temperature"));
        QCOMPARE(v.min_present_value, QStringLiteral("0"));
        QCOMPARE(v.max_present_value, QStringLiteral("120"));
        QVERIFY(!v.commandable);
        QVERIFY(v.support_COV);
        QCOMPARE(v.hi_limit, QStringLiteral("90"));
        QCOMPARE(v.low_limit, QStringLiteral("5"));
        QCOMPARE(v.unit_code, QStringLiteral("62"));
        QCOMPARE(v.vendor_specific_address, QStringLiteral("AV-1"));
        // A final ";" is not part of the last field.
        QCOMPARE(r.vars[3].stete_text_reference, QStringLiteral("5"));
        // QCOMPARE treats a null and an empty QString as equal, so this asks for an address
        // without text and not for a null string.
        QCOMPARE(r.vars[3].vendor_specific_address, QString());
        // Windows-1252 description.
        const kt::EDE_Load_Result cp = kt::Load_EDE_File(fixture(QStringLiteral("cp1252.csv")));
        // The dash U+2013 is byte 0x96 in Windows-1252 and the euro sign is 0x80. Latin-1 has
        // control characters at both places, so a plain Latin-1 decoder would fail here.
        QCOMPARE(cp.vars.at(0).description, QStringLiteral("K\u00fchlung \u2013 Vorlauf"));
        QCOMPARE(cp.vars.at(1).description, QStringLiteral("Energy cost in \u20ac"));
    }

    // Fields are counted from 1: key, device instance, name, type, object instance, description,
    // and so on. The commandable flag is field 10 and the vendor-specific address is field 16, the
    // last one.
    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("commandable");
        QTest::addColumn<QString>("last");

        QTest::newRow("blanks around fields") << "k ;  7 ;  Valve  ; 4 ; 12 ;d;;;; Y ;N;;;;;"
                                              << "Valve" << 4 << 12 << true << "";
        // The line ends after field 4, so the object instance is reported as -1 and commandable as
        // false. A missing number is thus kept apart from a real 0.
        QTest::newRow("missing fields") << "k;1;Short;48"
                                        << "Short" << 48 << -1 << false << "";
        // A number that does not convert is also -1; the fields after it are still read at their
        // own places, so the instance is 3.
        QTest::newRow("type not a number") << "k;1;Odd;AI;3;d"
                                           << "Odd" << -1 << 3 << false << "";
        QTest::newRow("no separator at all") << "just a name"
                                             << "" << -1 << -1 << false << "";
        // Splitting stops at field 16, which takes the rest of the line with its semicolons. One
        // final ";" is removed, so "addr;with;semis;" becomes "addr;with;semis".
        QTest::newRow("rest of the line is field 16") << "k;1;N;0;1;d;;;;n;N;;;;;addr;with;semis;"
                                                      << "N" << 0 << 1 << false << "addr;with;semis";
        QTest::newRow("empty field 16 with final separator") << "k;1;N;0;1;d;;;;N;N;;;;;;"
                                                             << "N" << 0 << 1 << false << "";
    }
    void splitLine()
    {
        QFETCH(QString, line);
        const kt::TBACnet_Var v = kt::edeParseLine(line);
        QTEST(v.object_name, "name");
        QTEST(v.object_type, "type");
        QTEST(v.object_instance, "instance");
        QTEST(v.commandable, "commandable");
        QTEST(v.vendor_specific_address, "last");
    }

    // The result is the header's line, counted from 1, plus 2, or 0 without a header. A header
    // needs a "#" followed by "mandatory" in lower case; blanks around the "#" do not matter.
    void headerLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("first");
        const QStringList six{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("line 7") << (six + QStringList{"# mandatory;x", "# keyname"}) << 9;
        QTest::newRow("line 7, blanks") << (six + QStringList{"   #   mandatory;x"}) << 9;
        QTest::newRow("capital M is not the header") << (six + QStringList{"# Mandatory;x", "h", "o"}) << 0;
        QTest::newRow("line 7 without #") << (six + QStringList{"mandatory;x", "h", "o"}) << 0;
        QTest::newRow("scan, last header decides")
            << QStringList{"x", "# mandatory", "h", "o", "# mandatory", "h", "# optional", "o"} << 7;
        QTest::newRow("header on the last line") << QStringList{"x", "y", "#mandatory"} << 5;
        QTest::newRow("no header") << QStringList{"# keyname;a", "1;2;3;0;1"} << 0;
    }
    void headerLine()
    {
        QFETCH(QStringList, lines);
        QTEST(kt::edeFirstObjectLine(lines), "first");
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        const QString body = QStringLiteral("# mandatory\n# keyname\nk;1;Pr\u00e4sens;0;1;d\n");
        QTest::newRow("UTF-8") << body.toUtf8() << QStringLiteral("Pr\u00e4sens");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + body.toUtf8())
                                         << QStringLiteral("Pr\u00e4sens");
        QTest::newRow("Windows-1252") << body.toLatin1() << QStringLiteral("Pr\u00e4sens");
        QByteArray le("\xFF\xFE", 2);
        // Writes each UTF-16 unit low byte first, to match the FF FE mark in front.
        for (QChar c : body)
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("UTF-16 with mark") << le << QStringLiteral("Pr\u00e4sens");
        QByteArray cr = body.toUtf8();
        cr.replace('\n', '\r');
        QTest::newRow("CR only") << cr << QStringLiteral("Pr\u00e4sens");
        QByteArray crlf = body.toUtf8();
        crlf.replace("\n", "\r\n");
        QTest::newRow("CR LF") << crlf << QStringLiteral("Pr\u00e4sens");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const kt::EDE_Load_Result r = kt::loadEdeBytes(bytes);
        QCOMPARE(r.status, EDE_Status::Ok);
        QCOMPARE(r.vars.size(), size_t(1));
        QTEST(r.vars[0].object_name, "name");
        QCOMPARE(r.vars[0].description, QStringLiteral("d"));
    }

    void veryLongLine()
    {
        const QByteArray desc(3 * 1024 * 1024, 'x');
        QByteArray bytes("# mandatory\r\n# keyname\r\nk;1;Big;2;9;");
        // After the description come fields 7 to 9 empty, "Y" as field 10, "N" as field 11 and
        // fields 12 to 15 empty. The 100000 semicolons are therefore all in field 16, which loses
        // one final ";" and keeps 99999.
        bytes += desc + ";;;;Y;N;;;;;" + QByteArray(100000, ';') + "\r\nk;1;Small;0;1;d\r\n";
        const kt::EDE_Load_Result r = kt::loadEdeBytes(bytes);
        QCOMPARE(r.vars.size(), size_t(2));
        QCOMPARE(r.vars[0].description.size(), desc.size());
        QVERIFY(r.vars[0].commandable);
        QCOMPARE(r.vars[0].vendor_specific_address.size(), 100000 - 1);
        QCOMPARE(r.vars[1].object_name, QStringLiteral("Small"));
    }

    // Contents a wrong file may hold: each is read in one pass, without a
    // list of its lines, and gives an empty result.
    void oddContentsGiveEmptyResults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<EDE_Status>("status");
        const qsizetype n = 8 * 1024 * 1024;
        QTest::newRow("NUL bytes") << QByteArray(n, '\0') << EDE_Status::NotText;
        QTest::newRow("empty lines") << QByteArray(n, '\n') << EDE_Status::NoHeader;
        QTest::newRow("header, then empty lines")
            << QByteArray("# mandatory\r\n" + QByteArray(n, '\n')) << EDE_Status::Ok;
        // "#mandatory\n" is 11 bytes, so n / 11 copies fill about 8 MiB. The last copy decides,
        // and the objects would start behind the end of the data.
        QTest::newRow("header lines only") << QByteArray("#mandatory\n").repeated(n / 11) << EDE_Status::Ok;
        QTest::newRow("separators only") << QByteArray("# mandatory\n\n" + QByteArray(n, ';')) << EDE_Status::Ok;
        // A lone C3 byte is not UTF-8, yet the content still counts as text: the outcome is a
        // missing header and not NotText.
        QTest::newRow("bytes that are no UTF-8") << QByteArray(n, '\xC3') << EDE_Status::NoHeader;
        QTest::newRow("empty file") << QByteArray() << EDE_Status::NoHeader;
    }
    void oddContentsGiveEmptyResults()
    {
        QFETCH(QByteArray, bytes);
        const kt::EDE_Load_Result r = kt::loadEdeBytes(bytes);
        QTEST(r.status, "status");
        QVERIFY(r.vars.empty());
    }

    void tooLargeIsNotRead()
    {
        kt::test::TestEnv env;
        const QString path = env.home.filePath(QStringLiteral("huge.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The start of the file is a valid EDE file with one object, so TooLarge can come from
        // nothing but the size, one byte above the limit.
        f.write("# mandatory\n# keyname\nk;1;A;0;1;d\n");
        QVERIFY(f.resize(kt::kEdeMaxFileBytes + 1)); // sparse: cheap to make
        f.close();
        const kt::EDE_Load_Result r = kt::Load_EDE_File(path);
        QCOMPARE(r.status, EDE_Status::TooLarge);
        QVERIFY(r.vars.empty());
    }

    // Slot 0 means the address is accepted. Type 0 wants an IP address of four parts and reports
    // 1616, type 1 wants a number from 0 to 254 and reports 1617, and type 2 takes any text.
    void addressCheck_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("slot");
        QTest::newRow("ip ok") << 0 << "192.168.0.10" << 0;
        QTest::newRow("ip last part 300") << 0 << "192.168.0.300" << 1616;
        QTest::newRow("ip three parts") << 0 << "192.168.0" << 1616;
        QTest::newRow("ip five parts") << 0 << "192.168.0.1.5" << 1616;
        QTest::newRow("ip empty") << 0 << "" << 1616;
        QTest::newRow("ip a slave id") << 0 << "17" << 1616;
        QTest::newRow("id 0") << 1 << "0" << 0;
        QTest::newRow("id 254") << 1 << "254" << 0;
        QTest::newRow("id 255") << 1 << "255" << 1617;
        QTest::newRow("id -1") << 1 << "-1" << 1617;
        QTest::newRow("id empty") << 1 << "" << 1617;
        QTest::newRow("id an ip") << 1 << "10.0.0.1" << 1617;
        QTest::newRow("other type, anything") << 2 << "any text" << 0;
    }
    void addressCheck()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        QTEST(kt::edeAddressErrorSlot(type, address), "slot");
    }
};

// The tests create no widgets, so a QCoreApplication is enough. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestEdeFile)
#include "test_ede_file.moc"
