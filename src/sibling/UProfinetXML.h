#pragma once
// The GSDML device description of the PROFINET sibling product: a fixed
// template filled with the station name and the lengths of the cyclic input
// and output data taken from the project's files.

#include <QDate>
#include <QString>

// Values filled into the template, computed from the project's files at
// every generation.
struct GsdmlValues {
    int inputLength = 0;
    int outputLength = 132;
    QString stationName = QStringLiteral("SERIAL");
};

// 8 for every DALI device enabled in the DALI file `daliFile`; 0 without it.
int DALI_Input_Length(const QString &daliFile);

// Computes `values` from the parameters file `parGenFile` and the DALI file
// `daliFile`. A file that exists but cannot be read returns its error text
// (then nothing may be written; `values` holds the defaults); "" otherwise.
QString Load_GSDML_Values(const QString &parGenFile, const QString &daliFile, GsdmlValues &values);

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

// The complete file for `values`: UTF-8 with byte-order mark, CR LF line
// ends, one tag per line.
QByteArray gsdmlBytes(const GsdmlValues &values);

} // namespace kt

// Load_GSDML_Values from the two project files, then writes the file `path`
// atomically. Returns "" or the error text.
QString Write_GSDML_File(const QString &path, const QString &parGenFile, const QString &daliFile);
