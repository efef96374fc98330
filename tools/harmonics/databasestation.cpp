/*
 * Loads a station export that holds one JSON object per line. readDatabaseExport insists that each
 * non-blank line is an object and throws otherwise, while fromJson is lenient about what the
 * object holds: a missing key or a value of the wrong type becomes an empty string, a default
 * number or an empty optional. Callers therefore can't tell a missing latitude from 0.
 */
#include "databasestation.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>

namespace {

// Missing, null and non-numeric values all give nullopt, which keeps "not given" apart from a real
// 0, such as a direction of 0 degrees.
std::optional<double> optionalNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

DatabaseStation fromJson(const QJsonObject &o)
{
    DatabaseStation s;
    s.id = o[u"id"].toString();
    s.sourceId = o[u"sourceId"].toString();
    // Any kind other than "current" is taken as a tide, and below any type other than "reference"
    // as a subordinate.
    s.current = o[u"kind"].toString() == u"current";
    s.reference = o[u"type"].toString() == u"reference";
    s.name = o[u"name"].toString();
    s.context = o[u"context"].toString();
    s.regionCode = o[u"regionCode"].toString();
    s.region = o[u"region"].toString();
    s.country = o[u"country"].toString();
    s.countryCode = o[u"countryCode"].toString();
    s.sourceName = o[u"sourceName"].toString();
    s.licence = o[u"licence"].toString();
    s.licenceUrl = o[u"licenceUrl"].toString();
    s.attribution = o[u"attribution"].toString();
    s.chartDatum = o[u"chartDatum"].toString();
    s.datumsSource = o[u"datumsSource"].toString();
    s.timeZone = o[u"timezone"].toString();
    s.latitude = o[u"latitude"].toDouble();
    s.longitude = o[u"longitude"].toDouble();
    const QJsonObject datums = o[u"datums"].toObject();
    for (auto it = datums.begin(); it != datums.end(); ++it)
        s.datums.insert(it.key(), it.value().toDouble());
    // Each constituent is an array of a text and two numbers, passed on in that order. Elements
    // missing from a short array read as an empty string or 0.
    for (const QJsonValue &c : o[u"constituents"].toArray()) {
        const QJsonArray a = c.toArray();
        s.constituents.push_back({a[0].toString(), a[1].toDouble(), a[2].toDouble()});
    }
    s.meanFlow = o[u"meanFlow"].toDouble();
    s.floodDirection = optionalNumber(o[u"floodDirection"]);
    s.ebbDirection = optionalNumber(o[u"ebbDirection"]);
    // Without "offsets" this is an empty object, so the fields below simply take their defaults.
    const QJsonObject offsets = o[u"offsets"].toObject();
    s.referenceId = offsets[u"reference"].toString();
    // Both kinds share the same four fields: for a current, high stands for flood and low for ebb.
    if (s.current) {
        s.highTime = offsets[u"floodTime"].toDouble();
        s.lowTime = offsets[u"ebbTime"].toDouble();
        // A missing ratio reads as 1, the neutral factor, rather than 0.
        s.highHeight = offsets[u"floodRatio"].toDouble(1);
        s.lowHeight = offsets[u"ebbRatio"].toDouble(1);
        s.slackBeforeFlood = optionalNumber(offsets[u"slackBeforeFlood"]);
        s.slackBeforeEbb = optionalNumber(offsets[u"slackBeforeEbb"]);
    } else {
        s.highTime = offsets[u"highTime"].toDouble();
        s.lowTime = offsets[u"lowTime"].toDouble();
        s.highHeight = offsets[u"highHeight"].toDouble();
        s.lowHeight = offsets[u"lowHeight"].toDouble();
        // Only "fixed" turns this off; a missing heightType counts as a ratio.
        s.heightRatio = offsets[u"heightType"].toString() != u"fixed";
    }
    return s;
}

} // namespace

// The match is exact, so an empty or lower-case code counts as abroad.
bool DatabaseStation::abroad() const
{
    // As station-selection.mjs has them.
    static const QSet<QString> us = {"US", "PR", "VI", "GU", "MP", "AS", "UM", "MH", "FM", "PW"};
    return !us.contains(countryCode);
}

std::vector<DatabaseStation> readDatabaseExport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    std::vector<DatabaseStation> out;
    int line = 0;
    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine().trimmed();
        // Counted before blank lines are skipped, so the number in an error message matches the
        // line in the file.
        ++line;
        if (bytes.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        // Rejects broken JSON as well as valid JSON of another shape, such as an array. One bad
        // line ends the whole read, and no partial list is returned.
        if (!doc.isObject())
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(line) + ": " +
                                     error.errorString().toStdString());
        out.push_back(fromJson(doc.object()));
    }
    return out;
}
