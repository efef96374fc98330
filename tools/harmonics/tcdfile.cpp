/*
 * Converts between libtcd's file format and the neutral station list. Reading copies the
 * constituent tables and then passes each record through readStation; writing creates a temporary
 * file, passes each station through fillRecord and renames the result into place. The two
 * conversions mirror each other, so a field added to one needs its counterpart in the other. The
 * libtcd calls take no file handle but work on the one database that is open, so each path must
 * close it before another can be opened, also on failure.
 */
#include "tcdfile.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <tcd.h>

namespace {

// TCD text is ISO 8859-1.
QString text(const char *s)
{
    return QString::fromLatin1(s);
}

// The value holds hours and minutes as decimal digits: 130 is 1:30 and gives 90. Division and
// remainder both truncate toward zero, so -130 gives -90. minutesToHhmm is the inverse.
int hhmmToMinutes(NV_INT32 v)
{
    return v / 100 * 60 + v % 100;
}

NV_INT32 minutesToHhmm(int minutes)
{
    return minutes / 60 * 100 + minutes % 60; // the sign carries into both parts
}

std::optional<int> slackMinutes(NV_INT32 v)
{
    // The marker must be caught before the conversion, which would turn it into an ordinary number
    // of minutes. A zero is a real offset and is kept.
    if (v == NULLSLACKOFFSET)
        return std::nullopt;
    return hhmmToMinutes(v);
}

// Directions above 360 stand for "none".
std::optional<double> direction(NV_INT32 v)
{
    // Zero is a valid direction, so "none" needs its own result.
    if (v < 0 || v > 360)
        return std::nullopt;
    return v;
}

ConstituentTable readConstituents(const DB_HEADER_PUBLIC &header)
{
    ConstituentTable t;
    t.firstYear = header.start_year;
    t.years = static_cast<int>(header.number_of_years);
    for (NV_U_INT32 c = 0; c < header.constituents; ++c) {
        const auto n = static_cast<NV_INT32>(c);
        t.names.push_back(text(get_constituent(n)));
        t.speeds.push_back(get_speed(n));
        const NV_FLOAT32 *eq = get_equilibriums(n);
        // The range is copied into the table's own vector, so the data outlives close_tide_db. The
        // same holds for the node factors.
        t.equilibriums.emplace_back(eq, eq + t.years);
        const NV_FLOAT32 *nf = get_node_factors(n);
        t.nodeFactors.emplace_back(nf, nf + t.years);
    }
    return t;
}

StationRecord readStation(const TIDE_RECORD &r, NV_U_INT32 constituents)
{
    StationRecord s;
    s.name = text(r.header.name);
    s.reference = r.header.record_type == REFERENCE_STATION;
    // The index counts records in the file, which equals the position in the station list because
    // readTcdFile appends the records in order.
    s.referenceRecord = s.reference ? -1 : r.header.reference_station;
    s.units = text(get_level_units(r.level_units));
    s.latitude = r.header.latitude;
    s.longitude = r.header.longitude;
    s.timeZone = text(get_tzfile(r.header.tzfile));
    // The file's zone names carry a leading colon that StationRecord leaves out; fillRecord puts
    // it back.
    if (s.timeZone.startsWith(QLatin1Char(':')))
        s.timeZone.remove(0, 1);
    s.country = text(get_country(r.country));
    s.stationId = text(r.station_id);
    s.source = text(r.source);
    s.licence = text(get_restriction(r.restriction));
    s.attribution = text(r.notes);
    s.remarks = text(r.comments);
    s.extraFields = text(r.xfields);
    s.datum = text(get_datum(r.datum));
    s.datumOffset = r.datum_offset;
    s.meridianMinutes = hhmmToMinutes(r.zone_offset);
    // Only constituents with an amplitude are kept, each with its index, so the list is short and
    // its positions are not constituent numbers.
    for (NV_U_INT32 c = 0; c < constituents; ++c)
        if (r.amplitude[c] != 0)
            s.terms.push_back({static_cast<int>(c), r.amplitude[c], r.epoch[c]});
    s.highTimeMinutes = hhmmToMinutes(r.max_time_add);
    s.lowTimeMinutes = hhmmToMinutes(r.min_time_add);
    s.highAdd = r.max_level_add;
    s.lowAdd = r.min_level_add;
    s.highMultiply = r.max_level_multiply;
    s.lowMultiply = r.min_level_multiply;
    s.floodBeginsMinutes = slackMinutes(r.flood_begins);
    s.ebbBeginsMinutes = slackMinutes(r.ebb_begins);
    s.floodDirection = direction(r.max_direction);
    s.ebbDirection = direction(r.min_direction);
    return s;
}

// Copies Latin-1 text into a fixed libtcd field, cut to fit; refuses what Latin-1 cannot hold.
template <std::size_t N> void copyText(NV_CHAR (&field)[N], const QString &value)
{
    // The check comes before the conversion because toLatin1 reports no error for a character it
    // cannot hold.
    for (const QChar c : value)
        if (c.unicode() > 0xFF)
            throw std::runtime_error("not ISO 8859-1: " + value.toStdString());
    // One byte stays free for the terminator: a field of 90 bytes takes 89 characters.
    const QByteArray bytes = value.toLatin1().left(static_cast<int>(N) - 1);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    field[bytes.size()] = '\0';
}

NV_INT32 lookup(NV_INT32 found, const char *table, const QString &value)
{
    // libtcd's searches report a miss as a negative index. Stopping here keeps it from being cast
    // into a narrow, possibly unsigned, record field.
    if (found < 0)
        throw std::runtime_error(std::string("no ") + table + " " + value.toStdString());
    return found;
}

NV_INT32 indexIn(NV_INT32 (*add)(NV_CHAR *, DB_HEADER_PUBLIC *), const char *table,
                 const QString &value, DB_HEADER_PUBLIC &header)
{
    // libtcd wants a writable string, hence the local copy. The header goes along because a value
    // not yet in the table is added to it.
    QByteArray bytes = value.toLatin1();
    return lookup(add(bytes.data(), &header), table, value);
}

NV_INT32 fixedIndex(NV_INT32 (*find)(NV_CHAR *), const char *table, const QString &value)
{
    // These tables only get searched: an unknown unit throws instead of becoming a new entry.
    QByteArray bytes = value.toLatin1();
    return lookup(find(bytes.data()), table, value);
}

NV_INT32 directionField(const std::optional<double> &degrees)
{
    // The remainder folds a full circle back to north: 359.6 rounds to 360 and is stored as 0. A
    // missing direction becomes 361, which direction() reads back as none.
    return degrees ? static_cast<NV_INT32>(std::lround(*degrees)) % 360 : 361;
}

void fillRecord(TIDE_RECORD &r, const StationRecord &s, DB_HEADER_PUBLIC &header)
{
    // The caller reuses one record for all stations, so without clearing it the amplitudes of the
    // previous station would stay in constituents this one lacks.
    std::memset(&r, 0, sizeof r);
    copyText(r.header.name, s.name);
    r.header.record_type = s.reference ? REFERENCE_STATION : SUBORDINATE_STATION;
    r.header.latitude = s.latitude;
    r.header.longitude = s.longitude;
    r.header.reference_station = s.reference ? -1 : s.referenceRecord;
    r.header.tzfile = static_cast<NV_INT16>(
        indexIn(find_or_add_tzfile, "time zone", QLatin1Char(':') + s.timeZone, header));
    r.country = static_cast<NV_INT16>(indexIn(find_or_add_country, "country", s.country, header));
    copyText(r.source, s.source);
    copyText(r.station_id, s.stationId);
    copyText(r.xfields, s.extraFields);
    copyText(r.notes, s.attribution);
    copyText(r.comments, s.remarks);
    r.restriction =
        static_cast<NV_U_BYTE>(indexIn(find_or_add_restriction, "restriction", s.licence, header));
    r.level_units = static_cast<NV_U_BYTE>(fixedIndex(find_level_units, "level unit", s.units));
    r.direction_units =
        static_cast<NV_U_BYTE>(fixedIndex(find_dir_units, "direction unit", "degrees true"));
    r.max_direction = directionField(s.floodDirection);
    r.min_direction = directionField(s.ebbDirection);
    r.datum = static_cast<NV_INT16>(indexIn(find_or_add_datum, "datum", s.datum, header));
    r.datum_offset = static_cast<NV_FLOAT32>(s.datumOffset);
    r.zone_offset = minutesToHhmm(s.meridianMinutes);
    // Spreads the short list back over the full arrays; constituents without a term keep the zero
    // from the clearing above. Each index must lie within the constituent table of the file being
    // written.
    for (const Term &t : s.terms) {
        r.amplitude[t.constituent] = static_cast<NV_FLOAT32>(t.amplitude);
        r.epoch[t.constituent] = static_cast<NV_FLOAT32>(t.epoch);
    }
    r.max_time_add = minutesToHhmm(s.highTimeMinutes);
    r.min_time_add = minutesToHhmm(s.lowTimeMinutes);
    r.max_level_add = static_cast<NV_FLOAT32>(s.highAdd);
    r.min_level_add = static_cast<NV_FLOAT32>(s.lowAdd);
    r.max_level_multiply = static_cast<NV_FLOAT32>(s.highMultiply);
    r.min_level_multiply = static_cast<NV_FLOAT32>(s.lowMultiply);
    // An absent slack time needs the marker, since zero would read back as a real offset of no
    // minutes.
    r.flood_begins = s.floodBeginsMinutes ? minutesToHhmm(*s.floodBeginsMinutes) : NULLSLACKOFFSET;
    r.ebb_begins = s.ebbBeginsMinutes ? minutesToHhmm(*s.ebbBeginsMinutes) : NULLSLACKOFFSET;
}

void createFile(const HarmonicsData &data, const QByteArray &file)
{
    const ConstituentTable &t = data.constituents;
    std::vector<QByteArray> names;
    std::vector<NV_CHAR *> namePointers;
    // The tables are copied because libtcd takes pointers to writable arrays, while the data
    // passed in is const.
    std::vector<NV_FLOAT64> speeds(t.speeds.begin(), t.speeds.end());
    std::vector<std::vector<NV_FLOAT32>> eq(t.equilibriums.begin(), t.equilibriums.end());
    std::vector<std::vector<NV_FLOAT32>> nf(t.nodeFactors.begin(), t.nodeFactors.end());
    std::vector<NV_FLOAT32 *> eqPointers, nfPointers;
    names.reserve(t.names.size());
    // The pointers lead into the local vectors, which must stay alive and unchanged until
    // create_tide_db returns. Both yearly tables need a row for each name, as one index serves all
    // three.
    for (std::size_t c = 0; c < t.names.size(); ++c) {
        names.push_back(t.names[c].toLatin1());
        namePointers.push_back(names.back().data());
        eqPointers.push_back(eq[c].data());
        nfPointers.push_back(nf[c].data());
    }
    QByteArray path = file;
    // On success the new database stays open, ready for writeTcdFile to add records.
    if (!create_tide_db(path.data(), static_cast<NV_U_INT32>(t.names.size()), namePointers.data(),
                        speeds.data(), t.firstYear, static_cast<NV_U_INT32>(t.years),
                        eqPointers.data(), nfPointers.data()))
        throw std::runtime_error("cannot create " + file.toStdString());
}

} // namespace

int ConstituentTable::indexOf(const QString &name) const
{
    // The match is exact, including case, and an unknown name gives -1, so callers must test the
    // result before using it as an index.
    for (std::size_t c = 0; c < names.size(); ++c)
        if (names[c] == name)
            return static_cast<int>(c);
    return -1;
}

HarmonicsData readTcdFile(const QString &path)
{
    QByteArray file = QFile::encodeName(path);
    // The existence test runs first, so a missing file never reaches libtcd.
    if (!QFile::exists(path) || !open_tide_db(file.data()))
        throw std::runtime_error("cannot open harmonics file " + file.toStdString());
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    HarmonicsData data;
    data.constituents = readConstituents(header);
    // A tide record is about 50 kB; keep it off the stack.
    auto record = std::make_unique<TIDE_RECORD>();
    data.stations.reserve(header.number_of_records);
    for (NV_U_INT32 i = 0; i < header.number_of_records; ++i) {
        if (read_tide_record(static_cast<NV_INT32>(i), record.get()) < 0) {
            // The exception leaves the function here, so the database has to be closed first or it
            // would stay open.
            close_tide_db();
            throw std::runtime_error("cannot read record " + std::to_string(i));
        }
        data.stations.push_back(readStation(*record, header.constituents));
    }
    close_tide_db();
    return data;
}

void writeTcdFile(const HarmonicsData &data, const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    // Writing beside the target leaves an existing file untouched until the new one is complete,
    // and keeps the rename within one directory.
    const QByteArray temp = target + ".part";
    // Clears away what an interrupted run may have left under this name.
    QFile::remove(QString::fromLocal8Bit(temp));
    createFile(data, temp);
    DB_HEADER_PUBLIC header = get_tide_db_header();
    auto record = std::make_unique<TIDE_RECORD>();
    try {
        for (std::size_t i = 0; i < data.stations.size(); ++i) {
            const StationRecord &s = data.stations[i];
            // A reference index is a position in this list and must point to a record already
            // written: station 5 may refer to 4, but not to 5 or 7.
            if (!s.reference &&
                (s.referenceRecord < 0 || static_cast<std::size_t>(s.referenceRecord) >= i))
                throw std::runtime_error("subordinate before its reference: " +
                                         s.name.toStdString());
            fillRecord(*record, s, header);
            if (!add_tide_record(record.get(), &header))
                throw std::runtime_error("libtcd refused the record of " + s.name.toStdString());
        }
    } catch (...) {
        // The file is closed before it is removed, and the exception then goes on to the caller
        // unchanged.
        close_tide_db();
        QFile::remove(QString::fromLocal8Bit(temp));
        throw;
    }
    close_tide_db();
    // The rename waits for the close, so that the file is finished before it takes the target's
    // name. If it fails, the temporary file stays on disk.
    if (std::rename(temp.constData(), target.constData()) != 0)
        throw std::runtime_error("cannot rename " + temp.toStdString());
}
