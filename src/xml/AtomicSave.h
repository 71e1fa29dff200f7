#pragma once
// Every file the program writes goes through here: the bytes are written
// aside and renamed over the target only when complete, so a failure leaves
// the previous file untouched.

#include <QByteArray>
#include <QString>

namespace kt {

// Returns an empty string on success, otherwise a message naming the file and
// the reason, ready to show to the user.
QString saveFileAtomic(const QString &path, const QByteArray &data);

} // namespace kt
