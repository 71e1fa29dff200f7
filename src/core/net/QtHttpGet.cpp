// The network module: the one HTTP GET of the program through Qt Network.

#include "core/net/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace kt
{
namespace
{

HttpAnswer get(const HttpGet &in)
{
    const int timeoutMs = qMax(1, in.timeoutMs);

    // A manager of its own for each request: nothing (cookies, connections)
    // survives from one to the next.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request{QUrl(in.url)};
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, in.userAgent);
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(timeoutMs);

    QNetworkReply *reply = manager.get(request);
    bool tooBig = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    const qint64 maxBytes = in.maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&tooBig, reply, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             tooBig = true;
                             reply->abort();
                         }
                     });
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    HttpAnswer answer;
    if (tooBig || reply->error() != QNetworkReply::NoError)
        return answer;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return answer;
    answer.body = reply->read(maxBytes + 1);
    if (answer.body.size() > maxBytes) {
        answer.body.clear();
        return answer;
    }
    answer.ok = true;
    return answer;
}

const NetModule kTable{get};

} // namespace

KT_MODULE_ENTRY(KT_NET_MODULE_ABI, kTable)

} // namespace kt
