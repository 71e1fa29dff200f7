// The update step of the main window: the bank files are compiled and
// written first, and the update dialog opens only when both are written.
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/Controls.h"
#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "image/BankBytes.h"
#include "update/gui/UBoot.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using kt::test::ctl;
using kt::test::TestEnv;

class TestUpdateStep : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this after every data row, also after a failed check, so createWindows() in the
    // next row does not meet windows left over from this one.
    void cleanup() { kt::destroyWindows(); }

    // Each row: how the project is spoilt ("" for not at all) and a text the
    // error message must contain.
    void updateDevice_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("message");
        QTest::newRow("good project") << QString() << QString();
        QTest::newRow("rule file not XML") << QStringLiteral("xml") << QStringLiteral("CAN_Send_Frames.xml");
        QTest::newRow("too many rules") << QStringLiteral("rules") << QStringLiteral("1024");
        QTest::newRow("bin folder missing") << QStringLiteral("bin") << QStringLiteral("bank1.bin");
        QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("bank2.bin");
    }

    void updateDevice()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        TestEnv env;
        kt::createWindows(env.home.path());
        const QString dir = env.openProject();
        // Device 1 is the one entry set here. The good row expects bank 2 to differ from
        // defaultBank2() in two bytes.
        QVERIFY(
            TestEnv::writeFile(DALI_Access_File, "<DALI_Access><DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1></DALI_Access>"));
        const QString bank1 = dir + QStringLiteral("/bin/bank1.bin");
        const QString bank2 = dir + QStringLiteral("/bin/bank2.bin");
        // The old texts are markers: a refused update has to leave both files exactly so, and a
        // successful one has to replace both.
        QVERIFY(TestEnv::writeFile(bank1, "old bank 1"));
        QVERIFY(TestEnv::writeFile(bank2, "old bank 2"));
        if (spoil == QLatin1String("xml")) {
            // The row element is never closed, so the parser meets the wrong end tag.
            QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, "<Transmit_Frames><row></Transmit_Frames>"));
        } else if (spoil == QLatin1String("rules")) {
            QByteArray rows;
            // 0 to 1024 makes 1025 rows, one more than the 1024 named in the expected message.
            for (int i = 0; i < 1025; ++i)
                rows += "<row COBID=\"" + QByteArray::number(i) + "\"/>";
            QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile(rows)));
        } else if (spoil == QLatin1String("bin")) {
            QVERIFY(QDir(dir + QStringLiteral("/bin")).removeRecursively());
        }

        // Closes the update dialog as soon as it is the open modal window.
        int opened = 0;
        int formType = -1;
        QTimer closer;
        closer.setInterval(20);
        // A modal dialog runs its own event loop and holds up click() until it closes, so only a
        // timer firing inside that loop can end it. The form type is read while the dialog is
        // still open.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() == kt::windows().boot()) {
                ++opened;
                formType = kt::windows().boot()->formType();
                kt::windows().boot()->reject();
            }
        });
        closer.start();
        // Starting from 0 proves that the 1 compared below was set by the click.
        kt::windows().boot()->setFormType(0);
        {
            std::unique_ptr<kt::test::DiskFull> full;
            // The pointer lives outside the if so that the limit lasts through the click, and the
            // enclosing block ends it before the files are read back.
            if (spoil == QLatin1String("full"))
                full = std::make_unique<kt::test::DiskFull>(4096);
            ctl<QToolButton>(kt::windows().main(), "Btn_CreateBin")->click();
        }
        closer.stop();

        if (spoil.isEmpty()) {
            QVERIFY(env.messages.entries.empty());
            QCOMPARE(opened, 1);
            QCOMPARE(formType, 1);
            QCOMPARE(TestEnv::readFile(bank1), kt::test::defaultBlock());
            QByteArray expected2 = kt::test::defaultBank2();
            // The offset is 32768 + 4 + 2 = 32774. Two bytes replace two, so the length of the
            // bank stays the same.
            expected2.replace(32768 + 4 + 2, 2, kt::test::hex("00 80"));
            QCOMPARE(TestEnv::readFile(bank2), expected2);
            return;
        }
        QCOMPARE(opened, 0);
        // One failure gives one message, even where both banks are affected.
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Error);
        QVERIFY2(env.messages.last().contains(message), qPrintable(env.messages.last()));
        // In the bin row the old banks were removed together with their folder. In the disk full
        // row the message names bank2.bin, yet bank 1 must be old as well: neither file is
        // replaced unless both can be.
        if (spoil != QLatin1String("bin")) {
            QCOMPARE(TestEnv::readFile(bank1), QByteArray("old bank 1"));
            QCOMPARE(TestEnv::readFile(bank2), QByteArray("old bank 2"));
        }
    }
};

QTEST_MAIN(TestUpdateStep)
#include "test_update_step.moc"
