#pragma once
// The maker's pages on the configured web host, the update link shown when a
// newer version exists, and the one shell "open" every window uses for them.

#include <QString>
#include <functional>

namespace kt
{
// Shell "open" of a URL. Tests replace the opener to see what was opened
// (nullptr: the shell's again).
void openUrl(const QString &url);
void setUrlOpener(std::function<void(const QString &)> opener);
// The maker's home page and download page on the configured web host.
QString homePageUrl();
QString downloadPageUrl();
// Anchor of an update link: <a href="download page">text</a>, no blanks
// between the parts (the text HTML-escaped).
QString updateLink(const QString &text);
} // namespace kt
