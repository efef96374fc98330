#include "services/getmarlune/TideQuery.h"

#include "services/TideServer.h"

namespace {
QString pair(const char *name, const QString &value)
{
    return QLatin1String(name) + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

QUrl tideQuery(const QUrl &server, const QString &path, const QString &st, const QString &startdate,
               const QString &enddate)
{
    QUrl url = TideServer::endpoint(server, path);
    url.setQuery(pair("st", st) + QLatin1Char('&') + pair("startdate", startdate) +
                     QLatin1Char('&') + pair("enddate", enddate),
                 QUrl::StrictMode);
    return url;
}
