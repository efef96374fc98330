/*
 * Turns the text of one NDBC realtime file into a single observation, or into an error that says
 * why it was refused. A first pass over the lines collects the column names, the units and the
 * first data row, and stops there. A second pass walks the three lists by the same index, picks
 * the time parts by name and stores the known values through a table of member pointers. The time
 * and the directions are checked last, once every column has been read.
 */
#include "services/RetrieveStationObservation/ObservationParser.h"

#include <QList>
#include <QTimeZone>
#include <cmath>

namespace {

struct Column
{
    const char *name;
    const char *unit;
    std::optional<double> BuoyObservation::*field;
};

// A new measurement needs only a line here and a field in BuoyObservation. Columns of the file
// that are not listed are skipped, so they cannot cause a refusal.
const Column kColumns[] = {
    {"WDIR", "degT", &BuoyObservation::windDirection},
    {"WSPD", "m/s", &BuoyObservation::windSpeed},
    {"GST", "m/s", &BuoyObservation::windGust},
    {"WVHT", "m", &BuoyObservation::waveHeight},
    {"DPD", "sec", &BuoyObservation::dominantPeriod},
    {"APD", "sec", &BuoyObservation::averagePeriod},
    {"MWD", "degT", &BuoyObservation::waveDirection},
    {"PRES", "hPa", &BuoyObservation::pressure},
    {"PTDY", "hPa", &BuoyObservation::pressureTendency},
    {"ATMP", "degC", &BuoyObservation::airTemperature},
    {"WTMP", "degC", &BuoyObservation::waterTemperature},
    {"DEWP", "degC", &BuoyObservation::dewPoint},
    {"VIS", "nmi", &BuoyObservation::visibility},
    {"TIDE", "ft", &BuoyObservation::waterLevel},
};

// A real file has a few dozen columns; past this the header is not NDBC's.
constexpr qsizetype kMaxColumns = 64;

QList<QByteArray> fields(const QByteArray &line)
{
    // Columns are padded with runs of blanks; without simplified() the split would give an empty
    // field for each extra one. "8.0   12" gives "8.0" and "12".
    return line.simplified().split(' ');
}

} // namespace

Parsed<BuoyObservation> parseBuoyObservation(const QByteArray &text, const QString &stationId)
{
    Parsed<BuoyObservation> out;
    // Clears the value as well, so a row refused halfway never leaves its first columns behind.
    const auto refuse = [&out](const QString &why) {
        out.value = {};
        out.error = why;
        return out;
    };
    for (const char c : text) {
        // Through the cast a byte such as 0xB0 compares as 176, not as a negative char.
        if (static_cast<unsigned char>(c) > 0x7e ||
            (c < 0x20 && c != '\n' && c != '\r' && c != '\t'))
            return refuse(QStringLiteral("not a text file of NDBC's (bytes outside ASCII)"));
    }
    QList<QByteArray> header;
    QList<QByteArray> units;
    QList<QByteArray> row;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The first # line is the header; a later one before the row is taken as the units.
        if (line.startsWith('#')) {
            (header.isEmpty() ? header : units) = fields(line.mid(1));
            continue;
        }
        // Rows come newest first, so the first one is the latest and the rest of the file is not
        // looked at.
        row = fields(line);
        break;
    }
    if (header.isEmpty() || units.isEmpty())
        return refuse(QStringLiteral("no header and units lines"));
    if (header.size() > kMaxColumns || units.size() != header.size())
        return refuse(QStringLiteral("the units line does not match the header"));
    if (row.isEmpty())
        return refuse(QStringLiteral("no observation"));
    // With the check on the units above, this keeps row[i] and units[i] within bounds in the loop
    // below.
    if (row.size() != header.size())
        return refuse(QStringLiteral("an observation of %1 values under %2 columns")
                          .arg(row.size())
                          .arg(header.size()));

    BuoyObservation &o = out.value;
    o.stationId = stationId;
    int stamp[5] = {-1, -1, -1, -1, -1};
    // Case matters: "MM" is the month column and "mm" the minutes. As a value, "MM" means missing,
    // and in a time column it fails toInt and refuses the row.
    const char *stampNames[5] = {"YY", "MM", "DD", "hh", "mm"};
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QByteArray &name = header[i];
        const QByteArray &value = row[i];
        for (int k = 0; k < 5; ++k) {
            if (name == stampNames[k]) {
                bool ok = false;
                stamp[k] = value.toInt(&ok);
                if (!ok)
                    return refuse(QStringLiteral("no time in the observation"));
            }
        }
        for (const Column &c : kColumns) {
            if (name != c.name)
                continue;
            // Checked before the value, so a changed unit is refused even when this row has "MM"
            // there.
            if (units[i] != c.unit)
                return refuse(QStringLiteral("%1 in %2, not %3")
                                  .arg(QLatin1String(c.name), QString::fromLatin1(units[i]),
                                       QLatin1String(c.unit)));
            if (value == "MM")
                break;
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok || !std::isfinite(v))
                return refuse(QStringLiteral("%1 is no number: %2")
                                  .arg(QLatin1String(c.name), QString::fromLatin1(value.left(20))));
            o.*c.field = v;
        }
    }
    // A year of four digits passes unchanged, while 26 becomes 2026.
    if (stamp[0] < 100)
        stamp[0] += 2000; // the old two-digit year ("YY" 26)
    const QDateTime time(QDate(stamp[0], stamp[1], stamp[2]), QTime(stamp[3], stamp[4]),
                         QTimeZone::utc());
    if (!time.isValid())
        return refuse(QStringLiteral("no valid time in the observation"));
    o.time = time;
    // Both 0 and 360 are accepted, and a missing direction is not checked.
    for (auto *direction : {&o.windDirection, &o.waveDirection}) {
        if (*direction && (**direction < 0 || **direction > 360))
            return refuse(QStringLiteral("a direction outside 0-360°"));
    }
    return out;
}
