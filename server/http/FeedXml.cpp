#include "http/FeedXml.h"

#include "http/Text.h"

#include <charconv>
#include <cstdio>

namespace marlune::tide {

namespace {

/** The `parts`, each escaped already, one after the other. */
template <typename... Parts> void put(std::string &out, const Parts &...parts)
{
    (out.append(std::string_view(parts)), ...);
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
    // What every item repeats between its own texts, put together once.
    const std::string linkToGuid =
        "</description>\n    <link>" + link + "</link>\n    <guid>" + name + "/";
    const std::string pointToDate = "</guid>\n    <georss:point>" + where +
                                    "</georss:point>\n    <station>" + name +
                                    "</station>\n    <date>";
    StationClock::Stamps stamp;
    for (const FeedEvent &e : events) {
        // Labels, values and clock texts are ours (zone abbreviations are letters, digits and
        // signs): nothing in them needs escaping. One look into the zone gives the item's
        // date, its time of day and its pubDate.
        f.clock.stamps(shownInstant(e.time), stamp, f.display.clock == HourClock::TwentyFour);
        const std::string &time = stamp.timeOfDay;
        const std::string &highlow = e.highlow;
        const std::string &pred = e.pred;
        const std::string_view comma = e.pred.empty() ? "" : ", ";
        char epoch[24];
        const auto written =
            std::to_chars(epoch, epoch + sizeof epoch, e.time.time_since_epoch().count());
        put(out, "  <item>\n    <pubDate>", stamp.rfc822, "</pubDate>\n    <title>", highlow, " ",
            time, comma, pred, "</title>\n    <description>", name, ": ", highlow, " ", time, comma,
            pred, " on ", stamp.date, e.pred.empty() ? std::string_view{} : about, linkToGuid,
            std::string_view(epoch, written.ptr), "/", highlow, pointToDate, stamp.date,
            "</date>\n    <time>", time, "</time>\n    <pred>", pred, "</pred>\n    <highlow>",
            highlow, "</highlow>\n  </item>\n");
    }
    out += "</marlune>\n";
    return out;
}

} // namespace marlune::tide
