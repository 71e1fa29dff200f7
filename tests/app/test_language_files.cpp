// The language files shipped beside the program: each translates every text
// of the windows this product shows, keeps the blanks that matter, and is
// taken by the language choice.
#include "common/TestEnv.h"

#include <QFile>
#include <QTest>

using kt::test::TestEnv;

namespace
{

// Checks the shipped language files against the program's text table, UiStrings, which is global
// and rewritten by Build_UiStrings, Load_Language_File and Select_Language. One test loads a file
// over a table filled with a marker, so it can tell slot by slot what the file sets. The others
// copy a file into the language folder of a TestEnv and take it through Select_Language, as a
// chosen language is.
const QString kShipped = QStringLiteral(KT_RESOURCES "/LANGUAGE");
// Marks a slot that no file has written. The control characters keep it apart from real text, so
// an untouched slot differs from one set to a blank or to the English words.
const QString kUnset = QStringLiteral("\x01unset\x01");

// Slot ranges of the windows of this product: main window (with the map
// window and the report), new, open, options, communication parameters, DALI
// access, update dialog, row operations, CAN receive and send rules.
const QList<QPair<int, int>> kRanges = {
    {0, 99},    {100, 110}, {200, 207},   {300, 322},   {400, 599},   {1200, 1293}, {1800, 1839}, {600, 784},
    {800, 837}, {900, 902}, {2000, 2058}, {2100, 2163}, {2060, 2085}, {1541, 1544}, {2165, 2198}, {1061, 1099}};

QList<int> shownSlots()
{
    // S() reads the shared table, and an earlier test may have left another language or the marker
    // in it, so the built-in texts are rebuilt first.
    Build_UiStrings();
    QList<int> shownSet;
    for (const auto &r : kRanges) {
        for (int i = r.first; i <= r.second; ++i) {
            // A lone blank marks an unused slot inside a range, so it needs no translation.
            if (S(i) != QStringLiteral(" "))
                shownSet << i;
        }
    }
    return shownSet;
}

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT
private slots:
    void translatesEveryShownText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Italiano") << "Italiano.lng";
        QTest::newRow("Deutsch") << "Deutsch.lng";
    }
    void translatesEveryShownText()
    {
        QFETCH(QString, file);
        const QList<int> shownSet = shownSlots();
        // Guards the loops below, which would pass while checking next to nothing if the table
        // came out nearly empty.
        QVERIFY(shownSet.size() > 400);
        // Copied after shownSlots() has rebuilt the table and before the marker overwrites it.
        const QStringList english = UiStrings;

        QFile f(kShipped + u'/' + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 with byte-order mark

        for (QString &s : UiStrings)
            s = kUnset;
        Load_Language_File(f.fileName());
        int differing = 0, sentences = 0;
        for (const int slot : shownSet) {
            const QString en = english.at(slot);
            const QString tr = UiStrings.at(slot);
            QVERIFY2(tr != kUnset, qPrintable(QStringLiteral("slot %1 not translated").arg(slot)));
            QVERIFY2(!tr.trimmed().isEmpty() || en.trimmed().isEmpty(), qPrintable(QString::number(slot)));
            if (en.startsWith(u' '))
                QVERIFY2(tr.startsWith(u' '), qPrintable(QStringLiteral("slot %1 lost its leading blank").arg(slot)));
            if (en.endsWith(u' '))
                QVERIFY2(tr.endsWith(u' '), qPrintable(QStringLiteral("slot %1 lost its trailing blank").arg(slot)));
            // Three blanks or more make a sentence; "None Configuration Opened " has exactly
            // three. Shorter texts are not counted, as a name or technical word may rightly read
            // the same in both languages.
            if (en.count(u' ') >= 3) {
                ++sentences;
                differing += tr != en;
            }
        }
        // Every sentence is in the language of the file.
        QCOMPARE(differing, sentences);
        // Nothing outside those slots is set.
        for (int i = 0; i < UiStrings_Count; ++i) {
            if (!shownSet.contains(i))
                QVERIFY2(UiStrings.at(i) == kUnset, qPrintable(QString::number(i)));
        }
    }

    void chosenAtStart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("Italiano question") << "Italiano" << 316 << "Vuoi cambiare la lingua da ";
        QTest::newRow("Italiano error row") << "Italiano" << 2044 << "Errore riga ";
        QTest::newRow("Deutsch question end") << "Deutsch" << 318 << " umstellen?";
        QTest::newRow("Deutsch umlaut") << "Deutsch" << 14 << QString::fromUtf8("Konfigurator schließen");
    }
    void chosenAtStart()
    {
        QFETCH(QString, language);
        QFETCH(int, slot);
        QFETCH(QString, text);
        TestEnv env;
        QVERIFY(QFile::copy(kShipped + u'/' + language + QStringLiteral(".lng"),
                            Language_Dir + u'/' + language + QStringLiteral(".lng")));
        Language_Name = language;
        Select_Language();
        QCOMPARE(Language_Name, language);
        QCOMPARE(S(slot), text);
    }

    void englishFileKeepsBuiltinTexts()
    {
        TestEnv env;
        QVERIFY(QFile::copy(kShipped + QStringLiteral("/English.lng"), Language_Dir + QStringLiteral("/English.lng")));
        Build_UiStrings();
        // Compared as a whole list afterwards, so a single slot worded differently in the English
        // file fails the test.
        const QStringList builtin = UiStrings;
        Language_Name = QStringLiteral("English");
        Select_Language();
        QCOMPARE(Language_Name, QStringLiteral("English"));
        QCOMPARE(UiStrings, builtin);
    }
};

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "test_language_files.moc"
