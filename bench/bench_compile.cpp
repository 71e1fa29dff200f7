// Full compile of the configuration image: a project with 512 receive and
// 512 transmit rules, all enabled, and 64 DALI devices, compiled and written
// as the update step does. Printed beside the baseline of reading the same
// four project files and writing the same 34982 bytes of bank files, both
// measured here in the same run. The other readers of the same folder follow
// in a second loop: the update step's compile (with the rule files' checks)
// and save against reading and writing atomically, the records named by
// editor row (replay, Bus window) and the report's content, which write
// nothing, against the compile in memory they include.

#include "bus/Replay.h"
#include "core/UComon.h"
#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"
#include "report/ReportContent.h"
#include "xml/AtomicSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRuns = 200;

// The identifiers run from 0x100 up to 0x2ff over 512 rows, so each is unique and fits the 11-bit
// type given to every row.
std::vector<QStringList> receiveRules()
{
    std::vector<QStringList> rows;
    for (int i = 0; i < kt::kCanRuleRows; ++i) {
        QStringList r{QStringLiteral("Y"), QStringLiteral("0x%1").arg(0x100 + i, 0, 16),
                      QString::fromLatin1(kt::kCanType11), QStringLiteral("8"), QStringLiteral("1000")};
        // Consecutive rules take consecutive blocks of eight positions, rule 2 starting at 16. The
        // modulo wraps them below kCanRecMaxByte, so later rules reuse positions already taken.
        for (int k = 0; k < 8; ++k)
            r << QString::number((i * 8 + k) % kt::kCanRecMaxByte);
        r << QStringLiteral("Receive rule %1").arg(i + 1);
        rows.push_back(r);
    }
    return rows;
}

std::vector<QStringList> transmitRules()
{
    std::vector<QStringList> rows;
    for (int i = 0; i < kt::kCanRuleRows; ++i) {
        // Counting from 0x10000 puts every identifier above 0x7ff, the largest that 11 bits hold,
        // so these rows need the 29-bit type.
        QStringList r{QStringLiteral("Y"), QString::number(0x10000 + i), QString::fromLatin1(kt::kCanType29),
                      QStringLiteral("8"), QStringLiteral("Y"),          QStringLiteral("N"),
                      QStringLiteral("Y"), QStringLiteral("250")};
        // k = 2 and k = 5 become None, which leaves six of the eight cells with a position and
        // mixes used and unused bytes in each rule.
        for (int k = 0; k < 8; ++k)
            r << (k % 3 == 2 ? QStringLiteral("None") : QString::number((i * 8 + k) % kt::kCanSendMaxByte));
        r << QStringLiteral("Transmit rule %1").arg(i + 1);
        rows.push_back(r);
    }
    return rows;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QFile is closed when it goes out of scope, so flushing its buffer falls inside the caller's
// timing.
bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sorts its own copy, so the caller's samples keep their run order. The list must not be empty.
// With an even count the upper of the two middle values is taken: index 100 of 200.
double median(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Build_UiStrings(); // the checks' messages
    QTemporaryDir home;
    kt::setFolders(home.path());
    Project_Name = QStringLiteral("Bench");
    Project_Dir = Projects_Dir + QStringLiteral("/Bench");
    QDir().mkpath(Project_Dir + QStringLiteral("/bin"));
    kt::Set_Files();

    kt::ParGen_Record par;
    par.MTCPs_EN_GAT = true;
    par.DALI_ENABLE_DALI_2 = true;
    kt::DALI_Selection all{};
    all.fill(true);
    const QString setupErrors[] = {
        kt::saveParGen(ParGen_File, par),
        kt::saveDaliAccess(DALI_Access_File, all),
        kt::saveCanRecFrames(receiveRules(), CAN_Rec_Frames_File),
        kt::saveCanSendFrames(transmitRules(), CAN_Send_Frames_File),
    };
    for (const QString &e : setupErrors)
        if (!e.isEmpty()) {
            std::fprintf(stderr, "setup: %s\n", qPrintable(e));
            return 1;
        }
    const QString inputs[] = {ParGen_File, DALI_Access_File, CAN_Rec_Frames_File, CAN_Send_Frames_File};
    qint64 inputBytes = 0;
    for (const QString &p : inputs)
        inputBytes += QFileInfo(p).size();

    // One compile to check the project is what it should be.
    const kt::Compiled_Image first = kt::Compile_Configuration(Project_Dir);
    if (!first.ok() || !kt::Save_Bank_Files(Project_Dir, first).isEmpty()) {
        std::fprintf(stderr, "compile failed: %s\n", qPrintable(first.Error));
        return 1;
    }
    const QByteArray bank1 = first.Image.Bank1_Image.Bytes();
    const QByteArray bank2 = first.Image.Bank2_Image.Bytes();
    if (first.Image.Parameters.u32(kt::pb::CAN_Record_Count) != 1024 || bank1.size() + bank2.size() != 34982) {
        std::fprintf(stderr, "unexpected image\n");
        return 1;
    }
    const QString bin = Project_Dir + QStringLiteral("/bin/");
    const QString base1 = bin + QStringLiteral("base1.bin");
    const QString base2 = bin + QStringLiteral("base2.bin");

    std::vector<qint64> compile, inMemory, atomicBase, plainBase;
    QElapsedTimer t;
    qint64 sink = 0;
    const auto compileInMemory = [&](std::vector<qint64> &times) {
        t.start();
        sink += kt::Compile_Configuration(Project_Dir).ok();
        times.push_back(t.nsecsElapsed());
    };
    // The baseline: the four files read, the bank files' bytes written atomically.
    const auto readAndWriteAtomic = [&](std::vector<qint64> &times) {
        t.start();
        for (const QString &p : inputs)
            sink += readAll(p).size();
        const bool ok = kt::saveFileAtomic(base1, bank1).isEmpty() && kt::saveFileAtomic(base2, bank2).isEmpty();
        times.push_back(t.nsecsElapsed());
        return ok;
    };
    // Interleaved, so that every figure sees the same state of the machine.
    for (int run = 0; run < kRuns; ++run) {
        t.start();
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        const bool ok = compiled.ok() && kt::Save_Bank_Files(Project_Dir, compiled).isEmpty();
        compile.push_back(t.nsecsElapsed());
        if (!ok)
            return 1;

        compileInMemory(inMemory);
        const bool a = readAndWriteAtomic(atomicBase);

        t.start();
        for (const QString &p : inputs)
            sink += readAll(p).size();
        const bool b = writePlain(base1, bank1) && writePlain(base2, bank2);
        plainBase.push_back(t.nsecsElapsed());
        if (!a || !b)
            return 1;
    }

    // The other readers in a loop of their own, with the figures they are
    // compared with measured again beside them: their heavier work would
    // change what the first loop's baselines meet.
    std::vector<qint64> update, records, report, inMemory2, atomicBase2;
    for (int run = 0; run < kRuns; ++run) {
        t.start();
        const kt::Compiled_Image forUpdate = kt::compileForUpdate(Project_Dir);
        const bool u = forUpdate.ok() && kt::Save_Bank_Files(Project_Dir, forUpdate).isEmpty();
        update.push_back(t.nsecsElapsed());

        t.start();
        std::vector<kt::bus::TwinRecord> named;
        const bool n = kt::bus::projectRecords(Project_Dir, named).isEmpty() && named.size() == 1024;
        records.push_back(t.nsecsElapsed());

        t.start();
        kt::ReportContent content;
        const bool r = kt::buildReportContent(Project_Dir, Project_Name, content).isEmpty() && content.compile.ok;
        report.push_back(t.nsecsElapsed());

        compileInMemory(inMemory2);
        const bool a = readAndWriteAtomic(atomicBase2);
        if (!u || !n || !r || !a) {
            std::fprintf(stderr, "a reader of the project failed\n");
            return 1;
        }
    }

    const double c = median(compile);
    const double a = median(atomicBase);
    const double p = median(plainBase);
    std::printf("compile of 1024 rules and 64 DALI devices (%lld input bytes, %d runs, median)\n",
                static_cast<long long>(inputBytes), kRuns);
    std::printf("  compile + save bank files        %8.3f ms\n", c);
    std::printf("    of which compile in memory       %8.3f ms\n", median(inMemory));
    std::printf("  baseline read + atomic write     %8.3f ms   ratio %.2f (goal <= 3)\n", a, c / a);
    std::printf("  baseline read + plain write      %8.3f ms   ratio %.2f\n", p, c / p);
    const double u = median(update), n = median(records), r = median(report), m = median(inMemory2),
                 a2 = median(atomicBase2);
    std::printf("other readers of the same folder, with their baselines measured again beside them\n");
    std::printf("  update compile + save bank files %8.3f ms   ratio %.2f to read + atomic write (%.3f ms)\n", u,
                u / a2, a2);
    std::printf("  records named by editor row      %8.3f ms   ratio %.2f to the compile in memory (%.3f ms)\n", n,
                n / m, m);
    std::printf("  report content                   %8.3f ms   ratio %.2f to the compile in memory\n", r, r / m);
    return sink > 0 ? 0 : 1;
}
