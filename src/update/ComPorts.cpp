/*
 * Finds the serial ports by looking at the machine itself. On Windows 256 device names are tried
 * by opening them; elsewhere a directory is listed, and its entries are filtered and sorted. Both
 * variants share one signature, though the Windows one ignores the directory passed in. No state
 * is kept, so each call gives the current ports.
 */
#include "update/ComPorts.h"

#include <QDir>
#include <QtGlobal>

#include <algorithm>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kt
{

#ifdef Q_OS_WIN

QStringList List_COM_Ports(const QString &)
{
    QStringList ports;
    for (int n = 1; n <= 256; ++n) {
        const std::wstring device = L"\\\\.\\COM" + std::to_wstring(n);
        HANDLE h = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            ports << QStringLiteral("COM%1").arg(n);
        } else if (GetLastError() == ERROR_ACCESS_DENIED) {
            ports << QStringLiteral("COM%1").arg(n); // in use by another program
        }
    }
    return ports;
}

#else

QStringList List_COM_Ports(const QString &deviceDir)
{
    const QDir dir(deviceDir);
    const QStringList names =
        dir.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                      QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    // Only the kernel's numbered devices (ttyS0, ttyUSB1, ttyACM2), ordered
    // by kind and then by number.
    struct Port {
        QString stem;
        int number;
        QString path;
    };
    std::vector<Port> found;
    for (const QString &name : names) {
        // Counts the digits at the end: ttyS10 splits into stem ttyS and number 10, so it sorts
        // after ttyS9, which plain text order would not do.
        const qsizetype digits =
            std::find_if(name.crbegin(), name.crend(), [](QChar c) { return !c.isDigit(); }) - name.crbegin();
        const QString stem = name.left(name.size() - digits);
        // The six-digit limit keeps toInt within range.
        if (digits == 0 || digits > 6 || (stem != u"ttyS" && stem != u"ttyUSB" && stem != u"ttyACM"))
            continue;
        found.push_back({stem, name.right(digits).toInt(), dir.filePath(name)});
    }
    std::sort(found.begin(), found.end(),
              [](const Port &a, const Port &b) { return a.stem != b.stem ? a.stem < b.stem : a.number < b.number; });
    QStringList ports;
    for (const Port &p : found)
        ports << p.path;
    return ports;
}

#endif

} // namespace kt
