#pragma once

#include <QMap>
#include <QString>

// Writes `NAME<TAB>DATUM<TAB>VALUE` lines, values in feet above MLLW. Throws std::runtime_error.
void writeDatumsFile(const QMap<QString, QMap<QString, double>> &datums, const QString &path);
