/*
 * Builds request addresses: values are percent-encoded one by one, joined into a query and set on
 * the server's endpoint for the path.
 */
#include "services/getmarlune/TideQuery.h"

#include "services/TideServer.h"

namespace {
QString pair(const QString &name, const QString &value)
{
    // The value "a&b c" becomes "a%26b%20c". Only the value is encoded, so names must already be
    // fit for a query.
    return name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

QUrl tideQuery(const QUrl &server, const QString &path, const QueryItems &items)
{
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs << pair(name, value);
    QUrl url = TideServer::endpoint(server, path);
    // StrictMode takes the text as already encoded, without attempting to repair it.
    url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QUrl tideQuery(const QUrl &server, const QString &path, const QString &st, const QString &startdate,
               const QString &enddate, const QueryItems &extra)
{
    QueryItems items{{QStringLiteral("st"), st},
                     {QStringLiteral("startdate"), startdate},
                     {QStringLiteral("enddate"), enddate}};
    return tideQuery(server, path, items + extra);
}
