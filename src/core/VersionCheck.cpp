#include "core/VersionCheck.h"

#include "core/ProductProfile.h"
#include "lang/TrimEnds.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace kt {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString versionCheckUrl()
{
    const ProductProfile &p = profile();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(p.webHost);
    if (p.webPort > 0)
        url.setPort(p.webPort);
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), p.swCode);
    url.setQuery(query);
    return url.toString();
}

QString fetchVersionAnswer()
{
    const int timeoutMs = qMax(1, profile().versionCheckTimeoutMs);

    // A manager of its own for each check: nothing (cookies, connections)
    // survives from one check to the next.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request{QUrl(versionCheckUrl())};
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(profile().swCode, profile().swVersion));
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(timeoutMs);

    QNetworkReply *reply = manager.get(request);
    bool tooBig = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&tooBig, reply](qint64 received, qint64 total) {
        if (received > kMaxVersionAnswerBytes || total > kMaxVersionAnswerBytes) {
            tooBig = true;
            reply->abort();
        }
    });
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (tooBig || reply->error() != QNetworkReply::NoError)
        return QString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return QString();
    const QByteArray body = reply->read(kMaxVersionAnswerBytes + 1);
    if (body.size() > kMaxVersionAnswerBytes)
        return QString();
    return QString::fromUtf8(body);
}

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString v = trimBlankEnds(blank < 0 ? QStringView(Ver_str) : QStringView(Ver_str).mid(blank + 1)).toString();
    if (v.size() < 5)
        return -1;
    // The 2nd character (the point) and anything after the 5th are not read.
    int value = 0;
    for (const qsizetype i : {0, 2, 3, 4}) {
        if (!isDigit(v.at(i)))
            return -1;
        value = value * 10 + (v.at(i).unicode() - u'0');
    }
    return value;
}

bool Check_Version()
{
    const QString answer = trimBlankEnds(fetchVersionAnswer()).toString();
    if (answer.isEmpty() || answer.toUpper() == QLatin1String("VER. 0.000"))
        return false;
    static const QRegularExpression form(QStringLiteral("^VER\\. [0-9]\\.[0-9]{3}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!form.match(answer).hasMatch())
        return false;
    const int local = Conv_Version(profile().swVersion);
    const int remote = Conv_Version(answer);
    return local != -1 && remote != -1 && remote > local;
}

} // namespace kt
