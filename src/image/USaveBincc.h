#pragma once
// USaveBincc: the device's configuration image and the two bank files that
// carry it into the device.
//
//   bin/bank1.bin   2048 bytes   the parameter block
//   bin/bank2.bin  32934 bytes   the CAN table (1024 records of 32 bytes),
//                                then the DALI table (a reserved word and
//                                81 entries of 16 bits)
//
// Everything is little-endian and unsigned, without headers. The updater
// writes bank 2 at device address 0x80000, so the CAN table lies there and
// the DALI table 32768 bytes later at 0x88000; the parameter block records
// both addresses.
//
// The compiler proper is a pure function of what the four project files hold
// (compileImage). A thin layer reads the files of a project folder
// (readCompileInput; readCompileFiles keeps that one reading for the checks
// and reports made on it); Compile_Configuration joins the two and returns the
// image as a value, which Save_Bank_Files writes. Nothing is kept between
// calls and nothing but the arguments is read.

#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "params/ParGenFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kt
{

// Sizes and device addresses of the image.
inline constexpr int kParameterBlockSize = 2048;
inline constexpr int kCanRecordSize = 32;
inline constexpr int kCanTableRecords = 1024;
inline constexpr int kCanTableSize = kCanRecordSize * kCanTableRecords; // 32768
inline constexpr int kDaliTableEntries = 81;                            // 64 devices, 16 groups, broadcast
inline constexpr int kDaliTableSize = 4 + 2 * kDaliTableEntries;        // 166
inline constexpr int kBank1Size = kParameterBlockSize;                  // 2048
inline constexpr int kBank2Size = kCanTableSize + kDaliTableSize;       // 32934
inline constexpr int kBankBufferSize = 100001;
inline constexpr quint32 kCanTableAddress = 0x80000;
inline constexpr quint32 kDaliTableAddress = kCanTableAddress + kCanTableSize; // 0x88000

// Offsets of the parameter block fields the project sets or the compile
// computes. Every other byte holds a fixed value of the image format or is
// reserved (0); Set_Default_Parameters writes them all.
namespace pb
{
inline constexpr int CAN_Baud_Rate = 0x000;      // u32, bit/s
inline constexpr int Device_IP = 0x028;          // 4 octets, first octet first
inline constexpr int Device_Subnet_Mask = 0x02C; // 4 octets
inline constexpr int Device_Gateway = 0x030;     // 4 octets
inline constexpr int DALI_Console_Port = 0x038;  // u16
inline constexpr int CAN_Record_Count = 0x070;   // u32
inline constexpr int CAN_Table_Address = 0x0C8;  // u32
inline constexpr int DALI_Table_Address = 0x5FC; // u32
inline constexpr int DALI_Reserved_1 = 0x734;    // u32, cleared by Read_DALI_Access
inline constexpr int DALI_Reserved_2 = 0x738;    // u32, cleared by Read_DALI_Access
inline constexpr int DALI_Options = 0x764;       // u32
inline constexpr int Block_Checksum = 0x7FC;     // u32, byte sum of 0x000 .. 0x7FB
} // namespace pb

// DALI_Options bits.
inline constexpr quint32 kDaliOptionNoScan = 0x10000;
inline constexpr quint32 kDaliOptionDali2 = 0x20000;

// Bits of a DALI table entry.
inline constexpr quint16 kDaliEntryUsed = 0x8000;
inline constexpr quint16 kDaliEntryStartBreak = 0x0001;
inline constexpr quint16 kDaliEntryMinMax = 0x0004;
inline constexpr quint16 kDaliEntryRecallMinMax = 0x0008;
inline constexpr quint16 kDaliEntryRecallOld = 0x0010;

// Frame_Flags bits of a CAN record; bit 0 alone tells a transmit record.
inline constexpr quint8 kFrameTransmit = 0x01;
inline constexpr quint8 kFrameOnChange = 0x02;
inline constexpr quint8 kFrameOnTimer = 0x04;
inline constexpr quint8 kFrameOnCmd = 0x08;
// Bit 31 of the COB-ID word marks a 29-bit identifier.
inline constexpr quint32 kCobIdExtended = 0x80000000u;
inline constexpr quint16 kPositionUnused = 0xFFFF;

// The parameter block, kept as its 2048 bytes.
struct Parameter_Block {
    std::array<quint8, kParameterBlockSize> bytes{};

    quint8 u8(int offset) const { return bytes[size_t(offset)]; }
    quint16 u16(int offset) const;
    quint32 u32(int offset) const;
    void setU8(int offset, quint8 v) { bytes[size_t(offset)] = v; }
    void setU16(int offset, quint16 v);
    void setU32(int offset, quint32 v);
    // Byte sum of 0x000 .. 0x7FB, each byte unsigned.
    quint32 Sum() const;
};

struct DALI_Table {
    quint32 Reserved = 0;
    std::array<quint16, kDaliTableEntries> Entries{};
};

// One record of the CAN table, 32 bytes in the file in field order.
struct CAN_Record {
    quint32 COB_ID = 0;   // identifier; bit 31 for 29 bits
    quint32 Time = 0;     // transmit period (transmit records)
    quint32 Time_Out = 0; // data time-out (receive records)
    quint8 Reserved_1 = 0;
    quint8 Frame_Flags = 0;
    quint8 Data_Length = 0;
    quint8 Reserved_2 = 0;
    std::array<quint16, 8> Positions{kPositionUnused, kPositionUnused, kPositionUnused, kPositionUnused,
                                     kPositionUnused, kPositionUnused, kPositionUnused, kPositionUnused};

    // The cleared state: 16 zero bytes, then eight positions 0xFFFF.
    bool isCleared() const;
    bool operator==(const CAN_Record &) const = default;
    // Reads a record from 32 bytes (no size check).
    static CAN_Record fromBytes(const quint8 *p);
};

using CAN_Table = std::array<CAN_Record, kCanTableRecords>;

// A byte buffer the compile fills, and how much of it is used.
struct Bank_Image {
    std::vector<quint8> Buffer = std::vector<quint8>(size_t(kBankBufferSize), 0);
    int Length = 0;
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char *>(Buffer.data()), Length); }
};

// Everything one compile produces.
struct Configuration_Image {
    Parameter_Block Parameters;
    DALI_Table DALI;
    CAN_Table CAN;
    Bank_Image Bank1_Image;
    Bank_Image Bank2_Image;
};

// One rule row of a CAN rule file as the compile takes it, the texts already
// converted (each attribute on its own; a failure affects that field only).
struct CAN_Rule {
    bool Enabled = true;    // Enable is "Y", or missing, or unreadable
    quint32 COB_ID = 0;     // low 32 bits of COBID; 0 when it does not convert
    bool Extended = false;  // CAN_Type, trimmed, is exactly "2.0B (29 bits)"
    quint8 Data_Length = 8; // low 8 bits of Dim; 8 when it does not convert
    quint32 Time = 0;       // receive: TimeOut, transmit: Time; 0 when unreadable
    bool OnChange = false;  // transmit only: exactly "Y"
    bool OnCMD = false;     // transmit only: exactly "Y"
    bool OnTimer = false;   // transmit only: exactly "Y"
    // Byte1 .. Byte8: low 16 bits, 0xFFFF when the text is not an integer
    // ("None", empty, missing). The data length is applied by the compile.
    std::array<quint16, 8> Positions{kPositionUnused, kPositionUnused, kPositionUnused, kPositionUnused,
                                     kPositionUnused, kPositionUnused, kPositionUnused, kPositionUnused};
};

// What the four project files hold, as the compile needs it. An empty
// optional stands for a missing file.
struct Compile_Input {
    std::optional<ParGen_Compile_Values> Parameters;
    std::optional<std::array<DALI_Device_Read, kDaliDevices>> DALI;
    std::vector<CAN_Rule> Receive;
    std::vector<CAN_Rule> Transmit;
};

// --- The steps of a compile, each on the structures it names -------------

void Set_Default_Parameters(Parameter_Block &block);
// `values` null: the project has no ParGen.xml (only the table addresses
// are set).
void Read_Parameters(Parameter_Block &block, const ParGen_Compile_Values *values);
void Clear_DALI_Table(DALI_Table &table);
// `devices` null: the project has no DALI_Access.xml.
void Read_DALI_Access(Parameter_Block &block, DALI_Table &table,
                      const std::array<DALI_Device_Read, kDaliDevices> *devices);
void Clear_CAN_Table(CAN_Table &table);
// Packs the enabled receive rules, then the enabled transmit rules, from
// record 0 and stores their number in the block. More enabled rules than the
// table holds refuse the compile: returns the error text and leaves the table
// and the block's record count untouched. Returns "" otherwise.
QString Read_CAN_Frames(Parameter_Block &block, CAN_Table &table, const std::vector<CAN_Rule> &receive,
                        const std::vector<CAN_Rule> &transmit);
// The record an enabled rule compiles to.
CAN_Record receiveRecord(const CAN_Rule &rule);
CAN_Record transmitRecord(const CAN_Rule &rule);

// Each writes its structure into the buffer at `position` and returns the
// position behind it. The caller provides the room.
int Append_Parameter_Block(Parameter_Block &block, int position, Bank_Image &image); // stores the checksum first
int Append_CAN_Table(const CAN_Table &table, int position, Bank_Image &image);
int Append_DALI_Table(const DALI_Table &table, int position, Bank_Image &image);

// The whole compile, in its fixed order, into `out`. Returns "" or the error
// text (then `out` must not be used).
QString compileImage(const Compile_Input &input, Configuration_Image &out);

// --- Files ---------------------------------------------------------------

// Reads the four project files of `projectDir` (ParGen.xml,
// DALI_Access.xml, CAN_Rec_Frames.xml, CAN_Send_Frames.xml). A missing file
// is no error. A file that exists but cannot be loaded stops the reading
// there and returns the loader's text.
QString readCompileInput(const QString &projectDir, Compile_Input &out);

// The same reading, kept as the readers gave it for those that work on the
// files the compile read (the update step's checks, the records named by
// editor row, the report): each file is read once and handed on.
struct Compile_Files {
    QString Folder; // the project folder read
    // "" or the text of the first file that could not be read; the reading
    // stopped there, and what follows it is empty.
    QString Error;
    Compile_Input Input;
    ParGen_Compile_Read Parameters;
    DALI_Access_Compile_Read DALI;
    // The rule files, every attribute read.
    CanRulesRead<CanRecRule> Receive;
    CanRulesRead<CanSendRule> Transmit;
};
Compile_Files readCompileFiles(const QString &projectDir);
// The path of a project file in `projectDir` (one separator, with or without
// a trailing one in `projectDir`), as the compile names the files it reads.
QString Project_File_In(const QString &projectDir, const char *name);

// Writes both bank files into `binDir`. Each is written aside first; only
// when both are complete are they renamed over the old files, bank 1 first.
// Until bank 2 is in place the old bank 1 is kept, and it goes back when the
// second rename fails, so a failure leaves the old pair as it was and no
// partial file behind. The lock bin/banks.lock is held throughout; what an
// interrupted earlier write left behind is settled first (as by
// recoverBankFiles). Returns "" or the error text naming the file.
QString writeBankFiles(const QString &binDir, const QByteArray &bank1, const QByteArray &bank2);

// Settles what a write of the bank files stopped half-way (program killed)
// left in `binDir`: when bank 2 had not been replaced yet, the old bank 1
// goes back, so the two files belong to one compile; the files written aside
// are removed. Returns "" or the error text.
QString recoverBankFiles(const QString &binDir);

// --- The compile of a project folder ---------------------------------------

// What one compile gives: "" or the error text to show, and the image. After
// an error the image is not to be used and there is nothing to save.
struct Compiled_Image {
    QString Error;
    Configuration_Image Image;
    bool ok() const { return Error.isEmpty(); }
};

// Compiles the files of `projectDir`: readCompileInput, then compileImage.
Compiled_Image Compile_Configuration(const QString &projectDir);

// The compile of the update step and of `kt40318-cli compile`:
// Compile_Configuration, then the editors' checks of the two CAN rule files
// (check*RulesForCompile, on the rules the compile read: each file is read
// once), so that no rule the editor would refuse, and no rule beyond its
// table, reaches the device.
Compiled_Image compileForUpdate(const QString &projectDir);
// The same of files already read (readCompileFiles): nothing is read again.
Compiled_Image compileForUpdate(const Compile_Files &files);

// Writes projectDir/bin/bank1.bin and bank2.bin from a successful compile.
// The bin folder is not created here: it belongs to the project. Returns ""
// or the error text to show.
QString Save_Bank_Files(const QString &projectDir, const Compiled_Image &compiled);

} // namespace kt
