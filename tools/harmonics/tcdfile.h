#pragma once

#include "stationrecord.h"

#include <QString>

// Reads a whole TCD file into memory; throws std::runtime_error when it cannot.
HarmonicsData readTcdFile(const QString &path);

// Writes a fresh TCD file through libtcd's own writer: the file appears at `path` only when
// complete. Subordinates must come after the references they name. Throws std::runtime_error.
void writeTcdFile(const HarmonicsData &data, const QString &path);
