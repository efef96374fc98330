#pragma once

#include "harmonics/Harmonics.h"
#include "http/Text.h"

#include <optional>
#include <string>

namespace marlune::tide {

/** How values and times are written for one request; the defaults are the feed's own. */
struct Display
{
    std::optional<Units> heightUnits; // feet or meters; none: the station's own unit
    // The datum asked for (empty: the station's own); once placed on a station, the short name
    // of the one heights are shown on: "MLLW", "CD".
    std::string datum;
    bool onOwnDatum = true;
    double datumLevel = 0; // the shown datum above the station's own, in the station's unit
    HourClock clock = HourClock::Twelve;

    /** The unit values are written in at this station. */
    [[nodiscard]] Units unitsAt(const Station &s) const;
    /** A value in the station's unit on its own datum, as shown: on the datum, in the shown
     *  unit. */
    [[nodiscard]] double shown(const Station &s, double value) const;
    /** The options that change anything at the station, "&units=metric&clock=24", for links. */
    [[nodiscard]] std::string query(const Station &s) const;
};

} // namespace marlune::tide
