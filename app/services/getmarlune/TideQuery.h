#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

using QueryItems = QList<std::pair<QString, QString>>;

/** @p path on the tide server @p server with @p items as its query, encoded as below. */
[[nodiscard]] QUrl tideQuery(const QUrl &server, const QString &path, const QueryItems &items);

/**
 * @p path on the tide server @p server with the query st, startdate and enddate.
 * Every character of a value but the unreserved ones is percent-encoded, so that
 * '&', '+', '=', '#', apostrophes and blanks reach the server as the text itself.
 * The prediction request and the graph page share this form.
 */
[[nodiscard]] QUrl tideQuery(const QUrl &server, const QString &path, const QString &st,
                             const QString &startdate, const QString &enddate,
                             const QueryItems &extra = {});
