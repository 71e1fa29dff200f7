// A table editor's OK when another program changed the file since the
// editor opened it: asked before overwriting (No keeps the editor open and
// the other program's file), nothing asked when the file is as loaded.
#include "TableProjects.h"
#include "can/CanFrameFiles.h"
#include "can/gui/UReceiveCAN.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "editor/RuleGrid.h"

#include <QPushButton>
#include <QtTest>

using kt::test::TestEnv;

class TestEditorFileChanged : public QObject
{
    Q_OBJECT
private slots:
    void okAfterAnotherProgramsSave_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("editorWritten");
        QTest::newRow("unchanged: written without a question") << false << false << false << true;
        QTest::newRow("changed, No: the other program's file stays") << true << false << true << false;
        QTest::newRow("changed, Yes: the editor's table is written") << true << true << true << true;
    }
    void okAfterAnotherProgramsSave()
    {
        QFETCH(bool, changedMeanwhile);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, editorWritten);
        TestEnv env;
        env.openProject();
        // Entry 1 has to be the receive frames, since its bytes are stored under that file name.
        const QByteArray original = kt::test::projectFiles().at(1).bytes;
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, original));
        TFReceiveCAN w;
        // Showing loads the file and takes the digest that OK compares with, so the first write
        // has to come before it and the other program's write after it.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.pages().at(0)->setCell(kt::Rec_Mnemonic, 1, QStringLiteral("from the editor"));

        // Were the pattern missing, replace() would change nothing, the file would stay as loaded
        // and both changed rows would fail for want of a question.
        const QByteArray other = QByteArray(original).replace("Mnemonic=\"a;b\"", "Mnemonic=\"from elsewhere\"");
        if (changedMeanwhile)
            QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, other));
        // Queued before the click, since the question comes up while click() runs; the unchanged
        // row leaves the answer unused.
        env.messages.answers.push_back(answer);
        kt::test::ctl<QPushButton>(&w, "Btn_OK")->click();

        // Only the last message counts. The empty() test has to come first, as back() on an empty
        // container is undefined.
        const bool questioned = !env.messages.entries.empty() &&
                                env.messages.entries.back().kind == kt::RecordingMessages::Entry::Question;
        QCOMPARE(questioned, asked);
        if (asked)
            QCOMPARE(env.messages.entries.back().text,
                     QStringLiteral("The file CAN_Rec_Frames.xml was changed by another program since this editor "
                                    "opened it. Overwrite it with the table shown here?"));
        const QByteArray now = TestEnv::readFile(CAN_Rec_Frames_File);
        QCOMPARE(now.contains("Mnemonic=\"from the editor\""), editorWritten);
        // Writing and closing go together, so one flag gives both expectations.
        QCOMPARE(w.isVisible(), !editorWritten);
        if (!editorWritten)
            QCOMPARE(now, other);
    }
};

// QTEST_MAIN sets up the GUI application that the editor window needs.
QTEST_MAIN(TestEditorFileChanged)
#include "test_editor_file_changed.moc"
