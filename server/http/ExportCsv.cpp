/*
 * Turns the merged events of feedEvents() into CSV rows, quoting the station and event texts where
 * they need it.
 */
#include "http/ExportCsv.h"

#include "http/Text.h"

namespace marlune::tide {

namespace {

std::string csvField(std::string_view s)
{
    // Only a comma, a quote or a line break forces quoting; inner quotes are then doubled.
    if (s.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(s);
    std::string out = "\"";
    for (const char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::string exportCsv(const Forecast &f)
{
    const Station &s = *f.station;
    const std::string station = csvField(s.name);
    const std::string unit = unitLabel(f.units());
    const std::string datum = s.isCurrent() ? "" : f.display.datum;
    std::string out = "station,time,event,value,unit,datum\r\n";
    for (const FeedEvent &e : feedEvents(f)) {
        out += station + "," + f.clock.iso8601(shownInstant(e.time)) + "," + csvField(e.highlow);
        // Both branches add three commas, so rows without a value keep six fields.
        out += e.value ? "," + formatNumber(*e.value, f.units()) + "," + unit + "," + datum
                       : std::string(",,,");
        out += "\r\n";
    }
    return out;
}

} // namespace marlune::tide
