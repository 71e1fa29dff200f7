// CSV text read and written: delimiters, line ends, quoting, encodings,
// broken quotes with their line, the size limit.
#include "table/CsvCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;

namespace
{

// Drops each record's line number and keeps only its cells, so one nested list can state the
// expected table. The order of the records is kept, which lets linesOf() be checked separately:
// entry i of both lists belongs to the same record.
Rows rowsOf(const kt::CsvTable &t)
{
    Rows rows;
    for (const kt::CsvRecord &r : t.rows)
        rows.append(r.cells);
    return rows;
}

QList<int> linesOf(const kt::CsvTable &t)
{
    QList<int> lines;
    for (const kt::CsvRecord &r : t.rows)
        lines.append(r.line);
    return lines;
}

} // namespace

// Each test slot with a partner ending in _data runs once per row of that table, and QFETCH and
// QTEST find their values by column name. A column renamed in one place has to be renamed in the
// other, or the run stops with an error.
class TestCsvCodec : public QObject
{
    Q_OBJECT
private slots:
    // The types streamed into a row must match the declared columns exactly, which is why
    // delimiters are char literals and line numbers are int lists. "lines" holds the line on which
    // each data record begins, counted from 1 with the header included.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("lines");

        QTest::newRow("comma, LF, blank cell")
            << QByteArray("a,b,c\n1,2,3\n4,,6\n") << ',' << QStringList{"a", "b", "c"}
            << Rows{{"1", "2", "3"}, {"4", "", "6"}} << QList<int>{2, 3};
        // As a European spreadsheet saves "CSV UTF-8": byte-order mark,
        // semicolons, CR LF, decimal commas unquoted, quotes only where needed.
        QTest::newRow("European spreadsheet")
            << QByteArray("\xEF\xBB\xBF"
                          "Enable;COBID;Dim;Mnemonic\r\n"
                          "Y;0x100;8;Lampe gr\xC3\xBCn\r\n"
                          "N;1,5;;\"Zone; Nord\"\r\n")
            << ';' << QStringList{"Enable", "COBID", "Dim", "Mnemonic"}
            << Rows{{"Y", "0x100", "8", QString::fromUtf8("Lampe gr\xC3\xBCn")}, {"N", "1,5", "", "Zone; Nord"}}
            << QList<int>{2, 3};
        // The header settles the delimiter as a tab, so the comma in "2,3" is plain cell text and
        // the record has two cells, not three.
        QTest::newRow("tab") << QByteArray("a\tb\n1\t2,3\n") << '\t' << QStringList{"a", "b"} << Rows{{"1", "2,3"}}
                             << QList<int>{2};
        QTest::newRow("embedded quotes and line breaks")
            << QByteArray("Name,Note\r\n\"He said \"\"hi\"\"\",\"line one\r\nline two\"\r\nnext,row\r\n") << ','
            << QStringList{"Name", "Note"} << Rows{{"He said \"hi\"", "line one\r\nline two"}, {"next", "row"}}
            << QList<int>{2, 4};
        // Blanks and tabs belong to the cell whether it is quoted or not; the reader trims
        // nothing.
        QTest::newRow("blanks kept") << QByteArray("a,b\n  x , y \n\" q \",\t\n") << ',' << QStringList{"a", "b"}
                                     << Rows{{"  x ", " y "}, {" q ", "\t"}} << QList<int>{2, 3};
        QTest::newRow("no line break at the end")
            << QByteArray("a,b\n1,2") << ',' << QStringList{"a", "b"} << Rows{{"1", "2"}} << QList<int>{2};
        QTest::newRow("empty lines are no rows")
            << QByteArray("\na,b\n\n1,2\r\n\r\n3,4\n\n") << ',' << QStringList{"a", "b"} << Rows{{"1", "2"}, {"3", "4"}}
            << QList<int>{4, 6};
        // The header holds one comma and one semicolon, but the comma lies between quotes. It must
        // not count when the delimiter is detected, or the first name would be torn apart.
        QTest::newRow("delimiter in a quoted header name")
            << QByteArray("\"x,y\";z\n1;2\n") << ';' << QStringList{"x,y", "z"} << Rows{{"1", "2"}} << QList<int>{2};
        // With a single column, a bare empty line would be skipped as no row. The two quotes are
        // what make an empty cell a record of its own, and writeCsv() writes such a row in the
        // same form.
        QTest::newRow("one column, empty cell quoted")
            << QByteArray("a\n\"\"\nb\n") << ',' << QStringList{"a"} << Rows{{""}, {"b"}} << QList<int>{2, 3};
        // The reader neither pads a short record nor cuts or refuses a long one, so code that uses
        // the rows must not index them by the header's length.
        QTest::newRow("rows of other lengths kept as written")
            << QByteArray("a,b,c\n1,2\n1,2,3,4\n") << ',' << QStringList{"a", "b", "c"}
            << Rows{{"1", "2"}, {"1", "2", "3", "4"}} << QList<int>{2, 3};
        QTest::newRow("header only") << QByteArray("a;b\r\n") << ';' << QStringList{"a", "b"} << Rows{} << QList<int>{};
    }
    // The error is checked first and printed on failure, so a refused input shows its reason
    // instead of a mismatch in the delimiter or the header.
    void reading()
    {
        QFETCH(QByteArray, input);
        const kt::CsvTable t = kt::readCsv(input);
        QVERIFY2(t.ok(), qPrintable(t.error));
        QTEST(t.delimiter, "delimiter");
        QTEST(t.header, "header");
        QTEST(rowsOf(t), "rows");
        QTEST(linesOf(t), "lines");
    }

    // Each expected error carries its "line N: " prefix and the same number stands again in the
    // "line" column, because the reader reports the line both in the text and as a value.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("line");

        const QString neverClosed = "broken quote: a quoted cell of the record beginning on this line is never closed";
        const QString afterQuote = "broken quote: text after the closing quote of a cell";
        const QString quoteInside = "broken quote: a quote inside a cell that does not begin with one (write it "
                                    "as two quotes in a quoted cell)";
        const QString notUtf8 = "the text is not UTF-8 (saved in another encoding, such as Windows-1252 or "
                                "ISO 8859-1?); save the file as UTF-8 CSV";

        QTest::newRow("quote never closed") << QByteArray("a,b\n1,2\n3,\"open\n4,5\n") << "line 3: " + neverClosed << 3;
        QTest::newRow("text after a closing quote")
            << QByteArray("a,b\r\n1,2\r\n\"x\"y,3\r\n") << "line 3: " + afterQuote << 3;
        // Only a delimiter, a line break or the end of the text may follow a closing quote. A
        // blank there is refused too, not skipped.
        QTest::newRow("blank after a closing quote") << QByteArray("a,b\n\"x\" ,3\n") << "line 2: " + afterQuote << 2;
        QTest::newRow("quote inside an unquoted cell") << QByteArray("a;b\nx\"y;3\n") << "line 2: " + quoteInside << 2;
        QTest::newRow("after a cell over two lines")
            << QByteArray("a\n\"x\ny\"\n\"z\"q\n") << "line 4: " + afterQuote << 4;
        // The byte FC never occurs in UTF-8, so the text is refused at its line instead of being
        // decoded with a replacement character.
        QTest::newRow("Windows-1252") << QByteArray("Name;Note\r\nLampe;gr\xFCn\r\n") << "line 2: " + notUtf8 << 2;
        // C3 opens a two-byte character and the text ends before the second byte. An incomplete
        // character at the end is an error as well.
        QTest::newRow("character cut at the end") << QByteArray("a\nb\xC3") << "line 2: " + notUtf8 << 2;
        // The literal is split because the "a" after \xFE would otherwise be read as another hex
        // digit. The length 8 is given because the text holds NUL bytes, at which a plain C string
        // would end: two bytes of mark and three characters of two bytes each.
        QTest::newRow("UTF-16 with byte-order mark")
            << QByteArray("\xFF\xFE"
                          "a\0,\0b\0",
                          8)
            << "line 1: the text is UTF-16 (Unicode text); save the file as UTF-8 CSV" << 1;
        QTest::newRow("UTF-16 without byte-order mark")
            << QByteArray("a,b\n\0001\0,\0002\0", 11)
            << "line 2: the text holds a NUL byte: it is not UTF-8 (UTF-16 without a byte-order mark?); save "
               "the file as UTF-8 CSV"
            << 2;
        QTest::newRow("empty") << QByteArray() << "line 1: the file is empty: no header line with the column names"
                               << 1;
        QTest::newRow("only a byte-order mark and line breaks")
            << QByteArray("\xEF\xBB\xBF\r\n\r\n") << "line 1: the file is empty: no header line with the column names"
            << 1;
    }
    void refusals()
    {
        QFETCH(QByteArray, input);
        const kt::CsvTable t = kt::readCsv(input);
        QTEST(t.error, "error");
        QTEST(t.errorLine, "line");
        QVERIFY(t.header.isEmpty());
        QVERIFY(t.rows.empty());
    }

    // The limit itself is still accepted: 16777217 bytes are refused, and after one byte is
    // chopped the remaining 16777216 pass. The second part checks the limit again through a file,
    // where the path goes in front of the message.
    void sizeLimit()
    {
        QByteArray big(kt::kCsvMaxBytes + 1, 'a');
        QCOMPARE(kt::readCsv(big).error, QStringLiteral("the file is larger than 16 MiB (16777217 bytes)"));
        big.chop(1);
        big[0] = '\n';
        QVERIFY(kt::readCsv(big).ok());

        QTemporaryDir dir;
        const QString path = dir.filePath("huge.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(kt::kCsvMaxBytes + 100)); // sparse: nothing is written
        f.close();
        QCOMPARE(kt::readCsvFile(path).error, path + ": the file is larger than 16 MiB (16777316 bytes)");
    }

    void fileErrorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("none.csv");
        QCOMPARE(kt::readCsvFile(missing).error, missing + ": cannot be read (no such file)");
        QCOMPARE(kt::readCsvFile(dir.path()).error, dir.path() + ": cannot be read (not a file)");

        const QString broken = dir.filePath("broken.csv");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a;b\r\n1;\"2\r\n");
        // QFile buffers what is written, so the file is closed before it is read back; otherwise
        // the reader could find it empty or cut short.
        f.close();
        const kt::CsvTable t = kt::readCsvFile(broken);
        QCOMPARE(t.error,
                 broken + ": line 2: broken quote: a quoted cell of the record beginning on this line is never closed");
        QCOMPARE(t.errorLine, 2);

        const QString good = dir.filePath("good.csv");
        QFile g(good);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("\xEF\xBB\xBFx;y\r\n1;2\r\n");
        g.close();
        const kt::CsvTable ok = kt::readCsvFile(good);
        QVERIFY2(ok.ok(), qPrintable(ok.error));
        // The parentheses keep the commas inside the braces from being taken as separate macro
        // arguments.
        QCOMPARE(rowsOf(ok), (Rows{{"1", "2"}}));
    }

    // Quotes appear only where reading back needs them or a blank at the edge might get lost. The
    // delimiter column matters for the comma and the tab: "a,b" is quoted under commas and left
    // bare under semicolons.
    void cells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("plain") << "0x18FF00FE" << ',' << QByteArray("0x18FF00FE");
        QTest::newRow("empty") << "" << ',' << QByteArray("");
        QTest::newRow("comma") << "a,b" << ',' << QByteArray("\"a,b\"");
        QTest::newRow("comma under semicolons") << "a,b" << ';' << QByteArray("a,b");
        QTest::newRow("semicolon") << "a;b" << ';' << QByteArray("\"a;b\"");
        QTest::newRow("tab under tabs") << "a\tb" << '\t' << QByteArray("\"a\tb\"");
        QTest::newRow("quote") << "say \"hi\"" << ',' << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << "one\ntwo" << ',' << QByteArray("\"one\ntwo\"");
        QTest::newRow("carriage return") << "one\rtwo" << ',' << QByteArray("\"one\rtwo\"");
        // A blank or tab at either end causes quoting although this reader would keep it anyway. A
        // blank between other characters, as in "2.0A (11 bits)", does not.
        QTest::newRow("leading blank") << " 100" << ',' << QByteArray("\" 100\"");
        QTest::newRow("trailing tab") << "100\t" << ';' << QByteArray("\"100\t\"");
        QTest::newRow("blank inside") << "2.0A (11 bits)" << ',' << QByteArray("2.0A (11 bits)");
        QTest::newRow("non-ASCII") << QString::fromUtf8("gr\xC3\xBCn \xE2\x82\xAC") << ','
                                   << QByteArray("gr\xC3\xBCn \xE2\x82\xAC");
    }
    void cells()
    {
        QFETCH(QString, cell);
        QFETCH(char, delimiter);
        QTEST(kt::csvCell(cell, delimiter), "written");
    }

    // The comparison is byte for byte: each record ends in CR LF, the last one too, and no
    // byte-order mark comes first. Empty cells among others stay bare, so "N" with two empty cells
    // becomes "N,,".
    void wholeText()
    {
        const QByteArray text = kt::writeCsv({"Enable", "COBID", "Mnemonic"},
                                             {{"Y", "0x100", "Lamp, hall"}, {"N", "", ""}, {"Y", "$7FF", "a\"b"}}, ',');
        QCOMPARE(text, QByteArray("Enable,COBID,Mnemonic\r\n"
                                  "Y,0x100,\"Lamp, hall\"\r\n"
                                  "N,,\r\n"
                                  "Y,$7FF,\"a\"\"b\"\r\n"));
        // A lone empty cell is written as two quotes, since a bare line end would be read back as
        // an empty line and the row would vanish.
        QCOMPARE(kt::writeCsv({"Only"}, {{""}, {"x"}}, ';'), QByteArray("Only\r\n\"\"\r\nx\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<char>("delimiter");
        QTest::newRow("comma") << ',';
        QTest::newRow("semicolon") << ';';
        QTest::newRow("tab") << '\t';
    }
    void roundTrip()
    {
        QFETCH(char, delimiter);
        const QStringList header{"Enable", "COBID", "CAN_Type", "Dim", "Mnemonic"};
        // The cells hold a semicolon, a comma and a tab, so whichever delimiter is in use also
        // occurs inside a cell. The row of empty cells survives without quotes because its four
        // delimiters keep the line from being empty.
        const std::vector<QStringList> rows{
            {"Y", "0x100", "2.0A (11 bits)", "8", "Lamp; hall, left"},
            {"N", " 256", "", "", ""},
            {"Y", "$1FFFFFFF", "2.0B (29 bits)", "8 ", "says \"on\"\r\nsecond line"},
            {"", "", "", "", ""},
            {"y", "x7ff", "2.0A (11 bits)", "1", QString::fromUtf8("\xC3\xA8 \xE2\x82\xAC\ttab")},
        };
        const kt::CsvTable t = kt::readCsv(kt::writeCsv(header, rows, delimiter));
        QVERIFY2(t.ok(), qPrintable(t.error));
        QCOMPARE(t.delimiter, delimiter);
        QCOMPARE(t.header, header);
        QCOMPARE(rowsOf(t), Rows(rows.begin(), rows.end()));
        QCOMPARE(linesOf(t), (QList<int>{2, 3, 4, 6, 7}));
    }

    // A tab can be named by the word in either case, by the character itself, or by a backslash
    // and a "t" as typed on a command line. The column is int so that -1 can stand for an empty
    // optional.
    void delimiterNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delimiter"); // -1: refused
        QTest::newRow(",") << "," << int(',');
        QTest::newRow(";") << ";" << int(';');
        QTest::newRow("tab") << "tab" << int('\t');
        QTest::newRow("TAB") << "TAB" << int('\t');
        QTest::newRow("tab character") << "\t" << int('\t');
        QTest::newRow("backslash t") << "\\t" << int('\t');
        QTest::newRow("semicolon") << "semicolon" << int(';');
        QTest::newRow("quote") << "\"" << -1;
        QTest::newRow("two characters") << ";;" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void delimiterNames()
    {
        QFETCH(QString, text);
        QFETCH(int, delimiter);
        const std::optional<char> d = kt::csvDelimiterFromText(text);
        QCOMPARE(d ? int(*d) : -1, delimiter);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvCodec)
#include "test_csv_codec.moc"
