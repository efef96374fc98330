/*
 * Turns a map of station names to datum levels into tab-separated text, built whole in memory and
 * then saved in one step. QMap iterates in key order, so equal input gives an identical file.
 */
#include "datumsfile.h"

#include <QSaveFile>
#include <cmath>
#include <stdexcept>

void writeDatumsFile(const QMap<QString, QMap<QString, double>> &datums, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray out = "# Tidal datums: NAME<TAB>DATUM<TAB>height above the datum the station's\n"
                     "# heights are on (the harmonics file names it: MLLW where the source gives\n"
                     "# it, else the source's chart datum), in the station's unit.\n"
                     "# From the Neaps tide database; each station's source and licence are in\n"
                     "# the harmonics file.\n";
    for (auto station = datums.begin(); station != datums.end(); ++station) {
        for (auto d = station.value().begin(); d != station.value().end(); ++d) {
            // -0.0004 would print as "-0.000", so it becomes 0.0 first.
            const double value = std::abs(d.value()) < 0.0005 ? 0.0 : d.value(); // no "-0.000"
            out += station.key().toUtf8() + '\t' + d.key().toUtf8() + '\t' +
                   QByteArray::number(value, 'f', 3) + '\n';
        }
    }
    file.write(out);
    // QSaveFile writes to a temporary file: until commit succeeds the old file stays, and commit
    // also reports earlier write errors.
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}
