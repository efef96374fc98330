/*
 * Reads the CO-OPS answer into a series sorted by time. It separates two kinds of failure: an
 * answer that cannot be used sets only the error, while one that says or shows there are no values
 * also sets the nothing flag. One bad row refuses the whole series; a gap is just left out.
 */
#include "services/RetrieveWaterLevel/WaterLevelParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {
// Six-minute values for a few days at most; more is not an answer to our question.
constexpr qsizetype kMaxPoints = 5000;
} // namespace

Parsed<WaterLevelSeries> parseWaterLevels(const QByteArray &json)
{
    Parsed<WaterLevelSeries> out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out.error = QStringLiteral("not a JSON object: ") + error.errorString();
        return out;
    }
    const QJsonObject root = doc.object();
    // Looked at before the data, since an error answer need not have any rows.
    if (const QJsonValue e = root.value(u"error"); e.isObject()) {
        out.nothing = true;
        out.error = e.toObject().value(u"message").toString().left(300);
        return out;
    }
    const QJsonArray data = root.value(u"data").toArray();
    // toArray() gives an empty array for a missing value too; this check tells that from a real
    // but empty list, which ends as nothing.
    if (!root.value(u"data").isArray()) {
        out.error = QStringLiteral("no data rows");
        return out;
    }
    // A day of six-minute values is 240 rows.
    if (data.size() > kMaxPoints) {
        out.error = QStringLiteral("more than %1 rows").arg(kMaxPoints);
        return out;
    }
    const QJsonObject meta = root.value(u"metadata").toObject();
    out.value.stationId = meta.value(u"id").toString().left(16);
    out.value.stationName = meta.value(u"name").toString().left(100);
    for (const QJsonValue &row : data) {
        const QJsonObject r = row.toObject();
        const QString v = r.value(u"v").toString();
        if (v.isEmpty())
            continue;
        bool ok = false;
        const double value = v.toDouble(&ok);
        QDateTime t =
            QDateTime::fromString(r.value(u"t").toString(), QStringLiteral("yyyy-MM-dd HH:mm"));
        // A text without a zone is read as local time, but the request asked for GMT.
        t.setTimeZone(QTimeZone::utc());
        if (!ok || !std::isfinite(value) || !t.isValid()) {
            out.value = {};
            out.error = QStringLiteral("a row that is no time and height");
            return out;
        }
        out.value.points.push_back({t, value});
    }
    std::stable_sort(out.value.points.begin(), out.value.points.end(),
                     [](const auto &a, const auto &b) { return a.time < b.time; });
    // Also reached when every row was a gap.
    if (out.value.points.empty()) {
        out.nothing = true;
        out.error = QStringLiteral("no observed values");
    }
    return out;
}
