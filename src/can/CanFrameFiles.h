#pragma once
// The two CAN rule files of a project, CAN_Rec_Frames.xml (frames received)
// and CAN_Send_Frames.xml (frames transmitted): their grid layouts, loading
// with the editors' defaults, validation, writing, and a plain reading for the
// image compiler. No widgets here.
//
// A rule is held as its data cells in grid column order (cell c - 1 is grid
// column c), every cell the text as typed. The file keeps the same texts as
// attributes of one <row> element per rule.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <vector>

namespace kt
{

// Rule rows of each editor (the grid has one header row more).
inline constexpr int kCanRuleRows = 512;

inline constexpr const char *kCanType11 = "2.0A (11 bits)";
inline constexpr const char *kCanType29 = "2.0B (29 bits)";

// ---- CAN_Rec_Frames.xml -------------------------------------------------

// Grid columns of the receive table (column 0 is the row number).
enum CanRecCol {
    Rec_Enable = 1,
    Rec_COBID = 2,
    Rec_CAN_Type = 3,
    Rec_Dim = 4,
    Rec_TimeOut = 5,
    Rec_Byte1 = 6, // Byte k is column 5 + k
    Rec_Mnemonic = 14,
    Rec_ColCount = 15,
};
// Attribute names in file order; entry c - 1 belongs to grid column c.
extern const std::array<const char *, 14> kCanRecAttributes;
// Positions a receive byte column may name (0 .. 131).
inline constexpr int kCanRecMaxByte = 132;

// ---- CAN_Send_Frames.xml ------------------------------------------------

enum CanSendCol {
    Send_Enable = 1,
    Send_COBID = 2,
    Send_CAN_Type = 3,
    Send_Dim = 4,
    Send_OnChange = 5,
    Send_OnCMD = 6,
    Send_OnTimer = 7,
    Send_Time = 8,
    Send_Byte1 = 9, // Byte k is column 8 + k
    Send_Mnemonic = 17,
    Send_ColCount = 18,
};
extern const std::array<const char *, 17> kCanSendAttributes;
inline constexpr int kCanSendMaxByte = 512;

// The transmit editor's fields that shape loading and validation. The
// product uses the defaults below; they are never changed at run time.
struct CanSendOptions {
    int Hard_Type = 1; // != 0: column 3 chooses each rule's type; 1: Time of timer rules validated
    int CAN_Type = 0;  // type for every rule when Hard_Type is 0, and of a loaded rule without one
    int Send_Type = 0; // events of a loaded rule without them: 0 OnChange, 1 OnTimer, else none
    int Send_Time = 0; // Time of a loaded timer rule without one
    int MAX_Byte = kCanSendMaxByte;
};

// ---- Loading -------------------------------------------------------------

struct CanLoadResult {
    bool exists = false; // the file was there
    QString error;       // unreadable or not well-formed: nothing loaded
    int rowsInFile = 0;  // rules the file holds
    int rowsLoaded = 0;  // rules taken (at most the limit)
    bool truncated() const { return rowsInFile > rowsLoaded; }
};

// Reads the rules of a file into rows of cells with the editor's defaults
// for missing attributes. The container is the file's first top-level node
// whatever its name; its element children are the rules in order, whatever
// their names (comments and text between them are not rules). At most
// `limit` rules are taken; rowsInFile tells how many there were. On error
// `rows` is left empty. `digest`, when given, receives the digest
// (fileDigest) of the bytes read.
CanLoadResult readCanRecRows(const QString &path, std::vector<QStringList> &rows, int limit = kCanRuleRows,
                             QByteArray *digest = nullptr);
CanLoadResult readCanSendRows(const QString &path, std::vector<QStringList> &rows, int limit = kCanRuleRows,
                              const CanSendOptions &options = {}, QByteArray *digest = nullptr);

// Fresh state of an editor's grid: rows numbered, column 1 "Y", the other
// data cells empty.
void resetCanGrid(RuleGrid &grid);

// Loads a file into a grid the way the editor does at every showing: reset,
// then rule i of the file into row i + 1. On error the grid is not touched.
// `digest` as for readCanRecRows.
CanLoadResult loadCanRecFrames(RuleGrid &grid, const QString &path, QByteArray *digest = nullptr);
CanLoadResult loadCanSendFrames(RuleGrid &grid, const QString &path, const CanSendOptions &options = {},
                                QByteArray *digest = nullptr);

// The rows of a grid as cells (rows 1 .. RowCount - 1, cells of columns
// 1 .. N - 1).
std::vector<QStringList> canGridRows(const RuleGrid &grid);

// ---- Validation ----------------------------------------------------------

// The table in use: rows up to (not including) the first whose COB-ID,
// blanks trimmed, is empty.
int canRowsInUse(const std::vector<QStringList> &rows, int cobIdColumn = Rec_COBID);

// The editors' validation: the first error text, exactly as the message box
// shows it ("Error row 3!! Dimension must be between 1 and 8"), or an empty
// text when the table may be saved. `errorRow` (1-based) and `errorCol`
// (grid column) receive the place of the error when not null.
QString checkCanRecRows(const std::vector<QStringList> &rows, int maxByte = kCanRecMaxByte, int *errorRow = nullptr,
                        int *errorCol = nullptr);
QString checkCanSendRows(const std::vector<QStringList> &rows, const CanSendOptions &options = {},
                         int *errorRow = nullptr, int *errorCol = nullptr);

// Every problem of the rules in use, in row order: the first failing check
// of each enabled rule. The first one is the text checkCan*Rows returns.
std::vector<TableProblem> canRecProblems(const std::vector<QStringList> &rows, int maxByte = kCanRecMaxByte);
std::vector<TableProblem> canSendProblems(const std::vector<QStringList> &rows, const CanSendOptions &options = {});

// The warnings of the enabled rules in use, rows in order (Severity::Warning):
// a rule with the identifier and frame type of an earlier one; byte positions
// named beyond the Dimension; for receive rules, a data-array position that an
// earlier rule stores into too; for transmit rules, none of On Change, On CMD
// and On Timer set (never sent). Rules below the first empty COB-ID are the
// format's dropped-rules warning, not these.
std::vector<TableProblem> canRecWarnings(const std::vector<QStringList> &rows, int maxByte = kCanRecMaxByte);
std::vector<TableProblem> canSendWarnings(const std::vector<QStringList> &rows, const CanSendOptions &options = {});

// ---- Writing -------------------------------------------------------------

// The whole file for the table in use, cells as typed.
QByteArray canRecFramesBytes(const std::vector<QStringList> &rows);
QByteArray canSendFramesBytes(const std::vector<QStringList> &rows);
// Writes the file atomically; returns an empty text or the error to show.
QString saveCanRecFrames(const std::vector<QStringList> &rows, const QString &path);
QString saveCanSendFrames(const std::vector<QStringList> &rows, const QString &path);

// ---- Table formats -----------------------------------------------------------

// Header slots of the grid columns 0 .. N - 1.
std::vector<int> canRecHeaderSlots();
std::vector<int> canSendHeaderSlots();
// The full column layouts (titles from the current text table, the byte
// lists offering "None" and 0 .. maxByte - 1).
std::vector<ColumnDesc> canRecColumns(int maxByte = kCanRecMaxByte);
std::vector<ColumnDesc> canSendColumns(int maxByte = kCanSendMaxByte);
// The byte lists of a grid for `maxByte` positions.
void setCanByteItems(RuleGrid &grid, int firstByteColumn, int maxByte);

// The two files as table formats: one page of 512 rules each.
std::unique_ptr<TableFormat> canRecFormat(int maxByte = kCanRecMaxByte);
std::unique_ptr<TableFormat> canSendFormat(const CanSendOptions &options = {});

// ---- kt40318-cli check -----------------------------------------------------

// The first problem of the format's file check (checkTableFile): the load
// error, else the note that the file holds more rules than the table, else
// the first validation error; empty when the file passes.
QString checkCanRecFrames(const QString &path);
QString checkCanSendFrames(const QString &path);

// ---- Plain reading for the image compiler -----------------------------------

// One attribute as stored: its text and whether the row has it.
struct CanAttr {
    QString text;
    bool present = false;
};

// A receive rule as stored in the file, nothing converted, no defaults.
struct CanRecRule {
    CanAttr Enable, COBID, CAN_Type, Dim, TimeOut;
    std::array<CanAttr, 8> Byte; // Byte1 .. Byte8
    CanAttr Mnemonic;
};

// A transmit rule as stored in the file, nothing converted, no defaults.
struct CanSendRule {
    CanAttr Enable, COBID, CAN_Type, Dim, OnChange, OnCMD, OnTimer, Time;
    std::array<CanAttr, 8> Byte; // Byte1 .. Byte8
    CanAttr Mnemonic;
};

template <typename Rule> struct CanRulesRead {
    bool exists = false;     // false: no file, no rules, no error
    QString error;           // the file is there but cannot be read as XML
    std::vector<Rule> rules; // every rule of the file, in file order
};

// What a plain reading keeps of each rule: every attribute, or those the
// image compiler converts (the Mnemonic left out, which spares decoding a
// long text per rule).
enum class CanRuleAttributes { All, Compiled };

// Every rule of the file, all of them (no limit): the container is the first
// top-level node, its element children the rules, in order.
CanRulesRead<CanRecRule> readCanRecRules(const QString &path, CanRuleAttributes which = CanRuleAttributes::All);
CanRulesRead<CanSendRule> readCanSendRules(const QString &path, CanRuleAttributes which = CanRuleAttributes::All);

// ---- Rules read once, handed on ---------------------------------------------
// What the editor's reading and checks give, from rules read by
// readCanRecRules / readCanSendRules, so one reading of a file serves the
// compile, its checks, the map and the report.

// The rows readCanRecRows / readCanSendRows give for the same file: the
// stored texts, the editor's defaults for missing attributes, at most
// `limit` rules.
std::vector<QStringList> canRecRowsOf(const std::vector<CanRecRule> &rules,
                                      int limit = std::numeric_limits<int>::max());
std::vector<QStringList> canSendRowsOf(const std::vector<CanSendRule> &rules,
                                       int limit = std::numeric_limits<int>::max(), const CanSendOptions &options = {});
// The format's file check (checkTableFile) of the file these rules were
// read from.
TableResult checkCanRecRules(const CanRulesRead<CanRecRule> &read);
TableResult checkCanSendRules(const CanRulesRead<CanSendRule> &read);
// The check the compile applies before an update, of the file at `path`
// from its rules read: the editor's load and validation of the file, and no
// rule beyond the editor's table. Returns "" (also for a missing file) or the
// message naming the file and, for a rule the check refuses, its row.
QString checkCanRecRulesForCompile(const QString &path, const CanRulesRead<CanRecRule> &read);
QString checkCanSendRulesForCompile(const QString &path, const CanRulesRead<CanSendRule> &read);

} // namespace kt
