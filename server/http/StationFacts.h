#pragma once

#include "harmonics/Harmonics.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlune::tide {

/**
 * What a station is, as label and text pairs ready to show: id, position, kind, offsets...;
 * at a tide station its chart datum and `shownDatum`, the one the heights shown are on.
 */
[[nodiscard]] std::vector<std::pair<std::string, std::string>>
stationFacts(const Harmonics &h, const Station &s, std::string_view shownDatum);

/**
 * Where the station's data comes from: source, licence and the attribution its source asks for;
 * a subordinate without its own takes its reference's (null for a reference station).
 */
[[nodiscard]] std::vector<std::pair<std::string, std::string>>
stationCredits(const Station &s, const Station *reference);

/** The facts as an HTML description list `<dl class="facts">`, escaped. */
[[nodiscard]] std::string factsList(const Harmonics &h, const Station &s,
                                    std::string_view shownDatum);

/** Where a current sets in its flood or its ebb, degrees true: a subordinate without
 *  directions of its own sets as its reference does. None when unknown. */
[[nodiscard]] std::optional<double> setDirection(const Harmonics &h, const Station &s, bool flood);

/** The datums heights can be given on at the station, short names, its own first. */
[[nodiscard]] std::vector<std::string> stationDatums(const Harmonics &h, const Station &s);

} // namespace marlune::tide
