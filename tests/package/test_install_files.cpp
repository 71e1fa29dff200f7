// The files an installation carries, checked without installing: the one
// version of both programs, --help of both, the man pages naming every
// command and option the programs offer, the desktop id taken from the
// maker's web host, the desktop entry and metainfo passing their validators,
// and the icons at their sizes.
#include "core/ProductProfile.h"

#include "KtBuildInfo.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace
{

// The exit code stays -1 when a program did not start, crashed or ran too long, which matches none
// of the codes the tests expect.
struct Run {
    int exitCode = -1;
    QString out;
};

// Runs a built program without any display.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these gone, the graphical program can answer --version and --help only if it does so
    // without needing a screen.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KT_BIN_DIR "/") + program, args);
    Run r;
    // Covers a failed start, a crash and a hang of more than 30 seconds alike. The caller sees
    // only exit code -1 and an empty output.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // Standard output alone is kept, so a text printed to standard error does not count as an
    // answer.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

QString readText(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty text, on which the startsWith and contains
    // checks of the callers fail.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A troff name as the man page writes it: every "-" escaped.
QString troff(QString name)
{
    // The name is taken by value and changed in place: "--home" becomes "\-\-home".
    return name.replace(u'-', QStringLiteral("\\-"));
}

} // namespace

// Compares what the built programs print with the generated pages, the desktop files and the
// product profile. The build passes the folders, the version and the id as macros, and string
// literals are joined with them at compile time.
class TestInstallFiles : public QObject
{
    Q_OBJECT
private slots:
    void oneVersion()
    {
        // One digit, a dot and three digits, such as 1.000. The anchors refuse anything before or
        // after.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\.\\d{3}$")).match(QStringLiteral(KT_VERSION)).hasMatch(),
                 KT_VERSION);
        QCOMPARE(kt::profile().swVersion, QStringLiteral(KT_VERSION));
        const Run cli = run(QStringLiteral("kt40318-cli"), {QStringLiteral("--version")});
        QCOMPARE(cli.exitCode, 0);
        // The whole output is compared, line end included, so an extra line of any kind fails.
        QCOMPARE(cli.out, QStringLiteral("kt40318-cli " KT_VERSION "\n"));
        const Run gui = run(QStringLiteral("KT40318"), {QStringLiteral("--version")});
        QCOMPARE(gui.exitCode, 0);
        QCOMPARE(gui.out, QStringLiteral("KT40318 " KT_VERSION "\n"));
        for (const char *page : {"kt40318.1", "kt40318-cli.1"})
            QVERIFY2(
                readText(QStringLiteral(KT_GENERATED_DIR "/") + QLatin1String(page)).startsWith(QStringLiteral(".TH ")),
                page);
        QVERIFY(readText(QStringLiteral(KT_GENERATED_DIR "/kt40318.1"))
                    .contains(QStringLiteral("\"KT40318 " KT_VERSION "\"")));
    }

    void cliManPageListsEveryCommand()
    {
        const Run help = run(QStringLiteral("kt40318-cli"), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Commands are the indented lines of the listing, name first.
        QStringList commands;
        // Two blanks and a lower case letter start a command line. Option lines have a dash there
        // and do not match, and MultilineOption lets ^ match at each line start.
        const QRegularExpression line(QStringLiteral("^  ([a-z][a-z0-9-]*)\\b"), QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(help.out); it.hasNext();)
            commands << it.next().captured(1);
        // Guards the loop below: if the layout of the help changed and nothing matched, the loop
        // would pass without checking anything.
        QVERIFY2(commands.size() >= 6, qPrintable(help.out));
        QVERIFY(commands.contains(QStringLiteral("check")));
        const QString page = readText(QStringLiteral(KT_GENERATED_DIR "/kt40318-cli.1"));
        // The name must be followed by a blank or a line end, or a longer command starting with
        // the same letters would count for it.
        for (const QString &c : commands)
            QVERIFY2(page.contains(QStringLiteral("\n.B ") + troff(c) + u' ') ||
                         page.contains(QStringLiteral("\n.B ") + troff(c) + u'\n'),
                     qPrintable(c));
        for (const QString &opt : {QStringLiteral("--help"), QStringLiteral("--version")})
            QVERIFY2(page.contains(troff(opt)), qPrintable(opt));
        // A command that is not there is not listed either.
        QVERIFY(run(QStringLiteral("kt40318-cli"), {QStringLiteral("nosuch")}).exitCode == 2);
    }

    void programManPageListsEveryOption()
    {
        const Run help = run(QStringLiteral("KT40318"), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QStringList options;
        // Takes short and long forms, and "?" as a first character so that "-?" is found too.
        const QRegularExpression opt(QStringLiteral("(--?[a-z?][a-z-]*)"));
        for (const QString &l : help.out.split(u'\n')) {
            if (!l.startsWith(QStringLiteral("  -")))
                continue;
            // The line starts with two blanks, so field 0 is empty and field 1 is the option
            // column: "  -h, --help  Text" gives "-h, --help". Dashes in the description are thus
            // not taken for options.
            for (auto it = opt.globalMatch(l.section(QStringLiteral("  "), 1, 1)); it.hasNext();)
                options << it.next().captured(1);
        }
        // Shows that the parsing found something, as an empty list would pass the loop below.
        QVERIFY2(options.contains(QStringLiteral("--home")), qPrintable(help.out));
        QVERIFY(options.contains(QStringLiteral("--version")));
        const QString page = readText(QStringLiteral(KT_GENERATED_DIR "/kt40318.1"));
        for (const QString &o : options)
            QVERIFY2(page.contains(troff(o)), qPrintable(o));
    }

    void desktopIdFromTheWebHost()
    {
        // www.zantortec.com -> com.zantortec, then the product.
        QStringList parts = kt::profile().webHost.split(u'.');
        // Only a leading "www" is dropped; a host without it is used whole.
        if (parts.first() == u"www")
            parts.removeFirst();
        // The order is turned round because application ids start with the top level domain.
        std::reverse(parts.begin(), parts.end());
        QCOMPARE(QStringLiteral(KT_APP_ID), parts.join(u'.') + u'.' + kt::profile().swCode);

        // A desktop entry has the group and key layout of an INI file, so QSettings can read it.
        QSettings desktop(QStringLiteral(KT_SOURCE_DIR "/resources/desktop/" KT_APP_ID ".desktop"),
                          QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral(KT_APP_ID));
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("KT40318"));
        const QString meta = readText(QStringLiteral(KT_GENERATED_DIR "/" KT_APP_ID ".metainfo.xml"));
        QVERIFY(meta.contains(QStringLiteral("<id>" KT_APP_ID "</id>")));
        QVERIFY(meta.contains(QStringLiteral("<launchable type=\"desktop-id\">" KT_APP_ID ".desktop</launchable>")));
        // The tag is left open in the text searched for, since a date or other attributes may
        // follow the version.
        QVERIFY(meta.contains(QStringLiteral("<release version=\"" KT_VERSION "\"")));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry") << "desktop-file-validate"
                                       << QStringList{
                                              QStringLiteral(KT_SOURCE_DIR "/resources/desktop/" KT_APP_ID ".desktop")};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 QStringLiteral(KT_GENERATED_DIR "/" KT_APP_ID ".metainfo.xml")};
    }
    void validators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const QString exe = QStandardPaths::findExecutable(tool);
        // A machine without the tool skips the row instead of failing it.
        if (exe.isEmpty())
            QSKIP("validator not installed (scripts/setup.sh installs it)");
        QProcess p;
        // Both channels are joined so that the failure text shows the tool's complaints whichever
        // way they are printed.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, args);
        QVERIFY(p.waitForFinished(60000));
        // The exit status comes first because the exit code means nothing after a crash.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
    }

    void icons()
    {
        for (int size : {48, 256}) {
            QImage img(QStringLiteral(KT_SOURCE_DIR "/resources/desktop/icon-%1.png").arg(size));
            // An image that could not be loaded has size 0 x 0 and fails here, so no separate load
            // check is needed.
            QCOMPARE(img.size(), QSize(size, size));
            QVERIFY(img.hasAlphaChannel());
        }
        QVERIFY(readText(QStringLiteral(KT_SOURCE_DIR "/resources/desktop/icon.svg")).contains(QStringLiteral("<svg")));
    }
};

QTEST_MAIN(TestInstallFiles)
#include "test_install_files.moc"
