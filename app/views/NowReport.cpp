/*
 * Turns the tide server's JSON into a report and writes a report as one line of text. parse()
 * yields either a report with its events in time order or nothing. nowLine() relies on that order
 * to find the event to count down to, which eventText() and countdown() put into words.
 */
#include "views/NowReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<NowReport> NowReport::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonObject o = doc.object();
    // A body that does not parse gives an empty object here. Only a numeric value and a next array
    // are demanded; other missing fields fall back to empty or false.
    if (error.error != QJsonParseError::NoError || !o["value"].isDouble() || !o["next"].isArray())
        return std::nullopt;
    NowReport r;
    r.current = o["kind"].toString() == u"current";
    r.value = o["value"].toDouble();
    r.time = o["time"].toString();
    r.units = o["units"].toString();
    r.datum = o["datum"].toString();
    r.datumName = o["datumName"].toString();
    r.rising = o["trend"].toString() == u"rising";
    // Read only when it is a number, so a missing set stays apart from 0 degrees, which is north.
    if (o["degrees"].isDouble())
        r.degrees = o["degrees"].toInt();
    for (const auto &v : o["next"].toArray()) {
        const QJsonObject e = v.toObject();
        const QDateTime at = QDateTime::fromString(e["localTime"].toString(), Qt::ISODate);
        if (at.isValid())
            r.next.append({e["event"].toString(), at, e["time"].toString(), e["value"].toDouble()});
    }
    // nowLine() and estimateAt() walk the events forward and need the earliest first.
    std::sort(r.next.begin(), r.next.end(),
              [](const Event &a, const Event &b) { return a.at < b.at; });
    for (const auto &v : o["facts"].toArray()) {
        const QJsonObject f = v.toObject();
        r.facts.append({f["label"].toString(), f["text"].toString()});
    }
    for (const auto &v : o["datums"].toArray())
        r.datums.append(v.toString());
    return r;
}

QString countdown(qint64 minutes)
{
    if (minutes <= 0)
        return QStringLiteral("now");
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    // Whole hours drop the minutes: 120 gives "2 h", while 231 gives "3 h 51 min".
    if (minutes % 60 == 0)
        return QStringLiteral("%1 h").arg(minutes / 60);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

namespace {

/** "Low Tide" -> "Low"; the time without its zone. */
QString eventText(const NowReport::Event &e, const QDateTime &now)
{
    QString kind = e.kind;
    kind.remove(QStringLiteral(" Tide"));
    const QString time = e.time.left(e.time.lastIndexOf(u' '));
    // From the start of the current minute, as a clock showing minutes counts.
    const QDateTime minute = now.addMSecs(-(now.time().second() * 1000 + now.time().msec()));
    // With now at 10:42:40 the count starts at 10:42:00, so an event at 10:43 reads "in 1 min";
    // the bare 20 seconds would give 0 and read "now" too early.
    const qint64 minutes = minute.secsTo(e.at) / 60;
    const QString when =
        minutes <= 0 ? QStringLiteral("now") : QStringLiteral("in ") + countdown(minutes);
    return kind + u' ' + time + u' ' + when;
}

} // namespace

QString nowLine(const NowReport &r, const QDateTime &now)
{
    const QString dot = QStringLiteral(" \u00b7 ");
    QString line;
    if (r.current) {
        // The sign carries the direction, so the speed is written without it: -2.14 becomes "Ebb
        // 2.1 knots".
        line = QStringLiteral("%1 %2 %3")
                   .arg(r.value >= 0 ? QStringLiteral("Flood") : QStringLiteral("Ebb"))
                   .arg(std::abs(r.value), 0, 'f', 1)
                   .arg(r.units);
        if (r.degrees)
            line += QStringLiteral(" at %1\u00b0").arg(*r.degrees);
    } else {
        line = QStringLiteral("%1 %2 and %3")
                   .arg(r.value, 0, 'f', r.units == u"m" ? 2 : 1)
                   .arg(r.units, r.rising ? QStringLiteral("rising") : QStringLiteral("falling"));
    }
    // A tide counts down to its next high or low, a current to its next slack.
    for (const auto &e : r.next) {
        const bool wanted = r.current ? e.kind == u"Slack" : e.kind.endsWith(u" Tide");
        // An event stays for its own minute: at 10:43:58 one at 10:43:00 still counts and reads
        // "now"; from 10:43:59 a later one is taken.
        if (wanted && e.at > now.addSecs(-59))
            return line + dot + eventText(e, now);
    }
    return line;
}
