#pragma once
// DMX_Default_Values.xml: one default value (0 .. 255) and one free mnemonic
// per DMX channel. The number of channels comes from ParGen.xml.
//
// File form: root DMX_Default_Values first (nothing before it), one Row per
// channel, channel 1 first, with the attributes Default_Value and Mnemonic.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QString>

#include <vector>

namespace kt
{

struct ParGen_Compile_Read;

inline constexpr int kDmxDefaultChannels = 512;
// Counts outside 1 .. kDmxMaxChannels are treated like a missing count: a
// project file must not make the editor build millions of rows.
inline constexpr int kDmxMaxChannels = 65536;

struct DMX_Row {
    QString value = QStringLiteral("0");
    QString mnemonic;
    bool operator==(const DMX_Row &) const = default;
};

// The channel count N from the element DMX_Num_Channels under the root of
// ParGen.xml: 512 when the file or the element is missing, the text is not a
// number, or the count lies outside 1 .. 65536. A ParGen.xml that exists but
// cannot be read or is not well-formed sets `error` (when given) to its error
// text; the count is then not to be used.
int DMX_Num_Channels(const QString &parGenPath, QString *error = nullptr);

// Reads up to `channels` rows; rows the file does not fill keep "0" and an
// empty mnemonic. A missing file gives the defaults and "". A file that
// cannot be read or is not well-formed XML returns the error text and leaves
// `rows` at the defaults. `digest`, when given, receives the digest
// (fileDigest) of the bytes read.
QString loadDmxRows(const QString &path, int channels, std::vector<DMX_Row> &rows, QByteArray *digest = nullptr);

// The first error of the check, as the editor shows it ("Error row " + row +
// "!! Default Value must be between 0 and 255"), or "" when all rows pass.
QString dmxFirstError(const std::vector<DMX_Row> &rows);

// Every row whose value is out of range, in channel order; the first one is
// dmxFirstError's text.
std::vector<TableProblem> dmxAllErrors(const std::vector<DMX_Row> &rows);

// Grid columns of the table: channel number, default value, mnemonic.
inline constexpr int kDmxValueCol = 1;
inline constexpr int kDmxMnemonicCol = 2;
// The column layout, titles from the current text table.
std::vector<ColumnDesc> dmxColumns();
// The rows of a grid (column 1 value, column 2 mnemonic).
std::vector<DMX_Row> dmxGridRows(const RuleGrid &grid);
// The file as a table format for `channels` channels: one page of one row
// per channel. With a `parGenError` (ParGen.xml could not be read for the
// count) every load fails with that text and leaves the pages as they are.
std::unique_ptr<TableFormat> dmxFormat(int channels, const QString &parGenError = {});
// The format of the file at `path` as its editor reads it: the channel count
// from the ParGen.xml in the same folder, whose read error fails the load.
std::unique_ptr<TableFormat> dmxFormatBeside(const QString &path);
// The same with the ParGen.xml of that folder already read.
std::unique_ptr<TableFormat> dmxFormatOf(const ParGen_Compile_Read &parGen);

// Rewrites the whole file (atomically); "" or the error text.
QString saveDmxRows(const QString &path, const std::vector<DMX_Row> &rows);

// The first problem of the file check of the saved file (dmxFormatBeside):
// the error of an unreadable ParGen.xml beside it first.
QString checkDmxFile(const QString &path);

} // namespace kt
