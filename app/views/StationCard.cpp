#include "views/StationCard.h"

#include "Formatter.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>
#include <utility>

namespace {

// The box asked for around the station, in degrees: its other depths stand at its place.
constexpr double kAround = 0.002;
// Slower than this, in the station's units, a current is slack.
constexpr double kSlack = 0.1;

QString box(double lat, double lon)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(lon - kAround, 0, 'f', 5)
        .arg(lat - kAround, 0, 'f', 5)
        .arg(lon + kAround, 0, 'f', 5)
        .arg(lat + kAround, 0, 'f', 5);
}

} // namespace

StationCard::StationCard(QObject *parent) : QObject(parent) {}

QString StationCard::withoutDepth(const QString &name)
{
    static const QRegularExpression depth(QStringLiteral(R"(\s*\((bin \d+|depth [\d.]+ \w+)\)$)"));
    return QString(name).remove(depth);
}

void StationCard::show(const QString &name, bool current, double lat, double lon,
                       const QString &distance, const Source &source, const QDateTime &at)
{
    m_shown = true;
    m_name = name;
    m_current = current;
    m_lat = lat;
    m_lon = lon;
    m_distance = distance;
    m_now = tr("Asking the tide server…");
    m_next.clear();
    m_bins.clear();
    emit changed();
    ask(source, at);
}

void StationCard::follow(const Source &source, const QDateTime &at)
{
    if (m_shown)
        ask(source, at);
}

void StationCard::close()
{
    drop();
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

void StationCard::ask(const Source &source, const QDateTime &at)
{
    drop();
    m_clock24 = source.clock24;
    if (!source.network || source.snapshotUrl.isEmpty()) {
        m_now = tr("The tide server is not running.");
        emit changed();
        return;
    }
    QUrl url = source.snapshotUrl;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bbox"), box(m_lat, m_lon));
    query.addQueryItem(QStringLiteral("at"), at.toUTC().toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("units"), source.units);
    url.setQuery(query);
    QNetworkReply *reply = source.network->get(QNetworkRequest(url));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply == m_reply)
            heard(reply);
    });
}

void StationCard::drop()
{
    // Forgotten first: an aborted reply finishes at once and must not be heard.
    if (QPointer<QNetworkReply> old = std::exchange(m_reply, nullptr))
        old->abort();
}

void StationCard::heard(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    m_bins.clear();
    m_next.clear();
    if (reply->error() != QNetworkReply::NoError) {
        m_now = tr("The tide server did not answer: %1").arg(reply->errorString());
        emit changed();
        return;
    }
    const QVariantList stations = QJsonDocument::fromJson(body)
                                      .toVariant()
                                      .toMap()
                                      .value(QStringLiteral("stations"))
                                      .toList();
    m_now = tr("The tide server knows no prediction here.");
    const QString family = withoutDepth(m_name);
    for (const QVariant &v : stations) {
        const QVariantMap s = v.toMap();
        const QString name = s.value(QStringLiteral("station")).toString();
        if (name == m_name) {
            m_now = nowText(s);
            m_next = nextText(s);
        } else if (m_current && withoutDepth(name) == family) {
            m_bins.append(QVariantMap{{QStringLiteral("name"), name},
                                      {QStringLiteral("now"), nowText(s)},
                                      {QStringLiteral("next"), nextText(s)}});
        }
    }
    emit changed();
}

QString StationCard::nowText(const QVariantMap &s) const
{
    const double value = s.value(QStringLiteral("value")).toDouble();
    const QString units = s.value(QStringLiteral("units")).toString();
    if (s.value(QStringLiteral("kind")).toString() != QLatin1String("current")) {
        return s.value(QStringLiteral("trend")).toString() == QLatin1String("rising")
                   ? tr("%1 %2, rising").arg(value, 0, 'f', 1).arg(units)
                   : tr("%1 %2, falling").arg(value, 0, 'f', 1).arg(units);
    }
    if (std::abs(value) < kSlack)
        return tr("Slack water");
    const QString speed = QStringLiteral("%1 %2").arg(std::abs(value), 0, 'f', 1).arg(units);
    const QString set = value >= 0 ? tr("Flood %1").arg(speed) : tr("Ebb %1").arg(speed);
    const QVariant direction = s.value(QStringLiteral("direction"));
    return direction.isValid()
               ? tr("%1, setting %2").arg(set, Formatter::bearing(direction.toDouble()))
               : set;
}

QString StationCard::nextText(const QVariantMap &s) const
{
    const QString event = s.value(QStringLiteral("next")).toString();
    if (event.isEmpty())
        return {};
    const QDateTime when =
        QDateTime::fromString(s.value(QStringLiteral("nextTime")).toString(), Qt::ISODate)
            .toLocalTime();
    const QString time =
        when.toString(m_clock24 ? QStringLiteral("ddd HH:mm") : QStringLiteral("ddd h:mm AP"));
    // Slack water has no speed worth telling.
    if (event.startsWith(QLatin1String("Slack")))
        return tr("Next: %1 at %2").arg(event, time);
    return tr("Next: %1 %2 %3 at %4")
        .arg(event, s.value(QStringLiteral("nextValue")).toString(),
             s.value(QStringLiteral("units")).toString(), time);
}
