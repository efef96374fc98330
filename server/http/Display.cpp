/*
 * Applies one request's unit, datum and clock choices to a station; currents ignore the unit and
 * the datum.
 */
#include "http/Display.h"

#include "engine/Predictor.h"

namespace marlune::tide {

Units Display::unitsAt(const Station &s) const
{
    return s.isCurrent() || !heightUnits ? s.units : *heightUnits;
}

double Display::shown(const Station &s, double value) const
{
    if (s.isCurrent())
        return value;
    // The level is in the station's unit, so it comes off before converting: 5 ft with a level of
    // 1 is 4 ft.
    return convertHeight(value - datumLevel, s.units, unitsAt(s));
}

std::string Display::query(const Station &s) const
{
    std::string q;
    if (unitsAt(s) != s.units)
        q += unitsAt(s) == Units::Meters ? "&units=metric" : "&units=english";
    if (!s.isCurrent() && !onOwnDatum)
        q += "&datum=" + datum;
    if (clock == HourClock::TwentyFour)
        q += "&clock=24";
    return q;
}

} // namespace marlune::tide
