#pragma once

#include "services/getmarlune/Getmarlune.h"

#include <QString>

struct StorageRepairs;

/** What the views tell the user when something failed or was mended. */
namespace FailureWords {

/** Why the predictions are not shown. */
[[nodiscard]] QString feed(FeedFault fault);
/** Why the station catalogue's lists are not shown. */
[[nodiscard]] QString catalogue();
/** What the storage check repaired, for the home status; empty when nothing. */
[[nodiscard]] QString repairs(const StorageRepairs &done);

} // namespace FailureWords
