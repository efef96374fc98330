/*
 * Checks an address with isSafe(), then hands it to the replacement opener if one is set, else to
 * the desktop.
 */
#include "platform/SystemBrowser.h"

#include <QDesktopServices>

namespace {
SystemBrowser::Opener &opener()
{
    static SystemBrowser::Opener current;
    return current;
}
} // namespace

bool SystemBrowser::isSafe(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // QUrl keeps schemes in lower case, so "HTTP:" matches too.
    const QString scheme = url.scheme();
    // A mailto address has no host; its recipient is the path.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool SystemBrowser::open(const QUrl &url)
{
    if (!isSafe(url))
        return false;
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void SystemBrowser::setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}
