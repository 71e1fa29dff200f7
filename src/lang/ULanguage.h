#pragma once
// The indexed table of user-interface texts and the language files that
// override it slot by slot.

#include "lang/TextIds.h"

#include <QString>
#include <QStringList>

inline constexpr int UiStrings_Count = 2200;

// Slot i is the text at position i. Built in English at start; a language
// file overrides single slots.
extern QStringList UiStrings;

// Text of a slot, read at the moment it is shown. Out-of-range slots give a
// single blank like unused ones.
QString S(int slot);

// The same by name (src/lang/TextIds.h); S(int) stays for computed slots.
inline QString S(Text slot)
{
    return S(static_cast<int>(slot));
}

// A slot by name or by number, for a helper that passes it on to S().
struct TextSlot {
    constexpr TextSlot(Text name) : number(static_cast<int>(name)) {}
    constexpr TextSlot(int slot) : number(slot) {}
    int number;
};

// Empties UiStrings and fills the 2200 built-in English texts in slot order.
void Build_UiStrings();

// Applies one language file over the current table. Malformed lines are
// ignored one by one; a file that cannot be read changes nothing.
void Load_Language_File(const QString &path);

// Decodes the bytes of a language file into lines: UTF-8 / UTF-16 LE / BE by
// byte-order mark, otherwise the system's ANSI code page (Windows-1252 on
// every other system); CR, LF and CR LF end a line.
QStringList languageFileLines(const QByteArray &bytes);

// Applies one decoded line to the table (the per-line rule of the loader).
void applyLanguageLine(const QString &line);

// Select_Language, which picks the file from the settings and the folders,
// lives with them in core/UComon.h.

namespace kt
{
// The built-in English table as (slot, text) pairs; slots not listed hold " ".
struct BuiltinText {
    int slot;
    const char *text; // UTF-8
};
extern const BuiltinText kBuiltinTexts[];
extern const int kBuiltinTextsCount;

// Formats the current table as a language file: "STR<n> =<text>", with a
// pilcrow at each end of every text that starts or ends with a blank.
QString formatLanguageFile(const QStringList &table);
} // namespace kt
