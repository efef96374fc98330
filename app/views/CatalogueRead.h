#pragma once

#include "comps/DatabaseError.h"
#include "views/LoadState.h"

#include <QString>
#include <functional>

/**
 * Runs @p read on the catalogue; when it throws, heals the working copy and runs it
 * once more. Returns false, with @p state showing the failure, when it still fails.
 */
bool readCatalogue(const QString &storageDir, LoadState *state, const std::function<void()> &read);
