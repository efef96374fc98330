#pragma once

#include "catalogue.h"

#include <QString>

// Writes the rows as a fresh SQLite file. The file appears at `path` only when complete: it is
// written beside it under a temporary name and renamed over it. Throws std::runtime_error.
void writeCatalogue(const std::vector<CatalogueRow> &rows, const QString &path);
