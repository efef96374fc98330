/*
 * Gathers the lines about the nearest buoy and the observed water level. refresh() asks for both,
 * on start, on each tick of the minute timer and on request; showBuoys() stores the buoy's facts,
 * from which describeBuoy() can rebuild its line without asking again. askWaterLevels() leads to
 * compare(), which shows the observed level first and adds the prediction when the tide server
 * answers. Units, datum and station facts are read from StationNow, whose changes run
 * askWaterLevels() and describeBuoy() again.
 */
#include "views/ConditionsNearby.h"

#include "services/DisplayPrefs.h"
#include "services/RetrieveNearby/RetrieveNearby.h"
#include "services/RetrieveWaterLevel/RetrieveWaterLevel.h"
#include "services/TideServer.h"
#include "services/live/LiveWater.h"
#include "views/LiveWords.h"
#include "views/NowReport.h"
#include "views/StationNow.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cmath>

namespace {

const QString kBuoyService = QStringLiteral("buoy service");
const QString kLevelService = QStringLiteral("water-level service");

// A missing units entry counts as not metric.
bool metric(const StationNow *now)
{
    for (const auto &[key, value] : now->displayItems())
        if (key == u"units")
            return value == u"metric";
    return false;
}

} // namespace

ConditionsNearby::ConditionsNearby(LiveWater *live, QNetworkAccessManager *network,
                                   TideServer *server, StationNow *now, QObject *parent)
    : QObject(parent), m_live(live), m_network(network), m_server(server), m_now(now)
{
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &ConditionsNearby::refresh);
    // The station's facts (its id, its kind) and the units come with the now line.
    connect(m_now, &StationNow::changed, this, &ConditionsNearby::askWaterLevels);
    // The buoy's distance follows the Distance setting.
    connect(m_now, &StationNow::changed, this, &ConditionsNearby::describeBuoy);
}

void ConditionsNearby::start(const QString &station, double lat, double lon)
{
    // Starting again for the same station keeps its texts on show while new answers are awaited;
    // another station's texts must not linger.
    if (station != m_station) {
        m_buoyId.clear();
        m_buoyText.clear();
        m_observationText.clear();
        m_waterLevelText.clear();
        m_askedLevelsFor.clear();
    }
    m_station = station;
    m_lat = lat;
    m_lon = lon;
    refresh();
    m_minute.start();
}

void ConditionsNearby::stop()
{
    m_minute.stop();
}

QString ConditionsNearby::status() const
{
    QStringList out;
    if (!m_buoyStatus.isEmpty())
        out << m_buoyStatus;
    // When both sources report the same words, they appear once.
    if (!m_waterLevelStatus.isEmpty() && m_waterLevelStatus != m_buoyStatus)
        out << m_waterLevelStatus;
    return out.join(QStringLiteral(" · "));
}

void ConditionsNearby::refresh()
{
    if (m_station.isEmpty())
        return;
    // Once a buoy line is there, the minute's refresh leaves the status as it is, so the words
    // about looking do not flash up each time.
    if (m_buoyText.isEmpty())
        m_buoyStatus = QStringLiteral("Looking for buoys within %1 nm…").arg(radiusNm);
    emit changed();
    m_live->nearby()->search(
        this, m_lat, m_lon, radiusNm,
        [this](const std::vector<NearbyBuoy> &buoys, const QDateTime &) { showBuoys(buoys); },
        [this](const LiveFailure &f) {
            m_buoyStatus = LiveWords::failure(f, kBuoyService);
            if (m_observedAt.isValid())
                m_buoyStatus += QStringLiteral(" · last observation ") +
                                LiveWords::age(m_observedAt, StationNow::now());
            // Recomputes the age in the kept buoy line and emits changed(), which also announces
            // the new status.
            describeBuoy();
        });
    // Forgetting the key makes askWaterLevels() ask even when station, datum and units are the
    // same as a minute ago.
    m_askedLevelsFor.clear();
    askWaterLevels();
}

void ConditionsNearby::showBuoys(const std::vector<NearbyBuoy> &buoys)
{
    // The nearest that tells wind or waves, else the nearest that measured anything at all.
    auto found = std::find_if(buoys.begin(), buoys.end(), [](const NearbyBuoy &b) {
        return b.latest.windSpeed || b.latest.waveHeight;
    });
    // Both passes take the first match, so the result is the nearest only if the list comes in
    // order of distance.
    if (found == buoys.end())
        found = std::find_if(buoys.begin(), buoys.end(),
                             [](const NearbyBuoy &b) { return !b.latest.empty(); });
    if (found == buoys.end()) {
        m_buoyId.clear();
        m_observedAt = {};
        m_buoyText.clear();
        m_observationText.clear();
        m_buoyStatus = QStringLiteral("No buoy reports within %1 nm").arg(radiusNm);
        emit changed();
        return;
    }
    m_buoyId = found->id;
    m_buoyName = found->name;
    m_buoyNm = found->distanceNm;
    m_buoyBearing = found->bearing;
    m_observedAt = found->latest.time;
    m_observationText = LiveWords::observation(found->latest, metric(m_now));
    m_buoyStatus.clear();
    describeBuoy();
}

void ConditionsNearby::describeBuoy()
{
    // With no buoy found yet the line is left alone, but changed() still goes out, which the
    // failure path in refresh() relies on.
    if (!m_buoyId.isEmpty()) {
        // NDBC names a station "SAN FRANCISCO - 18NM West of ..." or "9414290 - San Francisco,
        // CA": the first part that is words.
        QString name;
        // A part made of digits alone is passed over; if no part holds a letter, the name stays
        // empty.
        for (const QString &part : m_buoyName.split(QStringLiteral(" - ")))
            if (std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); })) {
                name = part.trimmed();
                break;
            }
        m_buoyText = QStringLiteral("Buoy %1 %2, %3")
                         .arg(m_buoyId, name,
                              LiveWords::distance(m_buoyNm, m_buoyBearing, m_now->distanceUnit()));
        if (m_observedAt.isValid())
            m_buoyText += QStringLiteral(" · ") + LiveWords::age(m_observedAt, StationNow::now());
    }
    emit changed();
}

void ConditionsNearby::askWaterLevels()
{
    const QString id = m_now->fact(QStringLiteral("Station ID"));
    const bool reference = m_now->fact(QStringLiteral("Type")) == u"Tide, reference station";
    if (m_station.isEmpty() || !reference || !RetrieveWaterLevel::isStationId(id)) {
        m_waterLevelText.clear();
        m_waterLevelStatus.clear();
        return;
    }
    // The key joins what the request depends on, so a change in StationNow that touches none of it
    // asks nothing. Switching from feet to metric turns the last letter from f to m and asks anew.
    const QString key = id + m_now->datum() + QLatin1Char(metric(m_now) ? 'm' : 'f');
    if (std::exchange(m_askedLevelsFor, key) == key)
        return;
    m_live->waterLevel()->lastDay(
        this, id, m_now->datum(), metric(m_now),
        [this](const WaterLevelSeries &series, const QDateTime &) {
            m_waterLevelStatus.clear();
            m_live->keepObserved(m_station, series);
            compare(series);
        },
        [this](const LiveFailure &f) {
            // A station CO-OPS keeps no levels for is no failure: the line stays away.
            m_waterLevelStatus =
                f.fault == LiveFault::Nothing ? QString() : LiveWords::failure(f, kLevelService);
            if (f.fault == LiveFault::Nothing)
                m_waterLevelText.clear();
            emit changed();
        });
}

void ConditionsNearby::compare(const WaterLevelSeries &series)
{
    // The series must hold at least one point, as back() on an empty one is undefined.
    const WaterLevelSeries::Point last = series.points.back();
    const QString units = series.units;
    const QString observed =
        QStringLiteral("Observed %1 %2").arg(QString::number(last.value, 'f', 1), units);
    // This stays on show when the prediction cannot be had.
    m_waterLevelText = observed;
    emit changed();
    // The prediction for the moment observed, from the tide server, in the same units and datum.
    QueryItems items = m_now->displayItems();
    items.prepend({QStringLiteral("at"), last.time.toUTC().toString(Qt::ISODate)});
    // Prepended last, so the query runs st, at, then the display items.
    items.prepend({QStringLiteral("st"), m_station});
    // abort() makes an earlier reply that is still running finish with an error, so its handler
    // returns before writing a comparison with an outdated level.
    if (m_predicted)
        m_predicted->abort();
    m_server->whenReady(
        this,
        [this, items, last, units, observed](const QUrl &server) {
            QNetworkRequest request(tideQuery(server, QStringLiteral("/api/v1/now"), items));
            request.setTransferTimeout(10000);
            QNetworkReply *reply = m_network->get(request);
            m_predicted = reply;
            connect(reply, &QNetworkReply::finished, this, [this, reply, last, units, observed] {
                reply->deleteLater();
                const auto report = reply->error() == QNetworkReply::NoError
                                        ? NowReport::parse(reply->readAll())
                                        : std::nullopt;
                if (!report)
                    return;
                // Drops the last word: 10:42 AM PDT would become 10:42 AM. A time without a space
                // is kept whole, as left(-1) returns the entire string.
                const QString at = report->time.left(report->time.lastIndexOf(u' '));
                const double diff = last.value - report->value;
                // Below 0.05 the difference would print as 0.0, so it is told in words. An
                // observed 5.8 against 5.4 predicted gives 0.4 above.
                const QString against =
                    std::abs(diff) < 0.05
                        ? QStringLiteral("as predicted")
                        : QStringLiteral("%1 %2 %3 predicted")
                              .arg(QString::number(std::abs(diff), 'f', 1), units,
                                   diff > 0 ? QStringLiteral("above") : QStringLiteral("below"));
                m_waterLevelText =
                    observed + QStringLiteral(" at ") + at + QStringLiteral(", ") + against;
                emit changed();
            });
        },
        [](const QString &) {});
}
