/*
 * Reads a TCD file through the tcd library, which keeps the open database as global state, so
 * opening, reading and closing must follow in that order. Each library record is reduced to a
 * HarmonicsRecord with its own copies of the text. Units, country and time zone are stored as
 * codes and looked up in the open database, so it is closed only after the loop.
 */
#include "harmonicsfile.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <tcd.h>

namespace {

// TCD text is ISO 8859-1.
QString text(const char *s)
{
    return QString::fromLatin1(s);
}

// Extra fields are "Key:value" lines; continuation lines start with a blank.
QString extraField(const char *xfields, const QString &key)
{
    // The colon keeps "State" from matching a longer key. "State: FL" gives "FL"; the first match
    // wins, and continuation lines are not joined to it.
    const QString prefix = key + QLatin1Char(':');
    const QStringList lines = text(xfields).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

bool isCurrentUnit(const QString &unit)
{
    // A prefix test, so "knots^2" counts as a current as well.
    return unit.startsWith(QLatin1String("knots"));
}

QString timeZoneName(const char *tzfile)
{
    // ":America/New_York" becomes "America/New_York".
    QString tz = text(tzfile);
    if (tz.startsWith(QLatin1Char(':')))
        tz.remove(0, 1);
    return tz;
}

} // namespace

std::vector<HarmonicsRecord> readHarmonicsFile(const QString &path)
{
    QByteArray file = path.toLocal8Bit();
    if (!open_tide_db(file.data()))
        throw std::runtime_error("cannot open harmonics file " + file.toStdString());

    const DB_HEADER_PUBLIC header = get_tide_db_header();
    // A tide record is about 50 kB; keep it off the stack.
    auto record = std::make_unique<TIDE_RECORD>();
    std::vector<HarmonicsRecord> records;
    records.reserve(header.number_of_records);
    for (NV_U_INT32 i = 0; i < header.number_of_records; ++i) {
        // The database is closed before throwing, as no destructor would do it.
        if (read_tide_record(static_cast<NV_INT32>(i), record.get()) < 0) {
            close_tide_db();
            throw std::runtime_error("cannot read record " + std::to_string(i));
        }
        const TIDE_STATION_HEADER &h = record->header;
        HarmonicsRecord r;
        // The position in the file, which is also how reference_station names its target.
        r.index = static_cast<int>(i);
        r.name = text(h.name);
        r.reference = h.record_type == REFERENCE_STATION;
        r.referenceIndex = r.reference ? -1 : h.reference_station;
        r.current = isCurrentUnit(text(get_level_units(record->level_units)));
        r.lat = h.latitude;
        r.lon = h.longitude;
        r.stateCode = extraField(record->xfields, QStringLiteral("State"));
        r.country = text(get_country(record->country));
        r.timeZone = timeZoneName(get_tzfile(h.tzfile));
        r.stationId = text(record->station_id);
        records.push_back(std::move(r));
    }
    close_tide_db();
    return records;
}
