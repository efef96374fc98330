// marlune-harmonics: builds the harmonics file the server loads (and the catalogue is made from)
// out of the constants in the Neaps tide database and the xtide-data file, whose constituent
// tables it keeps and whose stations the database lacks it carries over unchanged. Every
// station's zone is checked against a time-zone boundary dataset on the way.
#include "databasestation.h"
#include "datumsfile.h"
#include "peerdifferences.h"
#include "stationmerge.h"
#include "stationzones.h"
#include "tcdfile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Settles every station's zone and writes how: "NAME<TAB>LISTED<TAB>BOUNDARY<TAB>CHOSEN<TAB>why"
// for each station whose listed and boundary zones keep different civil times.
int settleZones(std::vector<StationRecord> &stations, const QStringList &boundary,
                const QHash<QString, QString> &decisions, const QString &reportPath)
{
    QFile report(reportPath);
    if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("cannot write " + reportPath.toStdString());
    report.write("# station\tlisted zone\tboundary zone\tchosen zone\twhy\n");
    int disagreements = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        StationRecord &s = stations[i];
        const ZoneCheck c =
            chooseZone(s.name, s.timeZone, boundary[static_cast<qsizetype>(i)], decisions);
        const bool differ = !c.boundary.startsWith(QLatin1String("Etc/")) &&
                            !c.boundary.isEmpty() && !sameCivilTime(c.listed, c.boundary);
        if (differ || c.chosen != c.listed) {
            ++disagreements;
            report.write(QStringList{c.name, c.listed, c.boundary, c.chosen, c.why}
                             .join(QLatin1Char('\t'))
                             .toUtf8() +
                         '\n');
        }
        s.timeZone = storableZone(c.chosen);
    }
    return disagreements;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10) {
        std::fprintf(stderr, "usage: marlune-harmonics OLD.tcd STATIONS.jsonl OUT.tcd DATUMS.tsv "
                             "ZONE-DECISIONS.tsv PEER-DIFFERENCES.tsv ZONES-REPORT.tsv NODE "
                             "ZONE-LOOKUP.mjs\n");
        return 2;
    }
    try {
        const HarmonicsData old = readTcdFile(args[1]);
        const auto db = readDatabaseExport(args[2]);
        MergedHarmonics merged = mergeStations(old, db);
        for (const QString &warning : merged.warnings)
            std::fprintf(stderr, "marlune-harmonics: %s\n", qUtf8Printable(warning));
        auto &stations = merged.data.stations;
        const int marked = markDoubtfulPredictions(stations, readPeerDifferences(args[6]));
        const QStringList boundary = lookUpZones(args[8], args[9], stations);
        const int disagreements =
            settleZones(stations, boundary, readZoneDecisions(args[5]), args[7]);
        writeTcdFile(merged.data, args[3]);
        writeDatumsFile(merged.datums, args[4]);
        std::printf("marlune-harmonics: %zu stations: %d on new data under their old names, %d "
                    "kept on the old constants, %d new; %d with a warning on their times; %d zones "
                    "differ from the boundary dataset (see %s)\n",
                    stations.size(), merged.replaced, merged.kept, merged.added, marked,
                    disagreements, qUtf8Printable(args[7]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "marlune-harmonics: %s\n", e.what());
        return 1;
    }
    return 0;
}
