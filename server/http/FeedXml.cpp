#include "http/FeedXml.h"

#include "http/Text.h"

#include <cstdio>

namespace marlune::tide {

namespace {

void element(std::string &out, std::string_view name, std::string_view text)
{
    out += "    <";
    out += name;
    out += '>';
    out += escapeMarkup(text);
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
    // What a value means: the datum of a height, the directions of a current.
    const std::string datum = heightDatum(f);
    const std::string directions = streamDirections(f);
    const std::string facts = !datum.empty()        ? " (above " + datum + ")"
                              : !directions.empty() ? " (" + directions + ")"
                                                    : "";

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<marlune xmlns:georss=\"http://www.georss.org/georss\" station=\"" +
                      escapeMarkup(s.name) + "\" startdate=\"" + first + "\" enddate=\"" + last +
                      "\"" + (datum.empty() ? "" : " datum=\"" + escapeMarkup(datum) + "\"") +
                      ">\n";
    for (const FeedEvent &e : feedEvents(f)) {
        const auto shown = shownInstant(e.time);
        const std::string date = f.clock.date(shown);
        const std::string time = eventTime(f.clock, e.time);
        const std::string title = e.highlow + " " + time + (e.pred.empty() ? "" : ", " + e.pred);
        out += "  <item>\n";
        element(out, "pubDate", f.clock.rfc822(shown));
        element(out, "title", title);
        const std::string about = e.pred.empty() ? std::string() : facts;
        element(out, "description", s.name + ": " + title + " on " + date + about);
        element(out, "link", link);
        element(out, "guid",
                s.name + "/" + std::to_string(e.time.time_since_epoch().count()) + "/" + e.highlow);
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
