#pragma once
// What the network module (libkt40318-net, Qt Network) offers the program:
// one plain HTTP GET that waits for its answer. Only plain values cross it;
// the program reaches it through kt::netModule().

#include "core/Modules.h"

#include <QByteArray>
#include <QString>

namespace kt
{

struct HttpGet {
    QString url;
    QString userAgent;
    int timeoutMs = 1000; // the whole exchange, from the request to the last byte
    qint64 maxBytes = 0;  // a longer answer is dropped unread
};

struct HttpAnswer {
    bool ok = false; // a 2xx answer of at most maxBytes, complete within the time
    QByteArray body;
};

struct NetModule {
    // No redirect is followed, no cookie or cache is used or kept, and the
    // connection is closed after the answer. The calling thread waits (user
    // input to the windows is held back meanwhile).
    HttpAnswer (*get)(const HttpGet &request);
};

inline constexpr char kNetModuleName[] = "kt40318-net";
#define KT_NET_MODULE_ABI KT_MODULE_ABI("HTTP GET 1")

// The network module, loaded on first use; null with `error` when it cannot
// be had.
const NetModule *netModule(QString &error);

} // namespace kt
