#pragma once

#include <QString>

/**
 * The shipped data file @p name: in $MARLUNE_DATA_DIR when set, otherwise in share/marlune
 * beside the program's own directory (<exe dir>/../share/marlune), installed or in the
 * build tree alike.
 */
[[nodiscard]] QString shippedDataFile(const QString &name);
