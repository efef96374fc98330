#pragma once

#include "harmonicsrecord.h"

#include <QString>
#include <vector>

// Reads every station record of a TCD harmonics file; throws std::runtime_error when the file
// cannot be opened.
std::vector<HarmonicsRecord> readHarmonicsFile(const QString &path);
