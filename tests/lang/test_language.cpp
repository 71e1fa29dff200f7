// Language files: the per-line rule, decoding, and the language choice with
// its fallback to English.
#include "common/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using kt::test::TestEnv;

namespace {
const QString P = QString(QChar(0x00B6)); // pilcrow
}

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void builtinTable()
    {
        // No language file is read here, so the texts below are the built-in English ones. Slots
        // without a text hold a single blank, not an empty string.
        Build_UiStrings();
        QCOMPARE(UiStrings.size(), UiStrings_Count);
        QCOMPARE(S(0), QStringLiteral("Begin"));
        QCOMPARE(S(9), QStringLiteral("None Configuration Opened "));
        QCOMPARE(S(902), QStringLiteral("Error!!! Copy a valid row before Paste it"));
        QCOMPARE(S(37), QStringLiteral(" "));   // inside a block, unused
        QCOMPARE(S(2199), QStringLiteral(" ")); // outside every block
    }

    // Every name of the header stands for a slot the English table fills:
    // the header is read as text, the texts come from the table itself.
    void namedSlotsHaveEnglishText()
    {
        // KT_SOURCE_DIR is set by the build, so this test needs the source tree at run time.
        QFile file(QStringLiteral(KT_SOURCE_DIR "/src/lang/TextIds.h"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString header = QString::fromUtf8(file.readAll());
        const qsizetype open = header.indexOf(QStringLiteral("enum class Text : int {"));
        // Searching from open skips the end of any earlier declaration. The slice taken below
        // stops before this newline.
        const qsizetype close = header.indexOf(QStringLiteral("\n};"), open);
        QVERIFY(open >= 0 && close > open);

        QHash<int, QString> english;
        for (int i = 0; i < kt::kBuiltinTextsCount; ++i)
            english.insert(kt::kBuiltinTexts[i].slot, QString::fromUtf8(kt::kBuiltinTexts[i].text));

        // Each enumerator must stand alone on its line as "Name = 123,". A blank line, a comment
        // or a last entry without its comma inside the enum makes the test stop with "unread
        // line".
        const QRegularExpression entry(QStringLiteral("^\\s*([A-Za-z_]\\w*) = (\\d+),$"));
        QHash<QString, int> names;
        // mid(1) drops the line that opens the enum.
        const QStringList lines = header.mid(open, close - open).split(u'\n').mid(1);
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = entry.match(line);
            QVERIFY2(m.hasMatch(), qPrintable("unread line: " + line));
            const int slot = m.captured(2).toInt();
            // value() gives a null string for a slot the table lacks, so a missing slot and a
            // blank text fail alike.
            QVERIFY2(!english.value(slot).trimmed().isEmpty(), qPrintable(m.captured(1) + " has no English text"));
            // Only names must be unique; two names for the same slot pass.
            QVERIFY2(!names.contains(m.captured(1)), qPrintable(m.captured(1) + " twice"));
            names.insert(m.captured(1), slot);
        }
        // The header read here is the one compiled in.
        QCOMPARE(names.value(QStringLiteral("ErrorCopyValidRow")), 902);
        QCOMPARE(static_cast<int>(Text::ErrorCopyValidRow), 902);
        QCOMPARE(names.value(QStringLiteral("Cancel")), 104);
        Build_UiStrings();
        QCOMPARE(S(Text::ErrorCopyValidRow), QStringLiteral("Error!!! Copy a valid row before Paste it"));
        QCOMPARE(S(Text::Cancel), QStringLiteral("Cancel"));
    }

    void lineRule_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected"); // null = slot keeps English
        QTest::newRow("plain") << "STR12 =Info" << 12 << "Info";
        QTest::newRow("extra blanks") << "   STR  12   =   Info   " << 12 << "Info";
        QTest::newRow("comment dropped") << "STR12 =Info /#/ hint of the about button" << 12 << "Info";
        QTest::newRow("only comment") << "STR12 =/#/ nothing" << 12 << QString();
        QTest::newRow("empty value") << "STR12 =" << 12 << QString();
        // Without a blank before the equals sign the last digit is dropped: "STR12=Uno" goes to
        // slot 1, not 12. In the next row the only digit is lost and the line has no effect.
        QTest::newRow("no blank before =, last digit lost") << "STR12=Uno" << 1 << "Uno";
        QTest::newRow("single digit without blank ignored") << "STR5=X" << 5 << QString();
        // The table ends at slot 2199, so 2200 is the first number past it. In rows with a null
        // text the slot column is not used, because the whole table is compared.
        QTest::newRow("slot 2200 ignored") << "STR2200 =X" << 2199 << QString();
        QTest::newRow("slot -1 ignored") << "STR-1 =X" << 0 << QString();
        QTest::newRow("last slot") << "STR2199 =Last" << 2199 << "Last";
        QTest::newRow("lower case ignored") << "str12 =X" << 12 << QString();
        QTest::newRow("no equals ignored") << "STR12 X" << 12 << QString();
        QTest::newRow("number not decimal") << "STR1a =X" << 1 << QString();
        QTest::newRow("pilcrow keeps trailing blank") << "STR9 =" + P + "Nessuna " + P << 9 << "Nessuna ";
        QTest::newRow("pilcrow keeps leading blanks") << "STR9 =" + P + "   x" << 9 << "   x";
        // The literal "" becomes an empty but non-null QString, so this row expects slot 9 to be
        // emptied, whereas QString() would expect no change.
        QTest::newRow("pilcrow alone empties") << "STR9 =" + P << 9 << "";
        QTest::newRow("text cut at second pilcrow") << "STR9 =" + P + "a" + P + "b" << 9 << "a";
    }
    void lineRule()
    {
        QFETCH(QString, line);
        QFETCH(int, slot);
        QFETCH(QString, expected);
        Build_UiStrings();
        // The copy covers all slots, so an ignored line that writes to some other slot is noticed
        // too.
        const QStringList before = UiStrings;
        applyLanguageLine(line);
        if (expected.isNull()) {
            QCOMPARE(UiStrings, before);
        } else {
            QCOMPARE(S(slot), expected);
            QCOMPARE(UiStrings.size(), UiStrings_Count);
        }
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString e = QString::fromUtf8("Caffè €");
        // The literal is split after the byte order mark because a hex escape takes in every hex
        // digit that follows, and "a" is one.
        QTest::newRow("utf8 bom, crlf") << QByteArray("\xEF\xBB\xBF" "a\r\nCaff\xC3\xA8 \xE2\x82\xAC")
                                        << QStringList{"a", e};
        // The length is given because the text holds zero bytes, at which a plain literal would
        // end: 2 bytes of mark and 3 characters of 2 bytes make 8.
        QTest::newRow("utf16le bom, lf") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << QStringList{"a", "b"};
        QTest::newRow("utf16be bom, cr") << QByteArray("\xFE\xFF\0a\0\r\0b", 8) << QStringList{"a", "b"};
        // In Windows-1252 0xE8 is è and 0x80 is the euro sign. Latin-1 has a control character at
        // 0x80, so the row tells the two encodings apart.
        QTest::newRow("windows-1252 without bom") << QByteArray("Caff\xE8 \x80") << QStringList{e};
        // A file with nothing but the mark gives no line at all, not one empty line.
        QTest::newRow("lone bom") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // CR LF counts as one line end; otherwise an empty line would appear between "c" and "d".
        QTest::newRow("mixed endings") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(languageFileLines(bytes), lines);
    }

    void garbageIsHarmless()
    {
        TestEnv env;
        QByteArray junk(10 * 1024 * 1024, '\0');
        // The product passes 32 bits near the end (about 10.5 million times 7919), hence qint64.
        // The remainder runs from 0 to 250 and the first byte is 0, so the junk does not begin
        // with a byte order mark.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((qint64(i) * 7919) % 251);
        // The leading newline ends the junk, so that STR0 starts a line of its own. 0xC3 must be
        // followed by a continuation byte in UTF-8, which 0x28 is not.
        junk.append("\nSTR0 =Inizio\n\xC3\x28 invalid utf8\n");
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Junk.lng", junk));
        Language_Name = QStringLiteral("Junk");
        Select_Language();
        // An unchanged name shows that the file was accepted and no fallback took place.
        QCOMPARE(Language_Name, QStringLiteral("Junk"));
        QCOMPARE(UiStrings.size(), UiStrings_Count);
        QCOMPARE(S(0), QStringLiteral("Inizio"));
    }

    void selectLanguageAndFallback()
    {
        TestEnv env;
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Italiano.lng", "STR0 =Inizio\n"));
        Language_Name = QStringLiteral("Italiano");
        Select_Language();
        QCOMPARE(S(0), QStringLiteral("Inizio"));
        QCOMPARE(S(1), QStringLiteral("Step 1")); // not translated: English

        // A later build starts again from English.
        Language_Name = QStringLiteral("Klingon");
        // There is no Klingon.lng, so the name itself is rewritten to English, and slot 0 no
        // longer holds the Italian text.
        Select_Language();
        QCOMPARE(Language_Name, QStringLiteral("English"));
        QCOMPARE(S(0), QStringLiteral("Begin"));

        // With an English.lng present the fallback reads it as well, so "Start" replaces the
        // built-in "Begin".
        QVERIFY(TestEnv::writeFile(Language_Dir + "/English.lng", "STR0 =Start\n"));
        Language_Name = QStringLiteral("Klingon");
        Select_Language();
        QCOMPARE(Language_Name, QStringLiteral("English"));
        QCOMPARE(S(0), QStringLiteral("Start"));
    }

    void formatRoundTrips()
    {
        Build_UiStrings();
        // An empty text and one with outer blanks are the values that a plain line would lose:
        // "STR5 =" keeps the English text and outer blanks are trimmed. Both survive only between
        // pilcrows.
        UiStrings[5] = QString();
        UiStrings[6] = QStringLiteral(" padded ");
        const QStringList expected = UiStrings;
        const QString text = kt::formatLanguageFile(UiStrings);
        QVERIFY(text.contains("STR0 =Begin\n"));
        QVERIFY(text.contains("STR9 =" + P + "None Configuration Opened " + P + "\n"));
        QVERIFY(text.contains("STR37 =" + P + " " + P + "\n"));
        // Back to English first, so that slots 5 and 6 can get their changed texts only from the
        // lines applied below.
        Build_UiStrings();
        // The mark makes the bytes decode as UTF-8, where the pilcrow takes two bytes.
        for (const QString &line : languageFileLines(text.toUtf8().prepend("\xEF\xBB\xBF")))
            applyLanguageLine(line);
        QCOMPARE(UiStrings, expected);
    }
};

QTEST_APPLESS_MAIN(TestLanguage)
#include "test_language.moc"
