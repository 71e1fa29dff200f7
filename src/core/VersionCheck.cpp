/*
 * Asks the update server for its version text and decides whether it is newer than the running
 * program. Check_Version drives the work: fetchVersionAnswer sends the request through a network
 * module loaded on demand, then Conv_Version turns both versions into comparable numbers. Every
 * failure along the way ends as "no update".
 */
#include "core/VersionCheck.h"

#include "core/ProductProfile.h"
#include "core/net/HttpGet.h"
#include "lang/TrimEnds.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace kt {

namespace {

// Accepts ASCII digits only; QChar::isDigit also accepts digits of other scripts, for which
// subtracting u'0' would give a wrong value.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString versionCheckUrl()
{
    const ProductProfile &p = profile();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(p.webHost);
    // Without a positive port the URL carries none, and the default of http applies.
    if (p.webPort > 0)
        url.setPort(p.webPort);
    url.setPath(QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), p.swCode);
    url.setQuery(query);
    return url.toString();
}

const NetModule *netModule(QString &error)
{
    return static_cast<const NetModule *>(loadModule(QString::fromLatin1(kNetModuleName), KT_NET_MODULE_ABI, error));
}

QString fetchVersionAnswer()
{
    QString error;
    const NetModule *net = netModule(error);
    if (!net) {
        // No answer, as with no network; the reason goes to the program's output.
        qWarning("%s", qPrintable(error));
        return QString();
    }
    HttpGet request;
    request.url = versionCheckUrl();
    request.userAgent = QStringLiteral("%1/%2").arg(profile().swCode, profile().swVersion);
    request.timeoutMs = profile().versionCheckTimeoutMs;
    request.maxBytes = kMaxVersionAnswerBytes;
    const HttpAnswer answer = net->get(request);
    return answer.ok ? QString::fromUtf8(answer.body) : QString();
}

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString v = trimBlankEnds(blank < 0 ? QStringView(Ver_str) : QStringView(Ver_str).mid(blank + 1)).toString();
    if (v.size() < 5)
        return -1;
    // The 2nd character (the point) and anything after the 5th are not read.
    int value = 0;
    // "VER. 1.001" is cut to "1.001" above, and places 0, 2, 3 and 4 give 1001. Four digits cannot
    // overflow an int.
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
    // Conv_Version alone is too lenient, as it would read "VER. 1x0019" as 1001.
    static const QRegularExpression form(QStringLiteral("^VER\\. [0-9]\\.[0-9]{3}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!form.match(answer).hasMatch())
        return false;
    const int local = Conv_Version(profile().swVersion);
    const int remote = Conv_Version(answer);
    // Both -1 tests matter: an unreadable local version would otherwise be lower than any valid
    // answer and report an update.
    return local != -1 && remote != -1 && remote > local;
}

} // namespace kt
