#include "update/ComPorts.h"

#include <QCollator>
#include <QDir>
#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kt {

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
                      QDir::System | QDir::Files | QDir::Readable | QDir::Writable | QDir::NoDotAndDotDot);
    QStringList ports;
    for (const QString &name : names) {
        // Only the kernel's numbered devices: ttyS0, ttyUSB1, ttyACM2.
        const qsizetype digits = std::find_if(name.crbegin(), name.crend(),
                                              [](QChar c) { return !c.isDigit(); }) - name.crbegin();
        const QString stem = name.left(name.size() - digits);
        if (digits == 0 || (stem != u"ttyS" && stem != u"ttyUSB" && stem != u"ttyACM"))
            continue;
        ports << dir.filePath(name);
    }
    QCollator order;
    order.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const QString &a, const QString &b) { return order.compare(a, b) < 0; });
    return ports;
}

#endif

} // namespace kt
