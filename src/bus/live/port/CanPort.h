#pragma once
// What the CAN interface module (libkt40318-bus, Qt SerialBus) offers the
// program: a port to one interface, and the interfaces a plugin can see.
// Only plain values, Qt types and the header-only CanFrame cross it; the
// program reaches it through kt::bus::live::busModule().

#include "bus/CanFrame.h"
#include "core/Modules.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kt::bus::live
{

// The clock of the caller: microseconds, never going backwards.
using Clock = std::function<qint64()>;

enum class PortState { Closed, Connecting, Connected, Lost };

struct ConnectionCounts {
    qint64 received = 0;     // frames of every kind
    qint64 sent = 0;         // frames the device accepted
    qint64 errorFrames = 0;  // error frames received
    qint64 busOff = 0;       // error frames saying bus-off
    qint64 deviceErrors = 0; // read, write and configuration errors of the device
    qint64 lost = 0;         // times the interface went away
};

// What a port tells its owner, on the owner's thread.
struct PortEvents {
    std::function<void()> connected;
    std::function<void(const QString &)> lost;    // the interface went away: one line for the user
    std::function<void(const QString &)> problem; // an error frame, a bus-off, a device error
    std::function<void(const CanFrame &)> frame;  // every received frame, in arrival order
};

class CanPort
{
public:
    virtual ~CanPort() = default;
    virtual bool open(const QString &plugin, const QString &interface, QString &error) = 0;
    virtual bool reconnect(QString &error) = 0;
    virtual void close(int waitMs) = 0;
    virtual PortState state() const = 0;
    virtual const ConnectionCounts &counts() const = 0;
    virtual bool send(const CanFrame &frame) = 0;
};

struct BusModule {
    std::unique_ptr<CanPort> (*makePort)(Clock clock, PortEvents events);
    // The names of the interfaces `plugin` can see now; empty with `why`
    // when it cannot say.
    QList<QString> (*interfaces)(const QString &plugin, QString &why);
};

inline constexpr char kBusModuleName[] = "kt40318-bus";
#define KT_BUS_MODULE_ABI KT_MODULE_ABI("CAN port 1")

} // namespace kt::bus::live
