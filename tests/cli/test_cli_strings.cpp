// kt40318-cli strings: the table printed as a valid language file.
#include "common/TestEnv.h"

#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace {
const QString P = QString(QChar(0x00B6));

QString runCli(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<timeout>");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestCliStrings : public QObject {
    Q_OBJECT
private slots:
    void englishTemplate()
    {
        int rc = -1;
        const QString out = runCli({QStringLiteral("strings"), QStringLiteral("--english")}, &rc);
        QCOMPARE(rc, 0);
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), UiStrings_Count);
        QCOMPARE(lines.at(0), QStringLiteral("STR0 =Begin"));
        QCOMPARE(lines.at(9), "STR9 =" + P + "None Configuration Opened " + P);
        QCOMPARE(lines.at(2199), "STR2199 =" + P + " " + P);
    }

    void chosenLanguageWithFallback()
    {
        TestEnv env;
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Italiano.lng", "\xEF\xBB\xBFSTR0 =Inizio\r\nSTR12 =Informazioni\r\n"));
        int rc = -1;
        QString out = runCli({"strings", "--home", env.home.path(), "--language", "Italiano"}, &rc);
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith("STR0 =Inizio\n"));
        QVERIFY(out.contains("\nSTR12 =Informazioni\n"));
        QVERIFY(out.contains("\nSTR13 =Options\n"));

        // The settings' language is used without --language; an unknown one gives English.
        QVERIFY(TestEnv::writeFile(kt::Settings_File(),
                                   "<Conf_Settings><lastlang><language>Nowhere</language></lastlang></Conf_Settings>"));
        out = runCli({"strings", "--home", env.home.path()}, &rc);
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith("STR0 =Begin\n"));
    }

    void usageErrors()
    {
        int rc = 0;
        runCli({QStringLiteral("nonsense")}, &rc);
        QCOMPARE(rc, 2);
        runCli({QStringLiteral("strings"), QStringLiteral("--language")}, &rc);
        QCOMPARE(rc, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliStrings)
#include "test_cli_strings.moc"
