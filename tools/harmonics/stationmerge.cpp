#include "stationmerge.h"

#include "compositeconstituents.h"
#include "stationnames.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

constexpr double metresPerFoot = 0.3048;
const QString kTwinSuffix = QStringLiteral(" (sub)");

// The database's names for constituents the old file's table spells differently. Sources
// abroad write some in small letters ("Mf", "mu2") and Kartverket marks its own fits of a
// constituent with "_KV" ("SA_KV").
QString tableName(const QString &given)
{
    QString name = given.toUpper();
    if (name.endsWith(QLatin1String("_KV")))
        name.chop(3);
    static const QHash<QString, QString> names = {
        {QStringLiteral("LAM2"), QStringLiteral("LDA2")},
        {QStringLiteral("LAMBDA2"), QStringLiteral("LDA2")},
        {QStringLiteral("EP2"), QStringLiteral("EPS2")},
        {QStringLiteral("SGM"), QStringLiteral("SIG1")},
        {QStringLiteral("R3"), QStringLiteral("SK3")}, // S2 + K1
        {QStringLiteral("RHO"), QStringLiteral("RHO1")},
        {QStringLiteral("SIGMA1"), QStringLiteral("SIG1")},
        {QStringLiteral("THETA1"), QStringLiteral("THE1")},
        {QStringLiteral("M2KS2"), QStringLiteral("M2(KS)2")},
        {QStringLiteral("2SNMK2"), QStringLiteral("2SN(MK)2")},
        {QStringLiteral("2KMSN2"), QStringLiteral("2KM(SN)2")},
        {QStringLiteral("2MS8"), QStringLiteral("2(MS)8")},
        {QStringLiteral("2MN8"), QStringLiteral("2(MN)8")},
        {QStringLiteral("2MLNS6"), QStringLiteral("2MNLS6")},
    };
    return names.value(name, name);
}

// NOAA's current ids in the old file carry the bin after an underscore: "PUG1701_33".
QString baseOf(const StationRecord &r)
{
    return r.stationId.section(QLatin1Char('_'), 0, 0);
}

int binOf(const StationRecord &r)
{
    return r.stationId.section(QLatin1Char('_'), 1, 1).toInt();
}

double m2Amplitude(const StationRecord &r, const ConstituentTable &table)
{
    const int m2 = table.indexOf(QStringLiteral("M2"));
    for (const Term &t : r.terms)
        if (t.constituent == m2)
            return r.units == QLatin1String("knots^2") ? std::sqrt(t.amplitude) : t.amplitude;
    return 0;
}

double m2Amplitude(const DatabaseStation &s)
{
    for (const auto &c : s.constituents)
        if (c.name == QLatin1String("M2"))
            return c.amplitude;
    return 0;
}

QString stateField(const QString &extraFields)
{
    for (const QString &line : extraFields.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("State:")))
            return line;
    return {};
}

double unitsPerMetre(const StationRecord &r)
{
    return r.units == QLatin1String("feet") ? 1.0 / metresPerFoot : 1.0;
}

// The datum the station's heights are given on: MLLW where the source gives it, as at every US
// station, otherwise the source's chart datum; empty when it gives neither.
QString baseDatum(const DatabaseStation &s)
{
    if (s.datums.contains(QStringLiteral("MLLW")))
        return QStringLiteral("MLLW");
    if (!s.chartDatum.isEmpty() && s.datums.contains(s.chartDatum))
        return s.chartDatum;
    return {};
}

// The sources' short names of the datums their charts use, in full.
QString datumName(const QString &datum)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("MLLW"), QStringLiteral("Mean Lower Low Water")},
        {QStringLiteral("MSL"), QStringLiteral("Mean Sea Level")},
        {QStringLiteral("LAT"), QStringLiteral("Lowest Astronomical Tide")},
        {QStringLiteral("CD"), QStringLiteral("Chart Datum")},
        {QStringLiteral("MLWS"), QStringLiteral("Mean Low Water Springs")},
        {QStringLiteral("LLWLT"), QStringLiteral("Lower Low Water, Large Tide")},
        {QStringLiteral("NLLW"), QStringLiteral("Nearly Lowest Low Water")},
        {QStringLiteral("TLT"), QStringLiteral("Theoretical Lowest Tide")},
    };
    return names.value(datum, datum);
}

// A station on MLLW whose source charts to another datum says which and how far below: the
// "Chart datum:" field that the station's facts show.
QString chartDatumField(const DatabaseStation &s, const QString &base)
{
    if (s.chartDatum.isEmpty() || s.chartDatum == base || !s.datums.contains(s.chartDatum))
        return {};
    const double below = s.datums[base] - s.datums[s.chartDatum];
    return QStringLiteral("Chart datum:%1 (%2), %3 m %4 %5")
        .arg(datumName(s.chartDatum), s.chartDatum, QString::number(std::abs(below), 'f', 2),
             below >= 0 ? QStringLiteral("below") : QStringLiteral("above"), datumName(base));
}

// How the database made a station's datums abroad, for its facts.
QString datumsRemark(const DatabaseStation &s)
{
    if (s.datumsSource == QLatin1String("harmonic"))
        return QStringLiteral("Datums computed by the Neaps tide database from a 19-year "
                              "prediction on these constants.");
    if (s.datumsSource == QLatin1String("observed"))
        return QStringLiteral("Datums computed by the Neaps tide database: the lowest and "
                              "highest astronomical tide and the chart datum from a 19-year "
                              "prediction on these constants, the mean levels from the observed "
                              "record.");
    return {};
}

int minutes(double m)
{
    return static_cast<int>(std::lround(m));
}

std::optional<int> minutes(const std::optional<double> &m)
{
    if (!m)
        return std::nullopt;
    return minutes(*m);
}

class Merger
{
public:
    Merger(const HarmonicsData &old, const std::vector<DatabaseStation> &db) : old_(old), db_(db)
    {
        out_.data.constituents = old.constituents;
        addCompositeConstituents(out_.data.constituents);
    }

    MergedHarmonics run()
    {
        matchStations();
        collect();
        orderAndLink();
        return std::move(out_);
    }

private:
    struct Entry
    {
        StationRecord record;
        int oldIndex = -1; // old record kept on its constants, or -1
        int dbIndex = -1;  // database station it comes from, or -1
    };

    void matchStations()
    {
        matchOfOld_.assign(old_.stations.size(), -1);
        matchOfDb_.assign(db_.size(), -1);
        QHash<QString, QList<int>> tides, currents;
        for (int i = 0; i < static_cast<int>(old_.stations.size()); ++i) {
            const StationRecord &r = old_.stations[static_cast<std::size_t>(i)];
            if (r.name.endsWith(kTwinSuffix))
                continue;
            if (r.isCurrent())
                currents[baseOf(r)] << i;
            else
                tides[r.stationId] << i;
        }
        // Exact ids first, so that a database id without a bin takes what is left.
        for (int pass = 0; pass < 2; ++pass) {
            for (int d = 0; d < static_cast<int>(db_.size()); ++d) {
                const DatabaseStation &s = db_[static_cast<std::size_t>(d)];
                const bool exact = !s.current || s.bin() > 0;
                if (exact != (pass == 0))
                    continue;
                const QList<int> &candidates =
                    s.current ? currents.value(s.baseId()) : tides.value(s.sourceId);
                const int o = s.current ? bestCurrent(s, candidates) : firstFree(candidates);
                if (o >= 0) {
                    matchOfOld_[static_cast<std::size_t>(o)] = d;
                    matchOfDb_[static_cast<std::size_t>(d)] = o;
                }
            }
        }
    }

    int firstFree(const QList<int> &candidates) const
    {
        for (const int o : candidates)
            if (matchOfOld_[static_cast<std::size_t>(o)] < 0)
                return o;
        return -1;
    }

    // The old bin this database current stands for: the same bin where the id names one,
    // otherwise the old record whose M2 speed and mean flow come nearest.
    int bestCurrent(const DatabaseStation &s, const QList<int> &candidates) const
    {
        int best = -1;
        double bestDistance = 0;
        for (const int o : candidates) {
            if (matchOfOld_[static_cast<std::size_t>(o)] >= 0)
                continue;
            const StationRecord &r = old_.stations[static_cast<std::size_t>(o)];
            if (s.bin() > 0) {
                if (binOf(r) == s.bin())
                    return o;
                continue;
            }
            if (r.reference != s.reference)
                continue;
            const double distance =
                s.reference ? std::abs(m2Amplitude(r, old_.constituents) - m2Amplitude(s)) +
                                  std::abs(r.datumOffset - s.meanFlow)
                            : std::abs(r.highMultiply - s.highHeight) +
                                  std::abs(r.lowMultiply - s.lowHeight) +
                                  std::abs(r.highTimeMinutes - s.highTime) / 60.0;
            if (best < 0 || distance < bestDistance) {
                best = o;
                bestDistance = distance;
            }
        }
        return best;
    }

    // `abroad`: listed abroad. A station the database files abroad that the old file listed
    // under a US name stays as it was shown, in feet.
    StationRecord fromDatabase(const DatabaseStation &s, bool abroad)
    {
        StationRecord r;
        r.reference = s.reference;
        // Abroad heights stay in the source's metres; US ones are in feet as they always were.
        r.units = s.current ? QStringLiteral("knots")
                  : abroad  ? QStringLiteral("meters")
                            : QStringLiteral("feet");
        r.latitude = s.latitude;
        r.longitude = s.longitude;
        r.timeZone = civilTimeZone(s);
        r.stationId = s.sourceId;
        r.licence = licenceName(s.licence);
        r.attribution = latin1Text(s.attribution);
        if (abroad) {
            r.country = latin1Text(s.country);
            r.source = latin1Text(s.sourceName);
        } else {
            r.country = QStringLiteral("USA");
            r.source = QStringLiteral("NOAA, through the Neaps tide database");
            const QString state = stateCodeOf(s);
            r.extraFields = state.isEmpty() ? QString() : QStringLiteral("State:") + state;
        }
        r.floodDirection = s.floodDirection;
        r.ebbDirection = s.ebbDirection;
        if (s.reference)
            fillConstants(r, s, abroad);
        else
            fillOffsets(r, s);
        return r;
    }

    void fillConstants(StationRecord &r, const DatabaseStation &s, bool abroad)
    {
        // Phases are against Greenwich; amplitudes in metres or knots.
        r.meridianMinutes = 0;
        const double scale = unitsPerMetre(r);
        for (const auto &c : s.constituents) {
            if (c.amplitude == 0)
                continue;
            const int k = out_.data.constituents.indexOf(tableName(c.name));
            if (k < 0) {
                unknownConstituents_[c.name] =
                    std::max(unknownConstituents_.value(c.name), c.amplitude);
                continue;
            }
            const double phase = std::fmod(std::fmod(c.phase, 360.0) + 360.0, 360.0);
            r.terms.push_back({k, c.amplitude * scale, phase});
        }
        if (s.current) {
            r.datum = QStringLiteral("Unknown");
            r.datumOffset = s.meanFlow;
            return;
        }
        const QString base = baseDatum(s);
        if (base.isEmpty() || !s.datums.contains(QStringLiteral("MSL"))) {
            r.datum = QStringLiteral("Mean Sea Level");
            return;
        }
        r.datum = datumName(base);
        r.datumOffset = (s.datums[QStringLiteral("MSL")] - s.datums[base]) * scale;
        if (abroad) {
            r.remarks = datumsRemark(s);
            r.extraFields = joinFields(r.extraFields, chartDatumField(s, base));
        }
    }

    static void fillOffsets(StationRecord &r, const DatabaseStation &s)
    {
        r.highTimeMinutes = minutes(s.highTime);
        r.lowTimeMinutes = minutes(s.lowTime);
        if (s.current || s.heightRatio) {
            r.highMultiply = s.highHeight;
            r.lowMultiply = s.lowHeight;
        } else {
            r.highAdd = s.highHeight * unitsPerMetre(r);
            r.lowAdd = s.lowHeight * unitsPerMetre(r);
        }
        if (s.current) {
            r.floodBeginsMinutes = minutes(s.slackBeforeFlood);
            r.ebbBeginsMinutes = minutes(s.slackBeforeEbb);
            r.extraFields = joinFields(r.extraFields, zeroRatioFields(s));
        }
    }

    /** The file's multiply of 0 means "none given": a stream that does not run at a current
     *  station (a speed ratio of zero) is said in a field of its own, one line a stream. */
    static QString zeroRatioFields(const DatabaseStation &s)
    {
        QStringList lines;
        if (s.current && !s.reference && s.highHeight == 0)
            lines << QStringLiteral("Zero ratio:flood");
        if (s.current && !s.reference && s.lowHeight == 0)
            lines << QStringLiteral("Zero ratio:ebb");
        return lines.join(QLatin1Char('\n'));
    }

    static QString joinFields(const QString &a, const QString &b)
    {
        return a.isEmpty() || b.isEmpty() ? a + b : a + QLatin1Char('\n') + b;
    }

    void addDatums(const QString &name, const DatabaseStation &s, const StationRecord &r)
    {
        const QString base = baseDatum(s);
        if (s.current || !s.reference || base.isEmpty())
            return;
        // The datums the app offers; a chart datum is only ever the station's zero.
        static const QStringList offered = {"MLLW", "MSL", "MHHW", "MHW", "MLW", "MTL"};
        QMap<QString, double> levels;
        for (auto it = s.datums.begin(); it != s.datums.end(); ++it)
            if (offered.contains(it.key()))
                levels.insert(it.key(), (it.value() - s.datums[base]) * unitsPerMetre(r));
        out_.datums.insert(name, levels);
    }

    bool takeName(const QString &name, const char *what)
    {
        if (name.isEmpty() || names_.contains(name)) {
            out_.warnings << QStringLiteral("repeated name, %1 left out: %2").arg(what, name);
            return false;
        }
        names_.insert(name);
        return true;
    }

    void collect()
    {
        QSet<QString> replacedNames;
        for (std::size_t o = 0; o < old_.stations.size(); ++o)
            if (matchOfOld_[o] >= 0)
                replacedNames.insert(old_.stations[o].name);
        for (std::size_t o = 0; o < old_.stations.size(); ++o) {
            const StationRecord &r = old_.stations[o];
            const int d = matchOfOld_[o];
            // A " (sub)" twin repeats a station that now has the database's data.
            if (d < 0 && r.name.endsWith(kTwinSuffix) &&
                replacedNames.contains(r.name.chopped(kTwinSuffix.size())))
                continue;
            if (!takeName(r.name, "old station"))
                continue;
            if (d < 0) {
                entries_.push_back({r, static_cast<int>(o), -1});
                ++out_.kept;
                continue;
            }
            const DatabaseStation &s = db_[static_cast<std::size_t>(d)];
            StationRecord record = fromDatabase(s, false);
            // The old listing stays as it was: name, id, state, and the zone its times are
            // shown in (the database gives some stations a fixed offset without summer time).
            record.name = r.name;
            record.timeZone = r.timeZone;
            record.stationId = r.stationId;
            record.country = r.country;
            record.extraFields = joinFields(stateField(r.extraFields), zeroRatioFields(s));
            addDatums(r.name, s, record);
            entries_.push_back({std::move(record), -1, d});
            ++out_.replaced;
        }
        QHash<QString, int> binsOf;
        for (const auto &s : db_)
            if (s.current)
                ++binsOf[s.baseId()];
        const std::vector<QString> abroadNames = namesAbroad();
        for (std::size_t d = 0; d < db_.size(); ++d) {
            if (matchOfDb_[d] >= 0)
                continue;
            const DatabaseStation &s = db_[d];
            if (!s.abroad() && !inUsWaters(s)) {
                out_.warnings << QStringLiteral("not in US waters, left out: %1 (%2)")
                                     .arg(s.name, s.sourceId);
                continue;
            }
            StationRecord record = fromDatabase(s, s.abroad());
            record.name = s.abroad() ? abroadNames[d]
                                     : stationName(s, s.current && binsOf.value(s.baseId()) > 1);
            if (names_.contains(record.name))
                record.name += QStringLiteral(" (%1)").arg(s.sourceId);
            if (!takeName(record.name, "database station"))
                continue;
            addDatums(record.name, s, record);
            entries_.push_back({std::move(record), -1, static_cast<int>(d)});
            ++out_.added;
        }
        for (auto it = unknownConstituents_.begin(); it != unknownConstituents_.end(); ++it)
            out_.warnings << QStringLiteral("constituent %1 is not in the table, left out "
                                            "(largest amplitude %2)")
                                 .arg(it.key())
                                 .arg(it.value());
    }

    // The names of the new stations abroad, by database index. Stations that would share a name
    // all take what they lie in, then, if that is not enough, the source's id: the outcome
    // depends on the stations alone, never on their order, so it is the same in every build.
    std::vector<QString> namesAbroad() const
    {
        const auto isNew = [&](std::size_t d) { return db_[d].abroad() && matchOfDb_[d] < 0; };
        QHash<QString, int> plainUses;
        for (std::size_t d = 0; d < db_.size(); ++d)
            if (isNew(d))
                ++plainUses[stationNameAbroad(db_[d])];
        std::vector<QString> names(db_.size());
        QHash<QString, int> uses;
        for (std::size_t d = 0; d < db_.size(); ++d) {
            if (!isNew(d))
                continue;
            names[d] = stationNameAbroad(db_[d]);
            if (plainUses.value(names[d]) > 1)
                names[d] = stationNameAbroad(db_[d], placeOf(db_[d]));
            ++uses[names[d]];
        }
        // Still shared: the same gauge from two data providers, or from two sources. The
        // provider (the last part of a TICON id) or the source's own id tells them apart.
        QHash<QString, int> marked;
        std::vector<QString> detail(db_.size());
        for (std::size_t d = 0; d < db_.size(); ++d) {
            if (!isNew(d) || (uses.value(names[d]) < 2 && !names_.contains(names[d])))
                continue;
            detail[d] = latin1Text(db_[d].sourceId.section(QLatin1Char('-'), -1)).toUpper();
            ++marked[names[d] + detail[d]];
        }
        for (std::size_t d = 0; d < db_.size(); ++d) {
            if (detail[d].isEmpty())
                continue;
            const QString mark =
                marked.value(names[d] + detail[d]) > 1 ? latin1Text(db_[d].sourceId) : detail[d];
            names[d] += QStringLiteral(" (%1)").arg(mark);
        }
        return names;
    }

    // The entry a subordinate's reference is, or -1.
    int referenceEntry(const Entry &e, const QHash<int, int> &entryOfOld,
                       const QHash<QString, int> &entryOfDb) const
    {
        if (e.dbIndex >= 0)
            return entryOfDb.value(db_[static_cast<std::size_t>(e.dbIndex)].referenceId, -1);
        const int oldReference =
            old_.stations[static_cast<std::size_t>(e.oldIndex)].referenceRecord;
        return entryOfOld.value(oldReference, -1);
    }

    void orderAndLink()
    {
        QHash<int, int> entryOfOld;
        QHash<QString, int> entryOfDb;
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
            const Entry &e = entries_[static_cast<std::size_t>(i)];
            if (e.oldIndex >= 0)
                entryOfOld.insert(e.oldIndex, i);
            if (e.dbIndex >= 0) {
                entryOfDb.insert(db_[static_cast<std::size_t>(e.dbIndex)].id, i);
                if (const int o = matchOfDb_[static_cast<std::size_t>(e.dbIndex)]; o >= 0)
                    entryOfOld.insert(o, i);
            }
        }
        std::vector<int> position(entries_.size(), -1);
        auto &stations = out_.data.stations;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].record.reference) {
                position[i] = static_cast<int>(stations.size());
                stations.push_back(entries_[i].record);
            }
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry &e = entries_[i];
            if (e.record.reference)
                continue;
            const int ref = referenceEntry(e, entryOfOld, entryOfDb);
            if (ref < 0 || !entries_[static_cast<std::size_t>(ref)].record.reference) {
                out_.warnings << QStringLiteral("no reference station, left out: ") + e.record.name;
                continue;
            }
            e.record.referenceRecord = position[static_cast<std::size_t>(ref)];
            stations.push_back(e.record);
        }
    }

    const HarmonicsData &old_;
    const std::vector<DatabaseStation> &db_;
    MergedHarmonics out_;
    std::vector<int> matchOfOld_, matchOfDb_;
    std::vector<Entry> entries_;
    QSet<QString> names_;
    QMap<QString, double> unknownConstituents_;
};

} // namespace

MergedHarmonics mergeStations(const HarmonicsData &old, const std::vector<DatabaseStation> &db)
{
    return Merger(old, db).run();
}
