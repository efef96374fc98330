// marlune-catalogue: builds the shipped station catalogue from a TCD harmonics file.
#include "catalogue.h"
#include "cataloguewriter.h"
#include "harmonicsfile.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

// Exits with 2 on wrong usage, 1 when reading or writing fails and 0 otherwise; warnings leave the
// status alone.
int main(int argc, char **argv)
{
    // Must exist before the catalogue is written, as Qt loads SQL drivers as plugins through the
    // application object.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: marlune-catalogue HARMONICS.tcd OUT.sqlite\n");
        return 2;
    }
    try {
        const auto records = readHarmonicsFile(args[1]);
        const Catalogue catalogue = buildCatalogue(records);
        // Printed before writing, so they are seen even if the write fails.
        for (const QString &warning : catalogue.warnings)
            std::fprintf(stderr, "marlune-catalogue: %s\n", qUtf8Printable(warning));
        writeCatalogue(catalogue.rows, args[2]);
        std::printf("marlune-catalogue: %zu records, %d twins left out, %zu stations written, "
                    "%d of them abroad\n",
                    records.size(), catalogue.droppedTwins, catalogue.rows.size(),
                    catalogue.abroad);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "marlune-catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
