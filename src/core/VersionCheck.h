#pragma once
// The online check for a newer version of the program: one HTTP GET to the
// maker's update server (host and port from the product profile) answered by
// a short text "VER. " + version, such as "VER. 1.001".

#include <QString>

namespace kt {

// Largest answer taken from the server; a longer one is dropped unread.
inline constexpr qint64 kMaxVersionAnswerBytes = 64 * 1024;

// http://<webHost>[:<webPort>]/home/download/GetversionSW.asp?nomesw=<SW_Code>
QString versionCheckUrl();

// Sends the request and returns the body of a successful (2xx) answer, or an
// empty text on any failure: no connection, a refused connection, another
// status, a redirect, an answer above kMaxVersionAnswerBytes, or no complete
// answer within profile().versionCheckTimeoutMs. The calling thread waits for
// the answer (user input to the windows is held back meanwhile), so this never
// hangs longer than the time-out.
QString fetchVersionAnswer();

// Version number of a text: the text after the first blank (the whole text
// when it has none), trimmed; its 1st, 3rd, 4th and 5th characters read as
// four decimal digits ("1.000" and "VER. 1.000" give 1000). -1 when the text
// is shorter than five characters or those characters are not digits.
int Conv_Version(const QString &Ver_str);

// True when the server reports a version newer than the program's own. Only
// an answer of exactly "VER. " + one digit + "." + three digits (the prefix in
// any letter case, blanks around allowed) can report one; "VER. 0.000" means
// no update, and so does anything else.
bool Check_Version();

} // namespace kt
