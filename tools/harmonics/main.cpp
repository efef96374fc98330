// marlune-harmonics: builds the harmonics file the server loads (and the catalogue is made from)
// out of NOAA's constants in the Neaps tide database and the xtide-data file, whose constituent
// tables it keeps and whose stations the database lacks it carries over unchanged.
#include "databasestation.h"
#include "datumsfile.h"
#include "stationmerge.h"
#include "tcdfile.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: marlune-harmonics OLD.tcd STATIONS.jsonl OUT.tcd DATUMS.tsv\n");
        return 2;
    }
    try {
        const HarmonicsData old = readTcdFile(args[1]);
        const auto db = readDatabaseExport(args[2]);
        const MergedHarmonics merged = mergeStations(old, db);
        for (const QString &warning : merged.warnings)
            std::fprintf(stderr, "marlune-harmonics: %s\n", qUtf8Printable(warning));
        writeTcdFile(merged.data, args[3]);
        writeDatumsFile(merged.datums, args[4]);
        std::printf("marlune-harmonics: %zu stations: %d on new data under their old names, %d "
                    "kept on the old constants, %d new\n",
                    merged.data.stations.size(), merged.replaced, merged.kept, merged.added);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "marlune-harmonics: %s\n", e.what());
        return 1;
    }
    return 0;
}
