#pragma once

#include "harmonicsrecord.h"

#include <QString>

// Full name of a US state, district or territory from its postal code; empty when unknown.
QString stateName(const QString &code);

// Whether the record lies outside the United States, its territories and freely associated
// states.
bool isAbroad(const HarmonicsRecord &record);

// The region a record is listed under when its "State:" field names no known state: a
// freely associated state, the country of a station abroad, or the ocean of one offshore.
QString fallbackRegion(const HarmonicsRecord &record);
