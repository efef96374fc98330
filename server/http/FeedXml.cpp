#include "http/FeedXml.h"

#include "http/Text.h"

#include <cstdio>

namespace marlune::tide {

namespace {

/** `<name>text</name>`: the `parts`, each escaped already, concatenated. */
template <typename... Parts>
void element(std::string &out, std::string_view name, const Parts &...parts)
{
    out += "    <";
    out += name;
    out += '>';
    (out.append(parts), ...);
    out += "</";
    out += name;
    out += ">\n";
}

std::string point(const Station &s)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f %.5f", s.latitude, s.longitude);
    return buf;
}

} // namespace

std::string feedXml(const Forecast &f, std::string_view origin)
{
    const Station &s = *f.station;
    const std::string first = f.clock.date(f.from);
    const std::string last = f.clock.date(f.to - std::chrono::seconds{1});
    // Texts from outside (the station's name, in the link too) are escaped once each.
    const std::string link =
        escapeMarkup(std::string(origin) + "/gettidegraph.php?st=" + percentEncode(s.name) +
                     "&startdate=" + first + "&enddate=" + last + f.display.query(s));
    const std::string name = escapeMarkup(s.name);
    const std::string where = point(s);
    // What a value means: the datum of a height, the directions of a current.
    const std::string datum = heightDatum(f);
    const std::string directions = streamDirections(f);
    const std::string facts = !datum.empty()        ? " (above " + datum + ")"
                              : !directions.empty() ? " (" + directions + ")"
                                                    : "";

    const std::vector<FeedEvent> events = feedEvents(f);
    // One buffer, reserved for the whole answer: an item takes about three times the
    // station's name and link on top of its fixed part.
    std::string out;
    out.reserve(256 + events.size() * (600 + 3 * name.size() + link.size() + facts.size()));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<marlune xmlns:georss=\"http://www.georss.org/georss\" station=\"";
    out += name;
    out += "\" startdate=\"" + first + "\" enddate=\"" + last + "\"";
    if (!datum.empty())
        out += " datum=\"" + escapeMarkup(datum) + "\"";
    out += ">\n";
    const std::string about = escapeMarkup(facts);
    for (const FeedEvent &e : events) {
        // Labels, values and clock texts are ours (zone abbreviations are letters, digits and
        // signs): nothing in them needs escaping.
        const StationClock::Stamps stamp = f.clock.stamps(shownInstant(e.time));
        const std::string time = eventTime(f.clock, e.time, f.display.clock);
        const std::string &highlow = e.highlow;
        const std::string &pred = e.pred;
        const std::string_view comma = e.pred.empty() ? "" : ", ";
        out += "  <item>\n";
        element(out, "pubDate", stamp.rfc822);
        element(out, "title", highlow, " ", time, comma, pred);
        element(out, "description", name, ": ", highlow, " ", time, comma, pred, " on ", stamp.date,
                e.pred.empty() ? std::string_view{} : std::string_view(about));
        element(out, "link", link);
        element(out, "guid", name, "/", std::to_string(e.time.time_since_epoch().count()), "/",
                highlow);
        element(out, "georss:point", where);
        element(out, "station", name);
        element(out, "date", stamp.date);
        element(out, "time", time);
        element(out, "pred", pred);
        element(out, "highlow", highlow);
        out += "  </item>\n";
    }
    out += "</marlune>\n";
    return out;
}

} // namespace marlune::tide
