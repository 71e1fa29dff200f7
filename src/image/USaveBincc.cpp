#include "image/USaveBincc.h"

#include "core/IntText.h"
#include "can/CanFrameFiles.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kt
{

// ---------------------------------------------------------------------------
// Little-endian access to the block.

quint16 Parameter_Block::u16(int offset) const
{
    return quint16(bytes[size_t(offset)] | (bytes[size_t(offset) + 1] << 8));
}

quint32 Parameter_Block::u32(int offset) const
{
    return quint32(bytes[size_t(offset)]) | (quint32(bytes[size_t(offset) + 1]) << 8) |
           (quint32(bytes[size_t(offset) + 2]) << 16) | (quint32(bytes[size_t(offset) + 3]) << 24);
}

void Parameter_Block::setU16(int offset, quint16 v)
{
    bytes[size_t(offset)] = quint8(v);
    bytes[size_t(offset) + 1] = quint8(v >> 8);
}

void Parameter_Block::setU32(int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[size_t(offset + i)] = quint8(v >> (8 * i));
}

quint32 Parameter_Block::Sum() const
{
    quint32 sum = 0;
    for (int i = 0; i < pb::Block_Checksum; ++i)
        sum += bytes[size_t(i)];
    return sum;
}

namespace
{

void putU16(quint8 *p, quint16 v)
{
    p[0] = quint8(v);
    p[1] = quint8(v >> 8);
}

void putU32(quint8 *p, quint32 v)
{
    p[0] = quint8(v);
    p[1] = quint8(v >> 8);
    p[2] = quint8(v >> 16);
    p[3] = quint8(v >> 24);
}

quint16 getU16(const quint8 *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 getU32(const quint8 *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

bool CAN_Record::isCleared() const
{
    return *this == CAN_Record{};
}

CAN_Record CAN_Record::fromBytes(const quint8 *p)
{
    CAN_Record r;
    r.COB_ID = getU32(p);
    r.Time = getU32(p + 4);
    r.Time_Out = getU32(p + 8);
    r.Reserved_1 = p[12];
    r.Frame_Flags = p[13];
    r.Data_Length = p[14];
    r.Reserved_2 = p[15];
    for (int k = 0; k < 8; ++k)
        r.Positions[size_t(k)] = getU16(p + 16 + 2 * k);
    return r;
}

// ---------------------------------------------------------------------------
// Parameter block and DALI table.

void Set_Default_Parameters(Parameter_Block &block)
{
    block.bytes.fill(0);
    // Values the project files set, at their defaults for a project without
    // ParGen.xml.
    block.setU32(pb::CAN_Baud_Rate, 125000);
    const quint8 ip[4] = {192, 168, 2, 205};
    const quint8 mask[4] = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        block.setU8(pb::Device_IP + i, ip[i]);
        block.setU8(pb::Device_Subnet_Mask + i, mask[i]);
        block.setU8(pb::Device_Gateway + i, 255);
    }
    block.setU16(pb::DALI_Console_Port, 10001);

    // Fixed values of the image format that nothing in this product changes.
    block.setU32(0x004, 125000);
    block.setU32(0x00C, 9600);
    block.setU16(0x010, 8);
    block.setU16(0x034, 10000);
    block.setU16(0x036, 10001);
    block.setU32(0x194, 38400);
    block.setU8(0x1AF, 1);
    for (int i = 0; i < 8; ++i)
        block.setU8(0x1B4 + i, 8);
    block.setU16(0x1CC, 3671);
    block.setU16(0x1D4, 50000);
    block.setU16(0x1D6, 50001);
    block.setU16(0x1D8, 50002);
    block.setU16(0x1DE, 512);
    block.setU32(0x768, 6000);
    block.setU32(0x76C, 100);
    // CAN_Record_Count, both table addresses, DALI_Options and the checksum
    // stay 0 here; the reads and the append fill them.
}

void Read_Parameters(Parameter_Block &block, const ParGen_Compile_Values *values)
{
    // The table addresses belong to the image layout, not to the project:
    // set on every compile, with or without ParGen.xml.
    block.setU32(pb::CAN_Table_Address, kCanTableAddress);
    block.setU32(pb::DALI_Table_Address, kDaliTableAddress);
    if (!values)
        return;
    for (int i = 0; i < 4; ++i) {
        block.setU8(pb::Device_IP + i, quint8(values->IP[size_t(i)]));
        block.setU8(pb::Device_Subnet_Mask + i, quint8(values->Subnet[size_t(i)]));
        block.setU8(pb::Device_Gateway + i, quint8(values->Gateway[size_t(i)]));
    }
    block.setU32(pb::CAN_Baud_Rate, values->CAN_Baud_Rate);
    block.setU16(pb::DALI_Console_Port, quint16(values->DALI_Console_Port));
    quint32 options = block.u32(pb::DALI_Options);
    if (values->DALI_Disable_Scan)
        options |= kDaliOptionNoScan;
    if (values->DALI_Enable_DALI_2)
        options |= kDaliOptionDali2;
    block.setU32(pb::DALI_Options, options);
}

void Clear_DALI_Table(DALI_Table &table)
{
    table.Reserved = 0;
    table.Entries.fill(0);
}

void Read_DALI_Access(Parameter_Block &block, DALI_Table &table,
                      const std::array<DALI_Device_Read, kDaliDevices> *devices)
{
    block.setU32(pb::DALI_Reserved_1, 0);
    block.setU32(pb::DALI_Reserved_2, 0);
    if (!devices)
        return;
    for (int n = 0; n < kDaliDevices; ++n) {
        const DALI_Device_Read &d = (*devices)[size_t(n)];
        quint16 &e = table.Entries[size_t(n)];
        if (d.used)
            e |= kDaliEntryUsed;
        if (d.startBreak)
            e |= kDaliEntryStartBreak;
        if (d.minMaxValue)
            e |= kDaliEntryMinMax;
        if (d.recall == DALI_Recall::MinMax)
            e |= kDaliEntryRecallMinMax;
        else if (d.recall == DALI_Recall::OldValue)
            e |= kDaliEntryRecallOld;
    }
}

// ---------------------------------------------------------------------------
// CAN table.

void Clear_CAN_Table(CAN_Table &table)
{
    table.fill(CAN_Record{});
}

namespace
{

CAN_Record Common_Record(const CAN_Rule &rule)
{
    CAN_Record r;
    r.COB_ID = rule.COB_ID;
    if (rule.Extended)
        r.COB_ID |= kCobIdExtended;
    r.Data_Length = rule.Data_Length;
    // Bytes beyond the frame's length carry no position, whatever the row says.
    for (int k = 0; k < 8; ++k)
        r.Positions[size_t(k)] = (k + 1 > rule.Data_Length) ? kPositionUnused : rule.Positions[size_t(k)];
    return r;
}

qsizetype Enabled_Count(const std::vector<CAN_Rule> &rules)
{
    return std::count_if(rules.begin(), rules.end(), [](const CAN_Rule &r) { return r.Enabled; });
}

} // namespace

CAN_Record receiveRecord(const CAN_Rule &rule)
{
    CAN_Record r = Common_Record(rule);
    r.Time_Out = rule.Time;
    return r;
}

CAN_Record transmitRecord(const CAN_Rule &rule)
{
    CAN_Record r = Common_Record(rule);
    r.Time = rule.Time;
    r.Frame_Flags = kFrameTransmit;
    if (rule.OnChange)
        r.Frame_Flags |= kFrameOnChange;
    if (rule.OnCMD)
        r.Frame_Flags |= kFrameOnCmd;
    if (rule.OnTimer)
        r.Frame_Flags |= kFrameOnTimer;
    return r;
}

QString Read_CAN_Frames(Parameter_Block &block, CAN_Table &table, const std::vector<CAN_Rule> &receive,
                        const std::vector<CAN_Rule> &transmit)
{
    // Checked before anything is written: the table has a fixed size in the
    // device and a record beyond it would land on the DALI table.
    const qsizetype rx = Enabled_Count(receive);
    const qsizetype tx = Enabled_Count(transmit);
    if (rx + tx > kCanTableRecords)
        return QStringLiteral("The project has %1 enabled CAN rules (%2 receive, %3 transmit), but the device's "
                              "CAN table holds at most %4. Disable or delete rules and start the update again. "
                              "No bank file was written.")
            .arg(rx + tx)
            .arg(rx)
            .arg(tx)
            .arg(kCanTableRecords);
    int count = 0;
    for (const CAN_Rule &rule : receive)
        if (rule.Enabled)
            table[size_t(count++)] = receiveRecord(rule);
    for (const CAN_Rule &rule : transmit)
        if (rule.Enabled)
            table[size_t(count++)] = transmitRecord(rule);
    block.setU32(pb::CAN_Record_Count, quint32(count));
    return {};
}

// ---------------------------------------------------------------------------
// Serialising.

int Append_Parameter_Block(Parameter_Block &block, int position, Bank_Image &image)
{
    Q_ASSERT(position + kParameterBlockSize <= int(image.Buffer.size()));
    // After every read, so the sum covers the record count too.
    block.setU32(pb::Block_Checksum, block.Sum());
    std::copy(block.bytes.begin(), block.bytes.end(), image.Buffer.begin() + position);
    return position + kParameterBlockSize;
}

int Append_CAN_Table(const CAN_Table &table, int position, Bank_Image &image)
{
    Q_ASSERT(position + kCanTableSize <= int(image.Buffer.size()));
    quint8 *p = image.Buffer.data() + position;
    for (const CAN_Record &r : table) {
        putU32(p, r.COB_ID);
        putU32(p + 4, r.Time);
        putU32(p + 8, r.Time_Out);
        p[12] = r.Reserved_1;
        p[13] = r.Frame_Flags;
        p[14] = r.Data_Length;
        p[15] = r.Reserved_2;
        for (int k = 0; k < 8; ++k)
            putU16(p + 16 + 2 * k, r.Positions[size_t(k)]);
        p += kCanRecordSize;
    }
    return position + kCanTableSize;
}

int Append_DALI_Table(const DALI_Table &table, int position, Bank_Image &image)
{
    Q_ASSERT(position + kDaliTableSize <= int(image.Buffer.size()));
    quint8 *p = image.Buffer.data() + position;
    putU32(p, table.Reserved);
    for (int i = 0; i < kDaliTableEntries; ++i)
        putU16(p + 4 + 2 * i, table.Entries[size_t(i)]);
    return position + kDaliTableSize;
}

QString compileImage(const Compile_Input &input, Configuration_Image &out)
{
    // Defaults and clears first: the reads change only what the files hold.
    Set_Default_Parameters(out.Parameters);
    Clear_DALI_Table(out.DALI);
    Clear_CAN_Table(out.CAN);
    Read_Parameters(out.Parameters, input.Parameters ? &*input.Parameters : nullptr);
    Read_DALI_Access(out.Parameters, out.DALI, input.DALI ? &*input.DALI : nullptr);
    const QString err = Read_CAN_Frames(out.Parameters, out.CAN, input.Receive, input.Transmit);
    if (!err.isEmpty())
        return err;
    out.Bank1_Image.Length = 0;
    out.Bank2_Image.Length = 0;
    out.Bank1_Image.Length = Append_Parameter_Block(out.Parameters, 0, out.Bank1_Image);
    out.Bank2_Image.Length = Append_CAN_Table(out.CAN, 0, out.Bank2_Image);
    out.Bank2_Image.Length = Append_DALI_Table(out.DALI, out.Bank2_Image.Length, out.Bank2_Image);
    return {};
}

// ---------------------------------------------------------------------------
// Reading the project files.

QString Project_File_In(const QString &projectDir, const char *name)
{
    return (projectDir.endsWith(u'/') ? projectDir : projectDir + u'/') + QLatin1String(name);
}

namespace
{

// Enable is "Y", or the row has no Enable attribute.
bool Rule_Enabled(const CanAttr &a)
{
    return !a.present || a.text == QLatin1String("Y");
}

bool Is_Y(const CanAttr &a)
{
    return a.present && a.text == QLatin1String("Y");
}

// Fields every rule has, each converted on its own.
template <typename Row> CAN_Rule Common_Rule(const Row &row)
{
    CAN_Rule r;
    r.Enabled = Rule_Enabled(row.Enable);
    if (row.COBID.present)
        r.COB_ID = quint32(textToInt(row.COBID.text, 0));
    r.Extended = row.CAN_Type.present && row.CAN_Type.text.trimmed() == QLatin1String(kCanType29);
    if (row.Dim.present)
        r.Data_Length = quint8(textToInt(row.Dim.text, 8));
    for (int k = 0; k < 8; ++k) {
        const CanAttr &b = row.Byte[size_t(k)];
        if (b.present)
            if (const auto v = parseInt(b.text))
                r.Positions[size_t(k)] = quint16(*v);
    }
    return r;
}

// The four files read; with `which` Compiled, the rules leave out what the
// compile never reads (their Mnemonic), so the reading serves the compile
// alone and never a check or the report.
Compile_Files readFilesFor(const QString &projectDir, CanRuleAttributes which)
{
    Compile_Files files;
    files.Folder = projectDir;
    Compile_Input &out = files.Input;
    const auto fileIn = [&projectDir](const char *name) { return Project_File_In(projectDir, name); };

    files.Parameters = readParGenForCompile(fileIn("ParGen.xml"));
    const ParGen_Compile_Read &par = files.Parameters;
    if (!par.error.isEmpty()) {
        files.Error = par.error;
        return files;
    }
    if (par.exists)
        out.Parameters = par.values;

    files.DALI = readDaliAccessForCompile(fileIn("DALI_Access.xml"));
    const DALI_Access_Compile_Read &dali = files.DALI;
    if (!dali.error.isEmpty()) {
        files.Error = dali.error;
        return files;
    }
    if (dali.exists)
        out.DALI = dali.devices;

    files.Receive = readCanRecRules(fileIn("CAN_Rec_Frames.xml"), which);
    const CanRulesRead<CanRecRule> &rec = files.Receive;
    if (!rec.error.isEmpty()) {
        files.Error = rec.error;
        return files;
    }
    out.Receive.reserve(rec.rules.size());
    for (const CanRecRule &row : rec.rules) {
        CAN_Rule r = Common_Rule(row);
        if (row.TimeOut.present)
            r.Time = quint32(textToInt(row.TimeOut.text, 0));
        out.Receive.push_back(r);
    }

    files.Transmit = readCanSendRules(fileIn("CAN_Send_Frames.xml"), which);
    const CanRulesRead<CanSendRule> &send = files.Transmit;
    if (!send.error.isEmpty()) {
        files.Error = send.error;
        return files;
    }
    out.Transmit.reserve(send.rules.size());
    for (const CanSendRule &row : send.rules) {
        CAN_Rule r = Common_Rule(row);
        r.OnChange = Is_Y(row.OnChange);
        r.OnCMD = Is_Y(row.OnCMD);
        r.OnTimer = Is_Y(row.OnTimer);
        if (row.Time.present)
            r.Time = quint32(textToInt(row.Time.text, 0));
        out.Transmit.push_back(r);
    }
    return files;
}

} // namespace

Compile_Files readCompileFiles(const QString &projectDir)
{
    return readFilesFor(projectDir, CanRuleAttributes::All);
}

QString readCompileInput(const QString &projectDir, Compile_Input &out)
{
    Compile_Files files = readFilesFor(projectDir, CanRuleAttributes::Compiled);
    out = std::move(files.Input);
    return files.Error;
}

// ---------------------------------------------------------------------------
// Writing the bank files.
//
// One save, under the lock bin/banks.lock, with one token T:
//   1. bank1.bin.T.kt-new and bank2.bin.T.kt-new are written completely;
//   2. bank1.bin.T.kt-old keeps the old bank 1 (a second name of the same
//      file), or is an empty file telling that there was none, as
//      bank1.bin.T.kt-none;
//   3. bank1.bin.T.kt-new is renamed over bank1.bin, then bank2.bin.T.kt-new
//      over bank2.bin;
//   4. the kept old bank 1 is removed.
// When the second rename fails, the kept bank 1 goes back. When the program
// is stopped in between, the next save (or recoverBankFiles) finds the
// files of step 2: a bank2.bin.T.kt-new still there means that bank 2 was
// never replaced, so the old bank 1 goes back; otherwise the save had
// finished and the kept file is removed.

namespace
{

constexpr const char *kNoneSuffix = ".kt-none";

QString Bank_Path(const QString &binDir, int n)
{
    return binDir + QStringLiteral("/bank%1.bin").arg(n);
}

// The token of "<target>.<token><suffix>".
QString Token_Of(const QString &leftover, const QString &target, const char *suffix)
{
    const QString name = QFileInfo(leftover).fileName();
    const QString prefix = QFileInfo(target).fileName() + u'.';
    return name.mid(prefix.size(), name.size() - prefix.size() - int(qstrlen(suffix)));
}

constexpr const char *kCopySuffix = ".kt-copy";

// Keeps the current bank 1 under `kept`: a second name of the same file
// where the file system has them, else a complete copy (written under
// another name first, so `kept` never holds half a file). Returns "" or the
// reason.
QString Keep_Old_Bank1(const QString &bank1, const QString &token, const QString &kept)
{
    std::error_code ec;
    std::filesystem::create_hard_link(std::filesystem::path(bank1.toStdU16String()),
                                      std::filesystem::path(kept.toStdU16String()), ec);
    if (!ec)
        return {};
    const QString copy = aside::path(bank1, token, kCopySuffix);
    QFile old(bank1);
    if (!old.open(QIODevice::ReadOnly))
        return old.errorString();
    if (QString err = aside::write(bank1, copy, old.readAll()); !err.isEmpty())
        return err;
    if (const std::error_code rc = renameFile(copy, kept)) {
        QFile::remove(copy);
        return QString::fromLocal8Bit(rc.message());
    }
    return {};
}

QString Recover_Locked(const QString &binDir)
{
    const QString bank1 = Bank_Path(binDir, 1);
    const QString bank2 = Bank_Path(binDir, 2);
    QStringList problems;
    for (const char *suffix : {aside::kOldSuffix, kNoneSuffix}) {
        for (const QString &kept : aside::leftovers(bank1, suffix)) {
            const QString token = Token_Of(kept, bank1, suffix);
            const bool bank2Replaced = !QFileInfo::exists(aside::path(bank2, token, aside::kNewSuffix));
            if (!bank2Replaced && qstrcmp(suffix, aside::kOldSuffix) == 0) {
                if (const std::error_code ec = renameFile(kept, bank1))
                    problems << aside::cannotWrite(bank1, QString::fromLocal8Bit(ec.message()));
                continue;
            }
            if (!bank2Replaced)
                QFile::remove(bank1); // there was no bank 1 before
            QFile::remove(kept);
        }
    }
    for (const QString &target : {bank1, bank2})
        for (const QString &left : aside::leftovers(target, aside::kNewSuffix))
            QFile::remove(left);
    for (const QString &left : aside::leftovers(bank1, kCopySuffix))
        QFile::remove(left);
    return problems.join(u'\n');
}

// Holds bin/banks.lock; error() is "" when it is held.
class Bank_Lock final
{
public:
    explicit Bank_Lock(const QString &binDir) : m_path(binDir + QStringLiteral("/banks.lock")), m_lock(m_path)
    {
        const QString bank1 = Bank_Path(binDir, 1);
        if (!QFileInfo(binDir).isDir()) {
            m_error = aside::cannotWrite(bank1, QStringLiteral("the folder does not exist"));
            return;
        }
        if (!takeLock(m_lock, m_path))
            m_error = aside::cannotWrite(bank1, m_lock.error() == QLockFile::LockFailedError
                                                    ? QStringLiteral("another compile of this project does not end")
                                                    : QStringLiteral("the folder cannot be written"));
    }
    const QString &error() const { return m_error; }

private:
    QString m_path;
    QLockFile m_lock;
    QString m_error;
};

} // namespace

QString recoverBankFiles(const QString &binDir)
{
    const Bank_Lock lock(binDir);
    if (!lock.error().isEmpty())
        return lock.error();
    return Recover_Locked(binDir);
}

QString writeBankFiles(const QString &binDir, const QByteArray &bank1, const QByteArray &bank2)
{
    const QString targets[2] = {Bank_Path(binDir, 1), Bank_Path(binDir, 2)};
    const QByteArray *data[2] = {&bank1, &bank2};
    const Bank_Lock lock(binDir);
    if (!lock.error().isEmpty())
        return lock.error();
    if (QString err = Recover_Locked(binDir); !err.isEmpty())
        return err;
    for (const QString &target : targets) {
        // Something other than a file in the way would only fail at the
        // rename, after the other bank had been replaced.
        const QFileInfo fi(target);
        if (fi.exists() && !fi.isFile())
            return QStringLiteral("Cannot write the file %1: it is not a file.").arg(QDir::toNativeSeparators(target));
    }

    const QString token = aside::newToken();
    QString fresh[2];
    const auto removeFresh = [&] {
        for (const QString &f : fresh)
            if (!f.isEmpty())
                QFile::remove(f);
    };
    // Both files are written completely beside the old ones before either old
    // file is replaced: the updater must never get a bank 1 and a bank 2 of
    // different compiles.
    for (int i = 0; i < 2; ++i) {
        fresh[i] = aside::path(targets[i], token, aside::kNewSuffix);
        if (QString err = aside::write(targets[i], fresh[i], *data[i]); !err.isEmpty()) {
            fresh[i].clear();
            removeFresh();
            return err;
        }
    }

    const bool hadBank1 = QFileInfo(targets[0]).isFile();
    const QString kept = aside::path(targets[0], token, hadBank1 ? aside::kOldSuffix : kNoneSuffix);
    if (hadBank1) {
        if (const QString why = Keep_Old_Bank1(targets[0], token, kept); !why.isEmpty()) {
            removeFresh();
            return why.startsWith(QLatin1String("Cannot write")) ? why : aside::cannotWrite(targets[0], why);
        }
    } else {
        QFile marker(kept);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            removeFresh();
            return aside::cannotWrite(targets[0], marker.errorString());
        }
    }

    if (const std::error_code ec = renameFile(fresh[0], targets[0])) {
        removeFresh();
        QFile::remove(kept);
        return aside::cannotWrite(targets[0], QString::fromLocal8Bit(ec.message()));
    }
    if (const std::error_code ec = renameFile(fresh[1], targets[1])) {
        QString err = aside::cannotWrite(targets[1], QString::fromLocal8Bit(ec.message())) +
                      QStringLiteral(" Both bank files were left as they were.");
        // The old bank 1 goes back beside the old bank 2.
        if (hadBank1) {
            if (const std::error_code back = renameFile(kept, targets[0]))
                err = aside::cannotWrite(targets[1], QString::fromLocal8Bit(ec.message())) + u' ' +
                      QStringLiteral("The old bank 1 could not be put back (%1): %2 belongs to the new compile.")
                          .arg(QString::fromLocal8Bit(back.message()), QDir::toNativeSeparators(targets[0]));
        } else {
            QFile::remove(targets[0]);
            QFile::remove(kept);
        }
        QFile::remove(fresh[1]);
        return err;
    }
    QFile::remove(kept);
    return {};
}

// ---------------------------------------------------------------------------
// The compile of a project folder.

Compiled_Image Compile_Configuration(const QString &projectDir)
{
    Compiled_Image out;
    Compile_Input input;
    out.Error = readCompileInput(projectDir, input);
    if (out.ok())
        out.Error = compileImage(input, out.Image);
    return out;
}

Compiled_Image compileForUpdate(const QString &projectDir)
{
    return compileForUpdate(readCompileFiles(projectDir));
}

Compiled_Image compileForUpdate(const Compile_Files &files)
{
    // The order of Compile_Configuration, then the checks: a file that cannot
    // be read, then a compile refusal, then the first refused rule.
    Compiled_Image out;
    out.Error = files.Error;
    if (out.ok())
        out.Error = compileImage(files.Input, out.Image);
    if (out.ok())
        out.Error = checkCanRecRulesForCompile(Project_File_In(files.Folder, "CAN_Rec_Frames.xml"), files.Receive);
    if (out.ok())
        out.Error = checkCanSendRulesForCompile(Project_File_In(files.Folder, "CAN_Send_Frames.xml"), files.Transmit);
    return out;
}

QString Save_Bank_Files(const QString &projectDir, const Compiled_Image &compiled)
{
    if (projectDir.isEmpty())
        return QStringLiteral("No configuration is open.");
    if (!compiled.ok())
        return QStringLiteral("The configuration has not been compiled; no bank file was written.");
    return writeBankFiles(Project_File_In(projectDir, "bin"), compiled.Image.Bank1_Image.Bytes(),
                          compiled.Image.Bank2_Image.Bytes());
}

} // namespace kt
