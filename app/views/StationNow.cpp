/*
 * Keeps a station's line of text current, asking the server every minute and counting on from the
 * last report in between. refresh() first shows an estimate, then sends a request; answered()
 * stores the report with the moment and datum it was asked for. A datum the station refuses is
 * remembered in m_datumLacking until the station or the preferences change. The accessors read the
 * stored report and fall back to the preferences while no fitting answer is there.
 */
#include "views/StationNow.h"

#include "Formatter.h"
#include "services/DisplayPrefs.h"
#include "services/TideServer.h"
#include "services/getmarlune/TideQuery.h"
#include "views/NowEstimate.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcNow, "marlune.now", QtWarningMsg)

namespace {

// One clock shared by all StationNow objects; while it is empty, now() reads the system's time.
StationNow::Clock &clockInUse()
{
    static StationNow::Clock clock;
    return clock;
}

const QString kNowPath = QStringLiteral("/api/v1/now");

} // namespace

StationNow::StationNow(QNetworkAccessManager *network, TideServer *server, DisplayPrefs *prefs,
                       QObject *parent)
    : QObject(parent), m_network(network), m_server(server), m_prefs(prefs)
{
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &StationNow::refresh);
    // A server that is back (perhaps elsewhere) is asked at once, not at the next minute.
    connect(m_server, &TideServer::ready, this, [this] {
        // The timer runs only between start() and stop(), so a stopped line is not woken by the
        // server's return.
        if (m_minute.isActive())
            refresh();
    });
    connect(m_prefs, &DisplayPrefs::changed, this, [this] {
        // The refusal belonged to the earlier choice, so the new one gets its own try.
        m_datumLacking = false;
        if (!m_station.isEmpty())
            refresh();
    });
}

void StationNow::setClock(Clock clock)
{
    clockInUse() = std::move(clock);
}

QDateTime StationNow::now()
{
    return clockInUse() ? clockInUse()() : QDateTime::currentDateTime();
}

void StationNow::start(const QString &station)
{
    if (station != m_station) {
        // Another station may well have the chosen datum, and the old report does not speak for
        // it. Starting the same station again keeps the report to count on from.
        m_datumLacking = false;
        m_report.reset();
    }
    m_station = station;
    refresh();
    m_minute.start();
}

void StationNow::stop()
{
    // Only the minute's beat ends. A reply under way is still taken, and m_station stays, so
    // changed preferences still refresh.
    m_minute.stop();
}

QString StationNow::askedDatum() const
{
    return m_datumLacking ? QString() : m_prefs->datum();
}

bool StationNow::answersAsked() const
{
    // A current's report has no datum and fails here. So does one asked under an earlier choice:
    // after MLLW is changed to CD, the old report fails until the new answer arrives.
    return m_report && !m_report->datum.isEmpty() && m_reportAsked == askedDatum();
}

QString StationNow::datum() const
{
    return answersAsked() ? m_report->datum : m_prefs->datum();
}

QString StationNow::datumNote() const
{
    // Until the station answers, the unit the choice asks for; then the one it gives.
    const QString units = m_report                        ? m_report->units
                          : m_prefs->units() == u"metric" ? QStringLiteral("m")
                                                          : QStringLiteral("ft");
    const bool answered = answersAsked();
    const QString chosen = m_prefs->datum();
    const QString shown =
        answered && !m_report->datumName.isEmpty() ? m_report->datumName : datum();
    // The chosen datum is passed along only when the answer came on another one, as when CD was
    // chosen and the station answered on MLLW.
    return Formatter::heightsNote(m_report && m_report->current, units, shown,
                                  answered && m_report->datum != chosen ? chosen : QString());
}

QString StationNow::distanceUnit() const
{
    return m_prefs->distance();
}

QueryItems StationNow::displayItems() const
{
    return m_prefs->queryItems(askedDatum());
}

QVariantList StationNow::facts() const
{
    QVariantList out;
    if (m_report)
        for (const auto &f : m_report->facts)
            out.append(
                QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("text"), f.text}});
    return out;
}

QString StationNow::fact(const QString &label) const
{
    if (m_report)
        for (const auto &f : m_report->facts)
            if (f.label == label)
                return f.text;
    return {};
}

std::optional<NowReport::Event> StationNow::nextEvent() const
{
    if (!m_report)
        return std::nullopt;
    const QDateTime at = now();
    // The same 59 seconds of grace as in nowLine(), but here every kind of event counts, a "Max
    // Flood" as well as a "Slack".
    for (const auto &e : m_report->next)
        if (e.at > at.addSecs(-59))
            return e;
    return std::nullopt;
}

void StationNow::refresh()
{
    if (m_station.isEmpty())
        return;
    // The line counts on from the last answer, whether or not the server answers again.
    showEstimate();
    // Fixed now and carried through to answered(), so the report stays tied to the datum it was
    // asked with even if the choice changes meanwhile.
    const QString datum = askedDatum();
    m_server->whenReady(
        this,
        [this, datum](const QUrl &server) {
            auto items = m_prefs->queryItems(datum);
            // The station and the instant are read once the server is ready, so a wait does not
            // lead to asking for a moment gone by.
            items.prepend({QStringLiteral("st"), m_station});
            items.append({QStringLiteral("at"),
                          now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))});
            const QUrl url = tideQuery(server, kNowPath, items);
            if (m_reply)
                m_reply->abort();
            QNetworkReply *reply = m_network->get(QNetworkRequest(url));
            m_reply = reply;
            connect(reply, &QNetworkReply::finished, this,
                    [this, reply, datum, asked = now()] { answered(reply, datum, asked); });
        },
        [](const QString &reason) { qCInfo(lcNow) << "no now line without a server:" << reason; });
}

void StationNow::showEstimate()
{
    if (!m_report)
        return;
    const QString text = nowLine(estimateAt(*m_report, m_reportAt, now()), now());
    // The level can move without changing the rounded text; then nothing is signalled.
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

void StationNow::answered(QNetworkReply *reply, const QString &datum, const QDateTime &asked)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // m_datumLacking lets this happen only once: the next request goes without the chosen datum,
    // and a second 400 falls through to the end instead of asking forever.
    if (status == 400 && !m_datumLacking && body.contains("datum")) {
        m_datumLacking = true;
        emit changed();
        refresh();
        return;
    }
    if (status == 0 && m_report) {
        // No answer at all (the server is away): the last one goes on counting.
        qCInfo(lcNow) << "no moment answer, counting on from the last one";
        showEstimate();
        return;
    }
    // Any other status, or a body that parse() refuses, clears the report and with it the line.
    m_report = status == 200 ? NowReport::parse(body) : std::nullopt;
    // The moment of asking, not of arrival, is where estimateAt() starts from.
    m_reportAt = asked;
    m_reportAsked = datum;
    if (!m_report)
        qCInfo(lcNow) << "no moment answer:" << status << body.left(200);
    m_text = m_report ? nowLine(*m_report, now()) : QString();
    emit changed();
}
