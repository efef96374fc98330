#include "http/FeedXml.h"

#include "http/Text.h"

#include <cstdio>

namespace marlune::tide {

namespace {

/** `<name>text</name>` with the text escaped; `parts` are concatenated. */
template <typename... Parts>
void element(std::string &out, std::string_view name, const Parts &...parts)
{
    out += "    <";
    out += name;
    out += '>';
    (appendEscaped(out, parts), ...);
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
    const std::string link = std::string(origin) + "/gettidegraph.php?st=" + percentEncode(s.name) +
                             "&startdate=" + first + "&enddate=" + last;
    const std::string where = point(s);

    const std::vector<FeedEvent> events = feedEvents(f);
    // One buffer, reserved for the whole answer: an item takes about three times the
    // station's name and link on top of its fixed part.
    std::string out;
    out.reserve(256 + events.size() * (600 + 3 * s.name.size() + link.size()));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<marlune xmlns:georss=\"http://www.georss.org/georss\" station=\"";
    appendEscaped(out, s.name);
    out += "\" startdate=\"" + first + "\" enddate=\"" + last + "\">\n";
    for (const FeedEvent &e : events) {
        const std::string date = f.clock.date(e.time);
        const std::string time = f.clock.timeOfDay(e.time);
        const std::string_view comma = e.pred.empty() ? "" : ", ";
        out += "  <item>\n";
        element(out, "pubDate", f.clock.rfc822(e.time));
        element(out, "title", e.highlow, " ", time, comma, e.pred);
        element(out, "description", s.name, ": ", e.highlow, " ", time, comma, e.pred, " on ",
                date);
        element(out, "link", link);
        element(out, "guid", s.name, "/", std::to_string(e.time.time_since_epoch().count()), "/",
                e.highlow);
        element(out, "georss:point", where);
        element(out, "station", s.name);
        element(out, "date", date);
        element(out, "time", time);
        element(out, "pred", e.pred);
        element(out, "highlow", e.highlow);
        out += "  </item>\n";
    }
    out += "</marlune>\n";
    return out;
}

} // namespace marlune::tide
