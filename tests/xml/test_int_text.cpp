// The one integer rule: every accepted and refused form.
#include "core/IntText.h"

#include <QTest>

// Runs kt::textToInt over a table of texts and compares each result with the integer it must give.
// convert_data() fills the rows, and Qt Test calls convert() once per row. A refused text must
// return the caller's fallback, so its row expects that fallback instead of a parsed number.
class TestIntText : public QObject {
    Q_OBJECT
private slots:
    void convert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Must equal the -77 that convert() passes as fallback. No accepted row expects -77, so a
        // refusal can't pass for a parsed value.
        const int fb = -77;
        QTest::newRow("decimal") << "123" << 123;
        QTest::newRow("leading blanks") << "   42" << 42;
        QTest::newRow("leading tab") << "\t7" << 7;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("minus") << "-5" << -5;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("x hex") << "x1f" << 31;
        QTest::newRow("X hex") << "XFF" << 255;
        QTest::newRow("0x hex") << "0x7FF" << 2047;
        QTest::newRow("0X hex") << "0X10" << 16;
        QTest::newRow("negative hex") << "-$10" << -16;
        // Eight hex digits are taken as a 32-bit pattern, so all bits set gives -1, while decimal
        // 2147483648 is refused.
        QTest::newRow("hex all bits") << "$FFFFFFFF" << -1;
        QTest::newRow("max") << "2147483647" << 2147483647;
        QTest::newRow("min") << "-2147483648" << int(-2147483648LL);
        QTest::newRow("overflow") << "2147483648" << fb;
        QTest::newRow("hex too long") << "$100000000" << fb;
        QTest::newRow("empty") << "" << fb;
        QTest::newRow("blanks only") << "   " << fb;
        QTest::newRow("trailing blank") << "12 " << fb;
        QTest::newRow("trailing letter") << "12a" << fb;
        QTest::newRow("sign only") << "-" << fb;
        QTest::newRow("prefix only") << "$" << fb;
        QTest::newRow("0x only") << "0x" << fb;
        QTest::newRow("hex digit in decimal") << "1F" << fb;
        QTest::newRow("decimal point") << "1.5" << fb;
        QTest::newRow("double sign") << "--1" << fb;
    }
    void convert()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(kt::textToInt(text, -77), expected);
    }
};

QTEST_APPLESS_MAIN(TestIntText)
#include "test_int_text.moc"
