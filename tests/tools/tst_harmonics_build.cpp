// The harmonics tool: names for new stations, which old station each database station
// replaces, and what libtcd's writer gives back to the server's own loader.
#include "compositeconstituents.h"
#include "harmonics/Harmonics.h"
#include "peerdifferences.h"
#include "stationmerge.h"
#include "stationnames.h"
#include "stationzones.h"
#include "tcdfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using QMapStringDouble = QMap<QString, double>;

namespace {

// Builds a station as the database lists one from NOAA, without constituents or datums; a test
// that needs them adds them. An empty region leaves the region code empty instead of a bare "US-".
DatabaseStation dbStation(const QString &sourceId, const QString &name, const QString &context,
                          const QString &region, bool current = false)
{
    DatabaseStation s;
    s.id = QStringLiteral("noaa/") + sourceId;
    s.sourceId = sourceId;
    s.name = name;
    s.context = context;
    s.regionCode = region.isEmpty() ? QString() : QStringLiteral("US-") + region;
    s.countryCode = QStringLiteral("US");
    s.current = current;
    s.timeZone = QStringLiteral("America/Los_Angeles");
    return s;
}

// Builds a station outside the United States with enough data to be merged: one M2 constituent of
// 2.0 m, and datums that put MSL 4.5 - 0.5 = 4.0 m above MLLW. The tests below rely on these
// numbers.
DatabaseStation abroad(const QString &id, const QString &name, const QString &region,
                       const QString &country, const QString &context = {})
{
    DatabaseStation s;
    s.id = QStringLiteral("ticon/") + id;
    s.sourceId = id;
    s.name = name;
    s.region = region;
    s.country = country;
    s.context = context;
    s.countryCode = QStringLiteral("XX");
    s.sourceName = QStringLiteral("TICON-4");
    s.licence = QStringLiteral("cc-by-4.0");
    s.attribution = QStringLiteral("Source: TICON-4. Licensed CC BY 4.0");
    s.timeZone = QStringLiteral("Europe/Paris");
    s.constituents.push_back({QStringLiteral("M2"), 2.0, 100});
    s.datums = {{QStringLiteral("MLLW"), 0.5}, {QStringLiteral("MSL"), 4.5}};
    return s;
}

// Builds a station as the previous harmonics file holds it. The last argument decides its kind: -1
// makes a reference station, while 0 or more makes a subordinate that follows the station at that
// index in the same list.
StationRecord oldStation(const QString &name, const QString &id, const QString &units,
                         double m2 = 1, int reference = -1)
{
    StationRecord r;
    r.name = name;
    r.stationId = id;
    r.units = units;
    r.reference = reference < 0;
    r.referenceRecord = reference;
    r.timeZone = QStringLiteral("America/Los_Angeles");
    r.country = QStringLiteral("USA");
    // Two lines of key and value. When a station moves to the database's data the Credit line has
    // to go and the State line has to stay.
    r.extraFields = QStringLiteral("Credit:old\nState:CA");
    r.meridianMinutes = -480;
    // A subordinate has no constants of its own, so m2 is ignored for it. The term's first value,
    // 0, is M2's index in table().
    if (r.reference)
        r.terms.push_back({0, m2, 10});
    return r;
}

// A table of two constituents for 2020 and 2021. Terms refer to constituents by index, so the
// order counts: M2 is 0 and LDA2 is 1. The inner lists run by year, which makes LDA2's equilibrium
// argument for 2021 equal to 40.
ConstituentTable table()
{
    ConstituentTable t;
    t.firstYear = 2020;
    t.years = 2;
    t.names = {QStringLiteral("M2"), QStringLiteral("LDA2")};
    t.speeds = {28.9841042, 29.4556253};
    t.equilibriums = {{10.f, 20.f}, {30.f, 40.f}};
    t.nodeFactors = {{1.f, 1.01f}, {0.99f, 1.f}};
    return t;
}

// Returns the first station of that exact name, or null if there is none. The pointer leads into
// d.stations, so it holds while that vector lives and is not changed.
const StationRecord *named(const HarmonicsData &d, const QString &name)
{
    for (const auto &s : d.stations)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace

// Most of these tests feed a small old file and a few database stations to mergeStations() and
// check the result. The others call the naming and zone helpers directly, write and reload a file,
// or read the data files the build works with.
class HarmonicsBuildTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the parts of a station and the one name stationName() has to make of them: name,
    // place, state in full, then a suffix for currents.
    void newNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("sourceId");
        QTest::addColumn<bool>("severalBins");
        QTest::addColumn<QString>("expected");

        QTest::newRow("tide") << "Point Buckler"
                              << "Grizzly Bay"
                              << "CA" << false << "9415227" << false
                              << "Point Buckler, Grizzly Bay, California";
        QTest::newRow("current") << "Raccoon Strait"
                                 << "San Francisco Bay"
                                 << "CA" << true << "SFB1210" << false
                                 << "Raccoon Strait, San Francisco Bay, California Current";
        // The bin number is what follows the @ in the source id, here 6. It is named when the
        // station has several bins, as otherwise their names would be the same.
        QTest::newRow("one of several bins") << "Hell Gate"
                                             << "East River"
                                             << "NY" << true << "NYH1924@6" << true
                                             << "Hell Gate, East River, New York Current (bin 6)";
        // Both parts of the context are already covered, "Hudson" by the name and "NY" by the
        // region, so neither may appear twice.
        QTest::newRow("place names the state again")
            << "Hudson"
            << "Hudson, NY"
            << "NY" << false << "8518974" << false << "Hudson, New York";
        // The context holds nothing but the state's code, so it adds no place to the name.
        QTest::newRow("place inside the name")
            << "Port Ludlow"
            << "WA"
            << "WA" << false << "9445017" << false << "Port Ludlow, Washington";
        // A middle dot separates nested places in the database; in the name it becomes a comma.
        QTest::newRow("nested places") << "Casco Passage"
                                       << "East End \u00b7 Blue Hill Bay"
                                       << "ME" << true << "ACT0881" << false
                                       << "Casco Passage, East End, Blue Hill Bay, Maine Current";
        // The okina and the long a are outside Latin-1: the first turns into an apostrophe, the
        // second into a plain a.
        QTest::newRow("okina and macron")
            << "He\u02BBeia K\u0101ne\u02BBohe"
            << ""
            << "HI" << false << "1612480" << false << "He'eia Kane'ohe, Hawaii";
        // The u with diaeresis is within Latin-1 and stays. The region is empty, which makes
        // newNames() file the station under Puerto Rico.
        QTest::newRow("Latin-1 kept")
            << "Mayag\u00fcez"
            << ""
            << "" << false << "9759394" << false << "Mayag\u00fcez, Puerto Rico";
    }

    void newNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, context);
        QFETCH(QString, region);
        QFETCH(bool, current);
        QFETCH(QString, sourceId);
        QFETCH(bool, severalBins);
        DatabaseStation s = dbStation(sourceId, name, context, region, current);
        // dbStation() files everything under US. With no state to name, the country code has to
        // supply the last part of the name.
        if (region.isEmpty()) {
            s.countryCode = QStringLiteral("PR");
            s.timeZone = QStringLiteral("America/Puerto_Rico");
        }
        // QTEST compares with the column of that name in the current row, so "expected" needs no
        // QFETCH.
        QTEST(stationName(s, severalBins), "expected");
    }

    void zones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("expected");
        // A zone that names a place is left as it is, even where the state has a more widely used
        // one.
        QTest::newRow("named zone kept") << "America/Sitka"
                                         << "AK"
                                         << "America/Sitka";
        // The sign in Etc names is reversed: Etc/GMT+5 is five hours behind Greenwich. A fixed
        // offset knows no summer time, so the state's own zone takes its place.
        QTest::newRow("Stellwagen Bank") << "Etc/GMT+5"
                                         << "MA"
                                         << "America/New_York";
        QTest::newRow("Gulf platform") << "Etc/GMT+6"
                                       << "TX"
                                       << "America/Chicago";
        // Without a state there is nothing to choose a zone from, and the fixed offset stays.
        QTest::newRow("no state") << "Etc/GMT+12"
                                  << ""
                                  << "Etc/GMT+12";
    }

    void zones()
    {
        QFETCH(QString, zone);
        QFETCH(QString, region);
        // An empty region gives an empty region code here, which is what the "no state" row
        // depends on.
        DatabaseStation s = dbStation("X", "X", "", region);
        s.timeZone = zone;
        QTEST(civilTimeZone(s), "expected");
    }

    // Abroad the name is built from name, region and country, and the country is spelled out as
    // the database gives it.
    void namesAbroad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("region") << "Brest"
                                << "Brittany"
                                << "France" << false << "Brest, Brittany, France";
        QTest::newRow("no region") << "Dakar"
                                   << ""
                                   << "Senegal" << false << "Dakar, Senegal";
        QTest::newRow("current") << "Seymour Narrows"
                                 << "British Columbia"
                                 << "Canada" << true
                                 << "Seymour Narrows, British Columbia, Canada Current";
        // A region that is a bare code tells a reader nothing and is left out of the name.
        QTest::newRow("region is a code")
            << "Apia (Observatory)"
            << "AS"
            << "Western Samoa" << false << "Apia (Observatory), Western Samoa";
        // The crossed L is outside Latin-1 and becomes a plain L.
        QTest::newRow("outside Latin-1") << "Łeba"
                                         << "Pomerania"
                                         << "Poland" << false << "Leba, Pomerania, Poland";
        // With its region the name would be 80 + 8 + 7 = 95 characters long, which is too many;
        // without it the name has 87 and fits. The region gives way, not the country or the
        // station's own name.
        const QString longName(80, QLatin1Char('x'));
        QTest::newRow("too long: region dropped") << longName << "Region"
                                                  << "Chile" << false << longName + ", Chile";
    }

    void namesAbroad()
    {
        QFETCH(QString, name);
        QFETCH(QString, region);
        QFETCH(QString, country);
        QFETCH(bool, current);
        DatabaseStation s = abroad(QStringLiteral("x"), name, region, country);
        // abroad() has no argument for the kind of station, so the flag is set afterwards.
        s.current = current;
        QTEST(stationNameAbroad(s), "expected");
    }

    // Names that would be shared take what the station lies in, then the data provider; the
    // outcome does not hang on the order of the stations, so a rebuild gives the same names.
    void namesAbroadUniqueAndStable()
    {
        // The two Tofinos agree in name, region, country and context, so the context cannot part
        // them and the end of the id has to: "meds" and "uhslc_fd". The two Victorias differ in
        // context, which is enough. Brest is unique and stays short.
        std::vector<DatabaseStation> db = {
            abroad(QStringLiteral("tofino-542-can-uhslc_fd"), QStringLiteral("Tofino"),
                   QStringLiteral("British Columbia"), QStringLiteral("Canada"),
                   QStringLiteral("Clayoquot Sound")),
            abroad(QStringLiteral("tofino_bc-8615-can-meds"), QStringLiteral("Tofino"),
                   QStringLiteral("British Columbia"), QStringLiteral("Canada"),
                   QStringLiteral("Clayoquot Sound")),
            abroad(QStringLiteral("victoria-1"), QStringLiteral("Victoria"),
                   QStringLiteral("British Columbia"), QStringLiteral("Canada"),
                   QStringLiteral("Victoria Harbour")),
            abroad(QStringLiteral("victoria-2"), QStringLiteral("Victoria"),
                   QStringLiteral("British Columbia"), QStringLiteral("Canada"),
                   QStringLiteral("Inner Harbour, British Columbia")),
            abroad(QStringLiteral("brest-822-fra-uhslc_fd"), QStringLiteral("Brest"),
                   QStringLiteral("Brittany"), QStringLiteral("France")),
        };
        // The old file has constituents but no stations, so all five count as new and get their
        // names from the merge. The table is needed to place their M2 terms.
        HarmonicsData old;
        old.constituents = table();
        // Sorting takes the order of the merged list out of the comparison, which leaves the names
        // themselves.
        const auto names = [&](const std::vector<DatabaseStation> &stations) {
            QStringList out;
            for (const auto &r : mergeStations(old, stations).data.stations)
                out << r.name;
            out.sort();
            return out;
        };
        const QStringList first = names(db);
        // The same stations in the opposite order: a rule such as "the first one keeps the short
        // name" would give different results here.
        std::reverse(db.begin(), db.end());
        QCOMPARE(names(db), first);
        // The list is in sorted order to match names(). The region in "Inner Harbour, British
        // Columbia" appears once in the full name, not twice.
        QCOMPARE(first, (QStringList{
                            "Brest, Brittany, France",
                            "Tofino, Clayoquot Sound, British Columbia, Canada (MEDS)",
                            "Tofino, Clayoquot Sound, British Columbia, Canada (UHSLC_FD)",
                            "Victoria, Inner Harbour, British Columbia, Canada",
                            "Victoria, Victoria Harbour, British Columbia, Canada",
                        }));
    }

    // A station abroad keeps the source's metres and datums and carries its credits.
    void abroadInMetresWithCredits()
    {
        // With no old station to take over, the merge sets units, country, source and datum from
        // the database alone.
        HarmonicsData old;
        old.constituents = table();
        const MergedHarmonics m =
            mergeStations(old, {abroad(QStringLiteral("b"), QStringLiteral("Brest"),
                                       QStringLiteral("Brittany"), QStringLiteral("France"))});
        QCOMPARE(m.data.stations.size(), std::size_t(1));
        const StationRecord &r = m.data.stations.front();
        QCOMPARE(r.units, QStringLiteral("meters"));
        QCOMPARE(r.country, QStringLiteral("France"));
        QCOMPARE(r.source, QStringLiteral("TICON-4"));
        // The database's licence code "cc-by-4.0" is turned into its usual written form; the
        // attribution passes through unchanged.
        QCOMPARE(r.licence, QStringLiteral("CC BY 4.0"));
        QCOMPARE(r.attribution, QStringLiteral("Source: TICON-4. Licensed CC BY 4.0"));
        QCOMPARE(r.datum, QStringLiteral("Mean Lower Low Water"));
        QCOMPARE(r.terms.size(), std::size_t(1));
        QCOMPARE(r.terms[0].amplitude, 2.0); // metres, unconverted
        QCOMPARE(r.datumOffset, 4.0);        // MSL above MLLW, metres
        // The datums are held apart from the station, keyed by its final name and then by the
        // datum's abbreviation.
        QCOMPARE(m.datums[r.name][QStringLiteral("MSL")], 4.0);
    }

    // Heights abroad on the datum the source gives: MLLW where it has one, otherwise its chart
    // datum; the datums file holds the offered datums above that one, and a chart datum other
    // than the heights' is named with its distance. Levels in metres above the gauge's zero.
    void abroadHeightsOnTheSourcesDatum_data()
    {
        // The first three columns go into the station and the last four are what the merge must
        // give back.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chartDatum");
        QTest::addColumn<QMap<QString, double>>("levels");
        QTest::addColumn<QString>("datum");
        // In the first row this is 4.205 - 1.937 = 2.268, MSL less MLLW. In the Kartverket row the
        // heights' datum CD is at 0, so MSL keeps its level of 0.952.
        QTest::addColumn<double>("meanLevel"); // MSL above the heights' datum
        // Levels are shifted to the heights' datum, so MHHW in the first row becomes 6.439 - 1.937
        // = 4.502. LAT, LLWLT and CD are not among the offered datums and are left out of this
        // map.
        QTest::addColumn<QMap<QString, double>>("written");
        // The distance is rounded to centimetres: 1.937 - 0.424 = 1.513 is written as 1.51 m. The
        // text is empty when the chart datum is the one the heights already stand on.
        QTest::addColumn<QString>("extraFields");
        // Brest as TICON-4 gives it.
        QTest::newRow("TICON-4, charts on LAT")
            << "TICON-4"
            << "LAT"
            << QMap<QString, double>{{"MLLW", 1.937},
                                     {"MSL", 4.205},
                                     {"MHHW", 6.439},
                                     {"LAT", 0.424}}
            << "Mean Lower Low Water" << 2.268
            << QMap<QString, double>{{"MLLW", 0}, {"MSL", 2.268}, {"MHHW", 4.502}}
            << "Chart datum:Lowest Astronomical Tide (LAT), 1.51 m below Mean Lower Low Water";
        // Canada's charts: Lower Low Water, Large Tide.
        QTest::newRow("TICON-4, charts on LLWLT")
            << "TICON-4"
            << "LLWLT" << QMap<QString, double>{{"MLLW", 1.0}, {"MSL", 2.5}, {"LLWLT", 0.25}}
            << "Mean Lower Low Water" << 1.5 << QMap<QString, double>{{"MLLW", 0}, {"MSL", 1.5}}
            << "Chart datum:Lower Low Water, Large Tide (LLWLT), 0.75 m below Mean Lower Low Water";
        // Bergen as Kartverket gives it: no MLLW, heights on its chart datum.
        QTest::newRow("Kartverket, on its chart datum")
            << "Kartverket"
            << "CD"
            << QMap<QString, double>{{"CD", 0},
                                     {"LAT", 0},
                                     {"MSL", 0.952},
                                     {"MHW", 1.406},
                                     {"MLW", 0.498}}
            << "Chart Datum" << 0.952
            << QMap<QString, double>{{"MSL", 0.952}, {"MHW", 1.406}, {"MLW", 0.498}} << "";
        // NOAA abroad charts on MLLW, as at home.
        QTest::newRow("NOAA abroad")
            << "US National Oceanic and Atmospheric Administration"
            << "MLLW" << QMap<QString, double>{{"MLLW", 12.729}, {"MSL", 12.837}, {"LAT", 12.645}}
            << "Mean Lower Low Water" << 0.108 << QMap<QString, double>{{"MLLW", 0}, {"MSL", 0.108}}
            << "";
    }

    void abroadHeightsOnTheSourcesDatum()
    {
        QFETCH(QString, source);
        QFETCH(QString, chartDatum);
        // The alias is needed because QFETCH is a macro: the comma in QMap<QString, double> would
        // split it into two arguments.
        QFETCH(QMapStringDouble, levels);
        QFETCH(QString, datum);
        QFETCH(double, meanLevel);
        QFETCH(QMapStringDouble, written);
        QFETCH(QString, extraFields);
        DatabaseStation s = abroad(QStringLiteral("b"), QStringLiteral("Harbour"), QString(),
                                   QStringLiteral("Norway"));
        // These three lines replace what abroad() filled in, so the row alone decides which datum
        // is chosen.
        s.sourceName = source;
        s.chartDatum = chartDatum;
        s.datums = levels;
        HarmonicsData old;
        old.constituents = table();
        const MergedHarmonics m = mergeStations(old, {s});
        QCOMPARE(m.data.stations.size(), std::size_t(1));
        const StationRecord &r = m.data.stations.front();
        QCOMPARE(r.datum, datum);
        // The expected levels are decimal fractions that binary numbers hold inexactly, so
        // differences are compared within a tiny tolerance.
        QVERIFY2(qAbs(r.datumOffset - meanLevel) < 1e-9,
                 qPrintable(QString::number(r.datumOffset)));
        const QMap<QString, double> got = m.datums.value(r.name);
        // QMap gives its keys in sorted order, so equal lists mean the same datums, none missing
        // and none extra. The loop below can then compare value by value.
        QCOMPARE(got.keys(), written.keys());
        for (auto it = written.begin(); it != written.end(); ++it)
            QVERIFY2(qAbs(got[it.key()] - it.value()) < 1e-9, qPrintable(it.key()));
        QCOMPARE(r.extraFields, extraFields);
    }

    // TICON-4's facts say how the database made its datums: the extremes always from a long
    // prediction, the means from the record where the record gave them.
    void ticonDatumsSayHowTheyWereMade_data()
    {
        // The two values name how the mean levels were made; they select between two fixed
        // sentences.
        QTest::addColumn<QString>("datumsSource");
        QTest::addColumn<QString>("remark");
        QTest::newRow("observed") << "observed"
                                  << "Datums computed by the Neaps tide database: the lowest and "
                                     "highest astronomical tide and the chart datum from a "
                                     "19-year prediction on these constants, the mean levels "
                                     "from the observed record.";
        QTest::newRow("harmonic") << "harmonic"
                                  << "Datums computed by the Neaps tide database from a 19-year "
                                     "prediction on these constants.";
    }

    void ticonDatumsSayHowTheyWereMade()
    {
        QFETCH(QString, datumsSource);
        QFETCH(QString, remark);
        DatabaseStation s = abroad(QStringLiteral("b"), QStringLiteral("Brest"),
                                   QStringLiteral("Brittany"), QStringLiteral("France"));
        s.datumsSource = datumsSource;
        HarmonicsData old;
        old.constituents = table();
        // The merged result is a temporary that lives until the end of the comparison, so reaching
        // into its first station is valid.
        QCOMPARE(mergeStations(old, {s}).data.stations.front().remarks, remark);
    }

    // A station the database files abroad that was shipped under a US name keeps its listing,
    // feet included (Mona Island, Puerto Rico).
    void shippedStationFiledAbroadStaysInFeet()
    {
        HarmonicsData old;
        old.constituents = table();
        // The old station's id equals the database station's source id. That is how the two are
        // matched, as their names and countries differ.
        old.stations = {oldStation(QStringLiteral("Mona Island, Puerto Rico"),
                                   QStringLiteral("9759938"), QStringLiteral("feet"))};
        DatabaseStation s = abroad(QStringLiteral("9759938"), QStringLiteral("Mona Island"),
                                   QString(), QStringLiteral("Dominican Republic"));
        // abroad() gives ids that begin with "ticon/", while this station comes from NOAA.
        s.id = QStringLiteral("noaa/9759938");
        const MergedHarmonics m = mergeStations(old, {s});
        QCOMPARE(m.data.stations.size(), std::size_t(1));
        const StationRecord &r = m.data.stations.front();
        QCOMPARE(r.name, QStringLiteral("Mona Island, Puerto Rico"));
        QCOMPARE(r.units, QStringLiteral("feet"));
        QCOMPARE(r.country, QStringLiteral("USA"));
        // The database's 2.0 m become 2.0 / 0.3048 = 6.56 feet. The old amplitude was 1, so the
        // value also shows that the constants were replaced while the listing was kept.
        QVERIFY(qAbs(r.terms[0].amplitude - 2.0 / 0.3048) < 1e-9);
    }

    // Each row weighs the zone the database lists against the one found from the boundaries at the
    // station's position, with an optional decision made by hand.
    void zoneChoice_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("boundary");
        QTest::addColumn<QString>("decided");
        QTest::addColumn<QString>("expected");
        QTest::newRow("agree") << "Europe/Paris"
                               << "Europe/Paris"
                               << ""
                               << "Europe/Paris";
        // Two zones with the same civil time give the same predictions, so there is no reason to
        // change the listed name.
        QTest::newRow("same civil time: finer listed name kept") << "America/Juneau"
                                                                 << "America/Sitka"
                                                                 << ""
                                                                 << "America/Juneau";
        // An Etc zone from the boundaries means open water, which says less than the listed zone
        // does.
        QTest::newRow("at sea") << "Europe/Amsterdam"
                                << "Etc/GMT"
                                << ""
                                << "Europe/Amsterdam";
        // The reverse of the row above: now the listed zone is the bare offset and the boundary
        // names a place.
        QTest::newRow("fixed offset listed") << "Etc/GMT"
                                             << "Europe/Amsterdam"
                                             << ""
                                             << "Europe/Amsterdam";
        // A real disagreement without a decision leaves the listed zone in place.
        QTest::newRow("disagree, undecided") << "Pacific/Pago_Pago"
                                             << "Pacific/Apia"
                                             << ""
                                             << "Pacific/Pago_Pago";
        // A decision settles the disagreement, here in favour of the boundary's zone.
        QTest::newRow("disagree, decided") << "America/Adak"
                                           << "America/Nome"
                                           << "America/Nome"
                                           << "America/Nome";
    }

    void zoneChoice()
    {
        QFETCH(QString, listed);
        QFETCH(QString, boundary);
        QFETCH(QString, decided);
        // Decisions are keyed by station. An empty column leaves the map empty instead of storing
        // an empty zone for the station.
        QHash<QString, QString> decisions;
        if (!decided.isEmpty())
            decisions.insert(QStringLiteral("S"), decided);
        QTEST(chooseZone(QStringLiteral("S"), listed, boundary, decisions).chosen, "expected");
    }

    // Two zones count as the same when their clocks agree with each other through the year, not
    // just on one date.
    void sameCivilTime_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("Juneau, Sitka") << "America/Juneau"
                                       << "America/Sitka" << true;
        QTest::newRow("Adak, Nome: an hour apart") << "America/Adak"
                                                   << "America/Nome" << false;
        // Both are ten hours ahead of Greenwich in winter, but Brisbane keeps no summer time, so a
        // comparison on a single winter date would miss the difference.
        QTest::newRow("Sydney, Brisbane: summer time") << "Australia/Sydney"
                                                       << "Australia/Brisbane" << false;
        // Offsets of -11 and +13 hours show the same time of day on different dates. The offsets
        // must be compared, not the clock readings.
        QTest::newRow("Pago Pago, Apia: a day apart") << "Pacific/Pago_Pago"
                                                      << "Pacific/Apia" << false;
        // A zone that is not known equals nothing, so a misspelt name cannot pass for agreement.
        QTest::newRow("unknown zone") << "Mars/Olympus"
                                      << "Europe/Paris" << false;
    }

    void sameCivilTime()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // The leading :: is needed, as inside the class the test slot of the same name hides the
        // function under test.
        QTEST(::sameCivilTime(a, b), "same");
    }

    // Constituents of sources abroad that the xtide-data table lacks, made from ones it has;
    // speeds as the peer predictor (@neaps/tide-predictor) lists them.
    void compositeConstituents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("speed");
        // MA2 lies one cycle a year below M2 and MB2 one above: 28.9841042 less and plus 0.0410686
        // degrees an hour.
        QTest::newRow("MA2") << "MA2" << 28.943036;
        QTest::newRow("MB2") << "MB2" << 29.025173;
        QTest::newRow("MTM") << "MTM" << 1.6424078;
        QTest::newRow("MSQM") << "MSQM" << 2.1139287;
        // From its Doodson numbers 2,0,1,0,0,-1; the peer lists 29.0251788, 8e-6 off.
        QTest::newRow("M(KS)2") << "M(KS)2" << 29.0251708;
        QTest::newRow("alpha2") << "ALPHA2" << 28.9430376;
    }

    void compositeConstituents()
    {
        // A static, so the harmonics file is read and extended once, on the first row, and the
        // later rows share the table.
        static const ConstituentTable full = [] {
            ConstituentTable t =
                readTcdFile(QStringLiteral(MARLUNE_XTIDE_HARMONICS_FILE)).constituents;
            addCompositeConstituents(t);
            return t;
        }();
        QFETCH(QString, name);
        QFETCH(double, speed);
        // A name that is not in the table gives a negative index, so this must be checked before
        // the index is converted to an unsigned one.
        const int k = full.indexOf(name);
        QVERIFY2(k >= 0, qPrintable(name));
        QVERIFY2(qAbs(full.speeds[std::size_t(k)] - speed) < 2e-6,
                 qPrintable(QString::number(full.speeds[std::size_t(k)], 'f', 7)));
        // MA2 and MB2 lie symmetrically about M2, with M2's node factor.
        const auto at = [&](const char *n) { return std::size_t(full.indexOf(QLatin1String(n))); };
        // The yearly columns start at the table's first year, so the table has to cover 2026.
        const std::size_t y = std::size_t(2026 - full.firstYear);
        // If one lies as far above M2 as the other lies below it, the two arguments add up to
        // twice M2's, give or take whole turns.
        const double sum = full.equilibriums[at("MA2")][y] + full.equilibriums[at("MB2")][y] -
                           2 * full.equilibriums[at("M2")][y];
        // The remainder brings the sum to between -180 and 180, so that 359.99 counts as -0.01 and
        // not as a large difference.
        QVERIFY(qAbs(std::remainder(sum, 360.0)) < 0.02);
        QCOMPARE(full.nodeFactors[at("MA2")][y], full.nodeFactors[at("M2")][y]);
    }

    // A source, or a single station, whose times lie more than ten minutes from the peer's
    // says so in its facts; ten minutes or less says nothing.
    void doubtfulPredictions()
    {
        // A is marked through its source and C through its own figure, while B must be left alone.
        // C already has a remark, to show that it is kept.
        std::vector<StationRecord> stations(3);
        stations[0].name = QStringLiteral("A");
        stations[0].source = QStringLiteral("Far");
        stations[1].name = QStringLiteral("B");
        stations[1].source = QStringLiteral("Near");
        stations[2].name = QStringLiteral("C");
        stations[2].source = QStringLiteral("Near");
        stations[2].remarks = QStringLiteral("Datums derived.");
        PeerDifferences peer;
        // 10 minutes is exactly the limit and must not be reported, so the comparison has to be
        // "more than".
        peer.bySource = {{QStringLiteral("Far"), 31}, {QStringLiteral("Near"), 10}};
        peer.byStation = {{QStringLiteral("C"), 44}};
        // The return value counts the stations marked, A and C.
        QCOMPARE(markDoubtfulPredictions(stations, peer), 2);
        QCOMPARE(stations[0].remarks,
                 QStringLiteral("Predictions from this source may be off by up to 31 minutes."));
        QVERIFY(stations[1].remarks.isEmpty());
        // C's source is within the limit, yet its own 44 minutes count. The new sentence goes on a
        // line of its own after the existing remark.
        QCOMPARE(stations[2].remarks,
                 QStringLiteral("Datums derived.\nPredictions for this station may be off by up "
                                "to 44 minutes."));
    }

    void oldNamesStayOnTheDatabasesData()
    {
        HarmonicsData old;
        old.constituents = table();
        // The order matters: the trailing 0 makes "(sub)" and Alameda follow the first station,
        // San Francisco. The two Pass bins share the id before the underscore and differ in their
        // M2 amplitude, 5.438 and 5.21.
        old.stations = {
            oldStation("San Francisco, California", "9414290", "feet"),
            oldStation("Pass (Depth 47ft), California Current", "PUG1701_24", "knots", 5.438),
            oldStation("Pass (Depth 17ft), California Current", "PUG1701_33", "knots", 5.21),
            oldStation("San Francisco, California (sub)", "9414290", "feet", 0, 0),
            oldStation("Alameda, California", "9414750", "feet", 0, 0),
            oldStation("Old Only, California", "9999999", "feet", 2),
        };
        std::vector<DatabaseStation> db;
        DatabaseStation sf = dbStation("9414290", "San Francisco (Golden Gate)", "", "CA");
        // One constituent for each case: an amplitude of exactly one foot, a name that the table
        // spells differently together with a negative phase, and a name the table lacks.
        sf.constituents = {{"M2", 0.3048, 208.2}, {"LAM2", 0.03048, -10}, {"XX9", 0.01, 0}};
        sf.datums = {{"MLLW", 1.822}, {"MSL", 2.7364}, {"MHHW", 3.5}};
        // A fixed offset, which has to end up as the civil zone of California.
        sf.timeZone = QStringLiteral("Etc/GMT+8");
        db.push_back(sf);
        // The id has no bin, so it could stand for either of the old Pass stations. The amplitude
        // of 5.21 below is what points to PUG1701_33.
        DatabaseStation pass = dbStation("PUG1701", "Pass", "", "CA", true);
        pass.constituents = {{"M2", 5.21, 241.2}};
        // A current's mean flow takes the place of the datum offset in the merged station.
        pass.meanFlow = -0.618;
        pass.floodDirection = 101.5;
        pass.ebbDirection = 281.5;
        db.push_back(pass);
        DatabaseStation sub = dbStation("ACT0091", "Sub Pass", "Bay", "CA", true);
        sub.reference = false;
        // The reference is given by the database's id, while that station is shipped under its old
        // name. The merge has to follow the id to the renamed record.
        sub.referenceId = QStringLiteral("noaa/PUG1701");
        sub.highTime = 12;
        sub.lowTime = -49;
        // The heights are ratios here, so they end up as multipliers.
        sub.highHeight = 1.2;
        sub.lowHeight = 0.8;
        sub.slackBeforeFlood = -7;
        sub.slackBeforeEbb = 25;
        db.push_back(sub);
        DatabaseStation fixed = dbStation("9414275", "Ocean Beach", "Outer Coast", "CA");
        fixed.reference = false;
        fixed.referenceId = QStringLiteral("noaa/9414290");
        // With heightRatio off the heights are metres to add, not factors: 0.3048 becomes 1 foot
        // and -0.1524 becomes -0.5 foot.
        fixed.heightRatio = false;
        fixed.highHeight = 0.3048;
        fixed.lowHeight = -0.1524;
        db.push_back(fixed);

        // Filed under "US" by the database, but in the Cook Islands.
        DatabaseStation foreign = dbStation("TPT2825", "Manihiki", "", "");
        // The time zone is the one thing here that tells the station's true place. It has
        // constants, so it is not left out for want of data.
        foreign.timeZone = QStringLiteral("Pacific/Rarotonga");
        foreign.constituents = {{"M2", 0.2, 10}};
        db.push_back(foreign);

        const MergedHarmonics m = mergeStations(old, db);
        const HarmonicsData &d = m.data;
        // San Francisco and the 17 ft bin are replaced; Sub Pass and Ocean Beach are added. Of the
        // six old stations, 2 replaced and 3 kept leave one dropped.
        QCOMPARE(m.replaced, 2);
        QCOMPARE(m.kept, 3); // the 47 ft bin, Alameda, Old Only; the twin goes
        QCOMPARE(m.added, 2);
        // This subordinate has the same station id as the San Francisco reference, which now
        // carries the database's constants, so it is dropped as a duplicate.
        QVERIFY(!named(d, "San Francisco, California (sub)"));
        for (const auto &r : d.stations)
            QVERIFY2(!r.name.startsWith("Manihiki"), qPrintable(r.name));

        const StationRecord *s = named(d, "San Francisco, California");
        QVERIFY(s);
        QCOMPARE(s->meridianMinutes, 0); // the database's phases are against Greenwich
        // Three constituents went in. XX9 has no place in the table, so it is left out and named
        // in a warning, checked at the end.
        QCOMPARE(s->terms.size(), std::size_t(2));
        QCOMPARE(s->terms[0].constituent, 0);
        QCOMPARE(s->terms[0].amplitude, 1.0); // 0.3048 m
        QCOMPARE(s->terms[1].constituent, 1); // LAM2 is the table's LDA2
        // Phases are brought into the range from 0 to 360: -10 + 360 = 350.
        QCOMPARE(s->terms[1].epoch, 350.0);
        QVERIFY(qAbs(s->datumOffset - 3.0) < 1e-9); // (2.7364 - 1.822) / 0.3048
        // The "Credit:old" line is gone, since it spoke for constants that have been replaced.
        QCOMPARE(s->extraFields, QStringLiteral("State:CA"));
        QCOMPARE(s->timeZone, QStringLiteral("America/Los_Angeles"));
        // (3.5 - 1.822) / 0.3048 = 5.50525: the datums follow the station's units, feet here, and
        // not the database's metres.
        QVERIFY(qAbs(m.datums["San Francisco, California"]["MHHW"] - 5.5052) < 1e-4);

        // The database's id without a bin is the bin whose constants it carries.
        const StationRecord *bin33 = named(d, "Pass (Depth 17ft), California Current");
        // The null check comes first and guards the access behind it; a failed QVERIFY then ends
        // the test before the lines below use the pointer.
        QVERIFY(bin33 && bin33->stationId == "PUG1701_33");
        // The mean flow is already in knots and is taken over as it is, unlike heights, which are
        // converted from metres to feet.
        QCOMPARE(bin33->datumOffset, -0.618);
        QCOMPARE(bin33->floodDirection, std::optional<double>(101.5));
        QCOMPARE(bin33->ebbDirection, std::optional<double>(281.5));
        const StationRecord *bin24 = named(d, "Pass (Depth 47ft), California Current");
        // A station that was kept still has its old constants, so it must keep the meridian of
        // -480 minutes that they refer to.
        QVERIFY(bin24 && bin24->meridianMinutes == -480);

        const StationRecord *alameda = named(d, "Alameda, California");
        QVERIFY(alameda && !alameda->reference);
        // The merge changes the order of the list, so the old index 0 must be worked out anew.
        // Comparing the names shows that the new index leads to the right station.
        QCOMPARE(d.stations[static_cast<std::size_t>(alameda->referenceRecord)].name, s->name);

        const StationRecord *subPass = named(d, "Sub Pass, Bay, California Current");
        QVERIFY(subPass);
        // The link has to reach the 17 ft bin, the one that took over PUG1701's data, and not the
        // 47 ft bin that was kept.
        QCOMPARE(d.stations[static_cast<std::size_t>(subPass->referenceRecord)].name, bin33->name);
        // Flood begins at the slack before flood and ebb at the slack before ebb; swapping the two
        // would still give plausible times.
        QCOMPARE(subPass->floodBeginsMinutes, std::optional<int>(-7));
        QCOMPARE(subPass->ebbBeginsMinutes, std::optional<int>(25));
        QCOMPARE(subPass->highMultiply, 1.2);
        QCOMPARE(subPass->lowMultiply, 0.8);
        QCOMPARE(subPass->lowTimeMinutes, -49);

        const StationRecord *beach = named(d, "Ocean Beach, Outer Coast, California");
        QVERIFY(beach);
        QVERIFY(qAbs(beach->highAdd - 1.0) < 1e-9);
        QVERIFY(qAbs(beach->lowAdd + 0.5) < 1e-9);
        // A multiplier of 0 marks that no ratio is given, so the added heights alone apply.
        QCOMPARE(beach->highMultiply, 0.0);

        // Every subordinate follows every reference.
        bool seenSubordinate = false;
        // Once a subordinate has been seen, a later reference fails the test. This order lets an
        // index lead to a reference that comes earlier in the list.
        for (const auto &r : d.stations) {
            QVERIFY(!(seenSubordinate && r.reference));
            seenSubordinate = seenSubordinate || !r.reference;
        }
        QVERIFY(m.warnings.join('\n').contains("XX9"));
    }

    // libtcd's writer and the server's loader (libtcd's reader) agree on every field.
    void writtenFileReadsBackInTheServer()
    {
        HarmonicsData data;
        data.constituents = table();
        // The accented letter shows that a name with characters beyond ASCII survives writing and
        // reading.
        StationRecord ref = oldStation("Ref \u00e9, California Current", "X_1", "knots", 3.1234);
        // A small amplitude and a phase just short of a full turn, where rounding in the file
        // would show first.
        ref.terms.push_back({1, 0.0123, 359.99});
        ref.datumOffset = -0.618;
        ref.meridianMinutes = 0;
        ref.datum = QStringLiteral("Unknown");
        ref.floodDirection = 101.5;
        ref.ebbDirection = 281;
        // The last argument is the index of ref in data.stations, so ref has to be put first in
        // the list below.
        StationRecord sub = oldStation("Sub, California Current", "Y_1", "knots", 0, 0);
        // One negative time and two above 60 minutes. libtcd holds offsets as hours times 100 plus
        // minutes, so 75 is stored as 115 and 125 as 205, and both directions have to convert.
        sub.highTimeMinutes = -49;
        sub.lowTimeMinutes = 75;
        sub.highMultiply = 1.2;
        sub.lowMultiply = 0.8;
        sub.highAdd = -0.25;
        sub.floodBeginsMinutes = -7;
        sub.ebbBeginsMinutes = 125;
        sub.datum = QStringLiteral("Unknown");
        ref.licence = QStringLiteral("CC BY 4.0");
        ref.attribution = QStringLiteral("Source: somebody. Licensed CC BY 4.0");
        ref.remarks = QStringLiteral("First remark.\nSecond remark.");
        // The extra fields are lines of key and value, so a newline has to part this one from
        // "State:CA". The loader hands back the text after "Chart datum:" on its own.
        ref.extraFields += QStringLiteral("\nChart datum:Lowest Astronomical Tide (LAT), 0.40 m "
                                          "below Mean Lower Low Water");
        data.stations = {ref, sub};

        // The directory and the file in it are removed when this object goes out of scope, so it
        // has to outlive the loading.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.tcd"));
        writeTcdFile(data, path);
        const auto h = marlune::tide::loadHarmonics(path.toStdString());
        QCOMPARE(h.firstYear, 2020);
        QCOMPARE(h.constituents[1].name, std::string("LDA2"));
        // Index 1 is the second year, 2021. Checking LDA2 and not M2 here would show up
        // constituents and years that were swapped.
        QCOMPARE(h.constituents[1].equilibriumDeg[1], 40.f);
        QCOMPARE(h.constituents[0].nodeFactor[1], 1.01f);
        QCOMPARE(h.stations.size(), std::size_t(2));
        const auto *r = h.find("Ref \u00e9, California Current");
        QVERIFY(r);
        // The file stores numbers rounded to a fixed scale, so they come back close to what was
        // written and not exactly equal.
        QVERIFY(qAbs(r->terms[0].amplitude - 3.1234) < 1e-4);
        QVERIFY(qAbs(r->terms[1].amplitude - 0.0123) < 1e-4);
        QVERIFY(qAbs(r->terms[1].epochDeg - 359.99) < 0.01);
        QVERIFY(qAbs(r->datumOffset + 0.618) < 1e-4);
        QCOMPARE(r->licence, std::string("CC BY 4.0"));
        QCOMPARE(r->attribution, std::string("Source: somebody. Licensed CC BY 4.0"));
        // The remarks are written as one text and come back split at the newline, one entry for
        // each line.
        QCOMPARE(r->remarks, (std::vector<std::string>{"First remark.", "Second remark."}));
        QCOMPARE(r->chartDatum,
                 std::string("Lowest Astronomical Tide (LAT), 0.40 m below Mean Lower Low Water"));
        const auto *s = h.find("Sub, California Current");
        QVERIFY(s && s->type == marlune::tide::StationType::Subordinate);
        // The reference comes back as an index into the loaded stations, where ref is still the
        // first.
        QCOMPARE(s->reference, 0);
        QCOMPARE(s->offsets.highTimeMinutes, -49);
        QCOMPARE(s->offsets.lowTimeMinutes, 75);
        QVERIFY(qAbs(s->offsets.highMultiply - 1.2) < 1e-3);
        QVERIFY(qAbs(s->offsets.lowMultiply - 0.8) < 1e-3);
        QVERIFY(qAbs(s->offsets.highAdd + 0.25) < 1e-3);
        // These are optional so that a station without the times can be told from one whose offset
        // is 0.
        QCOMPARE(s->offsets.floodBeginsMinutes, std::optional<int>(-7));
        QCOMPARE(s->offsets.ebbBeginsMinutes, std::optional<int>(125));
    }

    // The datums the build writes, against NOAA's published datums for San Francisco
    // (9414290, feet above MLLW): MHHW 5.84, MHW 5.23, MTL 3.18, MSL 3.12, MLW 1.13.
    void datumsFile()
    {
        // This reads the datums file at the path the build sets, not a result made within the
        // test.
        QFile f(QStringLiteral(MARLUNE_DATUMS_FILE));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QMap<QString, double> sf;
        int lines = 0, stationsWithMllw = 0;
        while (!f.atEnd()) {
            // Takes off the newline that ends the line. The last line needs one too, or it would
            // lose its final digit.
            const QString line = QString::fromUtf8(f.readLine()).chopped(1);
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A line holds the station's name, the datum and its height, parted by tabs; names
            // contain commas and spaces, so neither could serve as the separator.
            QCOMPARE(fields.size(), 3);
            bool number = false;
            const double value = fields[2].toDouble(&number);
            QVERIFY2(number, qPrintable(line));
            ++lines;
            if (fields[1] == QLatin1String("MLLW")) {
                // Where MLLW is given it is the level the heights are measured from, so its own
                // height must be 0.
                QCOMPARE(value, 0.0);
                ++stationsWithMllw;
            }
            if (fields[0] == QLatin1String("San Francisco, San Francisco Bay, California"))
                sf.insert(fields[1], value);
        }
        // Guards against a file that is well formed but nearly empty, which the checks on single
        // lines would let through.
        QVERIFY(stationsWithMllw > 1000);
        QVERIFY(lines > 6 * 1000);
        const QMap<QString, double> published = {
            {"MHHW", 5.84}, {"MHW", 5.23}, {"MTL", 3.18}, {"MSL", 3.12}, {"MLW", 1.13}};
        // The published values have two decimals, so rounding alone accounts for up to 0.005. A
        // datum missing from the file reads as -99 and fails by a wide margin: for MHHW the
        // difference would be 104.84.
        for (auto it = published.begin(); it != published.end(); ++it)
            QVERIFY2(qAbs(sf.value(it.key(), -99) - it.value()) < 0.006, qPrintable(it.key()));
    }
};

// These tests need no pictures or windows, so a core application is enough and they run without a
// display.
QTEST_GUILESS_MAIN(HarmonicsBuildTest)
#include "tst_harmonics_build.moc"
