/*
 * Fills a card about one station from two server requests: a snapshot of the water around its
 * place and the station's time zone. show() starts both, follow() repeats only the snapshot for a
 * new instant, and close() abandons them. The replies may come in either order; heard() and
 * heardZone() each store their half and call write(), which does nothing until both are there. An
 * abandoned reply is recognised because it no longer matches the stored pointer.
 */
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

// The order is west, south, east, north: latitude 37.8 and longitude -122.5 give
// "-122.50200,37.79800,-122.49800,37.80200".
QString box(double lat, double lon)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(lon - kAround, 0, 'f', 5)
        .arg(lat - kAround, 0, 'f', 5)
        .arg(lon + kAround, 0, 'f', 5)
        .arg(lat + kAround, 0, 'f', 5);
}

/** Forgotten first: an aborted reply finishes at once and must not be heard. */
void abandon(QPointer<QNetworkReply> &reply)
{
    if (QPointer<QNetworkReply> old = std::exchange(reply, nullptr))
        old->abort();
}

/** A height or speed as the detail view writes it: centimetres, else tenths. */
QString amount(double value, const QString &units)
{
    // In "m" 1.234 reads "1.23 m"; other units get one decimal, as in "2.3 knots".
    return QStringLiteral("%1 %2").arg(value, 0, 'f', units == u"m" ? 2 : 1).arg(units);
}

} // namespace

StationCard::StationCard(QObject *parent) : QObject(parent) {}

QString StationCard::withoutDepth(const QString &name)
{
    // Matches only at the end of the name and takes the space before it too: "Narrows (depth 15
    // ft)" gives "Narrows", while other bracketed text stays.
    static const QRegularExpression depth(QStringLiteral(R"(\s*\((bin \d+|depth [\d.]+ \w+)\)$)"));
    return QString(name).remove(depth);
}

QString StationCard::clockText(const QDateTime &at, const QTimeZone &zone, bool clock24,
                               bool withDay)
{
    const QDateTime there = at.toTimeZone(zone);
    QString text = there.toString(clock24 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    if (withDay)
        text = there.toString(QStringLiteral("ddd ")) + text;
    // The offsets at this instant are compared, not the zones' names, so a differently named zone
    // whose clock reads the same gets no abbreviation. Daylight saving can change the outcome with
    // the date.
    if (zone.offsetFromUtc(at) != QTimeZone::systemTimeZone().offsetFromUtc(at))
        text += u' ' + zone.abbreviation(at);
    return text;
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
    // Forgetting the zone makes write() wait for the new station's own instead of using the
    // previous one's.
    m_zone.reset();
    m_when.clear();
    m_now = tr("Asking the tide server…");
    m_next.clear();
    m_bins.clear();
    emit changed();
    askZone(source);
    ask(source, at);
}

void StationCard::follow(const Source &source, const QDateTime &at)
{
    // Only the snapshot is asked again: the station is the same, so its zone, or the request still
    // out for it, keeps its use.
    if (m_shown)
        ask(source, at);
}

void StationCard::close()
{
    // Both requests are dropped before the card hides, so no late answer writes into a closed
    // card.
    drop();
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

void StationCard::ask(const Source &source, const QDateTime &at)
{
    abandon(m_reply);
    m_clock24 = source.clock24;
    m_at = at;
    // Emptied so that a zone answer arriving meanwhile cannot make write() pair the old stations
    // with the new instant.
    m_heard.reset();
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
        // abandon() clears m_reply before aborting, so a superseded reply fails this test and is
        // only deleted.
        if (reply == m_reply)
            heard(reply);
    });
}

void StationCard::askZone(const Source &source)
{
    abandon(m_zoneReply);
    if (!source.network || source.stationUrl.isEmpty()) {
        // With nothing to ask, the device's zone stands at once and the snapshot alone completes
        // the card.
        m_zone = QTimeZone::systemTimeZone();
        return;
    }
    QUrl url = source.stationUrl;
    url.setQuery(QUrlQuery{{QStringLiteral("st"), m_name}});
    QNetworkReply *reply = source.network->get(QNetworkRequest(url));
    m_zoneReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply == m_zoneReply)
            heardZone(reply);
    });
}

void StationCard::drop()
{
    abandon(m_reply);
    abandon(m_zoneReply);
}

void StationCard::heard(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        // m_heard stays empty after a failure, so a zone answer that comes later leaves this
        // message in place.
        m_bins.clear();
        m_next.clear();
        m_now = tr("The tide server did not answer: %1").arg(reply->errorString());
        emit changed();
        return;
    }
    m_heard = QJsonDocument::fromJson(body)
                  .toVariant()
                  .toMap()
                  .value(QStringLiteral("stations"))
                  .toList();
    write();
}

void StationCard::heardZone(QNetworkReply *reply)
{
    const QByteArray id = QJsonDocument::fromJson(reply->readAll())
                              .toVariant()
                              .toMap()
                              .value(QStringLiteral("timeZone"))
                              .toString()
                              .toUtf8();
    // Without the station's own zone the device's is the best guess, and says so.
    const QTimeZone zone(id);
    m_zone = !id.isEmpty() && zone.isValid() ? zone : QTimeZone::systemTimeZone();
    write();
}

void StationCard::write()
{
    // Whichever answer comes first finds the other half lacking and returns here; the second one
    // writes the card.
    if (!m_heard || !m_zone)
        return;
    m_bins.clear();
    m_next.clear();
    m_when = clockText(m_at, *m_zone, m_clock24, true);
    // Stands unless the list holds a station of exactly this name, so an empty list or an
    // unreadable body ends with this text.
    m_now = tr("The tide server knows no prediction here.");
    const QString family = withoutDepth(m_name);
    for (const QVariant &v : std::as_const(*m_heard)) {
        const QVariantMap s = v.toMap();
        const QString name = s.value(QStringLiteral("station")).toString();
        if (name == m_name) {
            m_now = nowText(s);
            m_next = nextText(s);
        } else if (m_current && withoutDepth(name) == family) {
            // Another depth of the same current station: for "Narrows (bin 6)", "Narrows (bin 2)"
            // lands here.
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
                   ? tr("%1, rising").arg(amount(value, units))
                   : tr("%1, falling").arg(amount(value, units));
    }
    // Tested on the size alone, before flood or ebb is chosen: -0.05 is slack, -0.3 is an ebb.
    if (std::abs(value) < kSlack)
        return tr("Slack water");
    const QString speed = amount(std::abs(value), units);
    const QString set = value >= 0 ? tr("Flood %1").arg(speed) : tr("Ebb %1").arg(speed);
    const QVariant direction = s.value(QStringLiteral("direction"));
    return direction.isValid()
               ? tr("%1, setting %2").arg(set, Formatter::bearing(direction.toDouble()))
               : set;
}

// Needs m_zone, which write() has checked before calling. The result is empty when the event or a
// readable time is missing.
QString StationCard::nextText(const QVariantMap &s) const
{
    QString event = s.value(QStringLiteral("next")).toString();
    const QDateTime when =
        QDateTime::fromString(s.value(QStringLiteral("nextTime")).toString(), Qt::ISODate);
    if (event.isEmpty() || !when.isValid())
        return {};
    event.remove(QStringLiteral(" Tide"));
    // The day is named only when the event falls on another day than the card's instant.
    const bool otherDay = when.toTimeZone(*m_zone).date() != m_at.toTimeZone(*m_zone).date();
    // Both days are taken in the station's zone: at 11:30 PM on Friday, a low at 12:40 AM reads
    // "Next: Low 0.4 ft at Sat 12:40 AM".
    const QString time = clockText(when, *m_zone, m_clock24, otherDay);
    // Slack water has no speed worth telling.
    if (event.startsWith(QLatin1String("Slack")))
        return tr("Next: %1 at %2").arg(event, time);
    // A tide keeps its sign, since a low can lie below the datum. A current's -2.1 is written as
    // 2.1, because the event's name already tells the direction.
    const double value = s.value(QStringLiteral("nextValue")).toDouble();
    return tr("Next: %1 %2 at %3")
        .arg(event,
             amount(s.value(QStringLiteral("kind")).toString() == u"current" ? std::abs(value)
                                                                             : value,
                    s.value(QStringLiteral("units")).toString()),
             time);
}
