#pragma once
// The GSDML device description of the PROFINET sibling product: a fixed
// template filled with the station name and the lengths of the cyclic input
// and output data taken from the project's files.

#include <QDate>
#include <QString>

// Values filled into the template, recomputed at every generation.
extern int GSDML_Input_Length;
extern int GSDML_Output_Length;
extern QString GSDML_Station_Name;

// 8 for every DALI device enabled in the project's DALI file; 0 without it.
int DALI_Input_Length();

// Sets the three values from ParGen_File and DALI_Access_File. A file that
// exists but cannot be read returns its error text (then nothing may be
// written); "" otherwise.
QString Load_GSDML_Values();

namespace kt
{

// Fixed parts of the file name: the first, and "-YYYYMMDD.xml" for a date.
QString gsdmlFixedPart1();
QString gsdmlFixedPart2(const QDate &date);

// Composes the file name from the fixed parts and the user part as typed.
QString composeGsdmlName(const QString &fix1, const QString &user, const QString &fix2);

// A composed name must stay a plain file name: the user part may not carry
// a folder separator, a character Windows refuses in file names
// (< > : " / \ | ? *), a line break, tab or other control character.
// Returns "" or the message to show.
QString checkGsdmlName(const QString &name);

// The complete file for the current values: UTF-8 with byte-order mark, CR LF
// line ends, one tag per line.
QByteArray gsdmlBytes();

} // namespace kt

// Load_GSDML_Values, then writes the file atomically. Returns "" or the error
// text.
QString Write_GSDML_File(const QString &path);
