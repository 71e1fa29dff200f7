// The main window's comparison: the status beside the project name against
// the banks last written, and "Compare with…" listing the differences in a
// window of its own. Expected texts written by hand.
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "image/USaveBincc.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// Builds a project on disk together with the banks of its last write, then changes the project
// files and checks what the main window says about the difference. writtenProject() compiles and
// stores the banks first, and each test edits the XML files afterwards, so the stored banks keep
// the earlier state. The windows are created last, because they take the project and its status
// from the files as they then are. The folder dialog is answered in advance through
// kt::setNextFile.
const QByteArray kRow1 = "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" "
                         "Byte1=\"0\" Mnemonic=\"hall\"/>";
const QByteArray kRow2 = "<row Enable=\"Y\" COBID=\"0x182\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" "
                         "Byte1=\"1\" Mnemonic=\"roof\"/>";
// The status text takes its address and day from this record. The checksums are empty, so the
// tests do not depend on them.
const QByteArray kRecord = "<Updates><Update UTC=\"2026-12-10T08:15:02Z\" IP=\"10.1.2.50\" Option=\"2\" "
                           "Read_Back=\"Y\" Bank1_SHA256=\"\" Bank2_SHA256=\"\" Firmware=\"\" Version=\"1\"/>"
                           "</Updates>";

QByteArray receiveFile(const QByteArray &rows)
{
    return "<Receive_Frames>" + rows + "</Receive_Frames>";
}

// Only the last part of the address is given, so going from "10" to "11" counts as one parameter.
QByteArray parGen(const char *ip4)
{
    return QByteArray("<Par_Gen><MTCPs_IP4>") + ip4 + "</MTCPs_IP4></Par_Gen>";
}

// A project "Plant" whose banks, as they were then, were written to a device.
QString writtenProject()
{
    // Failures are reported by an empty path, since QVERIFY returns without a value and cannot be
    // used in a function that returns one. Callers have to check the result before using it.
    const QString dir = Projects_Dir + "/Plant";
    QDir().mkpath(dir + "/bin/last-written");
    if (!TestEnv::writeFile(dir + "/ParGen.xml", parGen("10")) ||
        !TestEnv::writeFile(dir + "/CAN_Rec_Frames.xml", receiveFile(kRow1)) ||
        !TestEnv::writeFile(dir + "/bin/updates.xml", kRecord) ||
        !TestEnv::writeFile(kt::settingsFile(),
                            "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"))
        return {};
    // The banks are compiled from the files just written, with kRow1 as the only rule. They must
    // be made before a test changes those files, or there would be no difference to find.
    kt::Compile_Input input;
    auto image = std::make_unique<kt::Configuration_Image>();
    if (!kt::readCompileInput(dir, input).isEmpty() || !kt::compileImage(input, *image).isEmpty() ||
        !kt::writeBankFiles(dir + "/bin/last-written", image->Bank1_Image.Bytes(), image->Bank2_Image.Bytes())
             .isEmpty())
        return {};
    return dir;
}

} // namespace

class TestCompareWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // A failed check leaves the test function early, so the windows and the prepared dialog
        // answers are cleared here, where it happens after a failure too.
        kt::destroyWindows();
        kt::clearNextFiles();
    }

    void statusBesideTheProjectName_data()
    {
        QTest::addColumn<QByteArray>("receive");
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("status");
        QTest::newRow("unchanged") << receiveFile(kRow1) << parGen("10") << true
                                   << QStringLiteral("Written to 10.1.2.50 on 2026-12-10 \u2014 unchanged since");
        // kRow2 is added to the stored kRow1 and the address part goes from 10 to 11, which gives
        // 1 rule and 1 parameter.
        QTest::newRow("a rule and a parameter changed")
            << receiveFile(kRow1 + kRow2) << parGen("11") << true
            << QStringLiteral("Written to 10.1.2.50 on 2026-12-10 \u2014 changed since (1 rule, 1 parameter)");
        // Here the bank files exist but the update record is removed, and the label must stay
        // empty.
        QTest::newRow("never written") << receiveFile(kRow1) << parGen("10") << false << QString();
    }

    void statusBesideTheProjectName()
    {
        QFETCH(QByteArray, receive);
        QFETCH(QByteArray, parameters);
        QFETCH(bool, record);
        QFETCH(QString, status);
        TestEnv env;
        const QString dir = writtenProject();
        QVERIFY(!dir.isEmpty());
        // Both files are rewritten even in the unchanged row, so "unchanged since" has to rest on
        // content and not on file times.
        QVERIFY(TestEnv::writeFile(dir + "/CAN_Rec_Frames.xml", receive));
        QVERIFY(TestEnv::writeFile(dir + "/ParGen.xml", parameters));
        if (!record)
            QVERIFY(QFile::remove(dir + "/bin/updates.xml"));
        // The settings written by writtenProject() name Plant as the last project, which is how it
        // gets opened here.
        kt::createWindows(env.home.path());
        auto *state = ctl<QLabel>(kt::windows().main(), "L_Update_State");
        QCOMPARE(state->text(), status);
        QCOMPARE(state->geometry(), QRect(436, 70, 250, 36));
    }

    void compareWithAFolder()
    {
        TestEnv env;
        const QString dir = writtenProject();
        QVERIFY(!dir.isEmpty());
        // The new rule 0x182 goes first and pushes 0x181 from record 1 to record 2. Only the
        // addition may be listed, not a move of 0x181.
        QVERIFY(TestEnv::writeFile(dir + "/CAN_Rec_Frames.xml", receiveFile(kRow2 + kRow1)));
        kt::createWindows(env.home.path());
        auto *button = ctl<QToolButton>(kt::windows().main(), "Btn_Compare");
        QCOMPARE(button->text(), QStringLiteral("Compare with\u2026"));
        QCOMPARE(button->geometry(), QRect(80, 440, 170, 36));

        // The answer must be set before the click, because the click opens the folder dialog at
        // once.
        kt::setNextFile(dir + "/bin/last-written");
        QTest::mouseClick(button, Qt::LeftButton);
        // mouseClick returns only after the button's handler has finished, so the listing must be
        // open without blocking for the test to reach it.
        auto *listing = kt::windows().main()->findChild<QDialog *>("FCompare");
        QVERIFY(listing);
        QCOMPARE(listing->windowTitle(), QStringLiteral("Comparison"));
        QCOMPARE(ctl<QPlainTextEdit>(listing, "M_Differences")->toPlainText(),
                 QStringLiteral("receive rule 0x182 (11-bit): added (record 1)\n\n1 rule"));
        QVERIFY(env.messages.entries.empty());
        QTest::mouseClick(ctl<QPushButton>(listing, "Btn_Close"), Qt::LeftButton);
        QVERIFY(!listing->isVisible());

        // Cancel in the folder dialog: nothing opens.
        kt::setNextFile(QString());
        QTest::mouseClick(button, Qt::LeftButton);
        // After its Close button the earlier listing may be destroyed or just hidden; both count
        // as nothing open.
        QVERIFY(!kt::windows().main()->findChild<QDialog *>("FCompare") ||
                !kt::windows().main()->findChild<QDialog *>("FCompare")->isVisible());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestCompareWindow)
#include "test_compare_window.moc"
