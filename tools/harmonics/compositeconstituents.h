#pragma once

#include "stationrecord.h"

// Adds to the table the constituents some sources abroad give that the xtide-data table lacks
// but that are sums of constituents it has (MA2 = M2 - Sa, MB2 = M2 + Sa, MTM = Mf + Mm,
// MSQM = Mf + MSf, M(KS)2 = M2 + S2 - T2, alpha2 = M2 - S2 + T2): speeds and yearly arguments
// add up, node factors multiply. Names the table
// already holds are left alone.
void addCompositeConstituents(ConstituentTable &table);
