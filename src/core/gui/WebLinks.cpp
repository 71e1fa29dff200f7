#include "core/gui/WebLinks.h"

#include "core/ProductProfile.h"

#include <QDesktopServices>
#include <QUrl>

namespace kt
{

namespace
{
void shellOpen(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

std::function<void(const QString &)> &urlOpener()
{
    static std::function<void(const QString &)> f = shellOpen;
    return f;
}

QString hostPart()
{
    const ProductProfile &p = profile();
    return p.webPort > 0 ? QStringLiteral("%1:%2").arg(p.webHost).arg(p.webPort) : p.webHost;
}
} // namespace

void openUrl(const QString &url)
{
    urlOpener()(url);
}

void setUrlOpener(std::function<void(const QString &)> opener)
{
    urlOpener() = opener ? std::move(opener) : shellOpen;
}

QString homePageUrl()
{
    return QStringLiteral("http://%1/HOME/default.asp?frompg=%2").arg(hostPart(), profile().swCode);
}

QString downloadPageUrl()
{
    return QStringLiteral("http://%1/Home/download/download.asp#%2").arg(hostPart(), profile().deviceCode);
}

QString updateLink(const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(downloadPageUrl().toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace kt
