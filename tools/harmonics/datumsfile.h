#pragma once

#include <QMap>
#include <QString>

// Writes `NAME<TAB>DATUM<TAB>VALUE` lines, values above the datum the
// station's heights are on, in its unit. Throws std::runtime_error.
void writeDatumsFile(const QMap<QString, QMap<QString, double>> &datums, const QString &path);
