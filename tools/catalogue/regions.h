#pragma once

#include "harmonicsrecord.h"

#include <QString>

// Full name of a US state, district or territory from its postal code; empty when unknown.
QString stateName(const QString &code);

// The region a record is listed under when its "State:" field names no known state.
QString fallbackRegion(const HarmonicsRecord &record);
