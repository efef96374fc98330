#include "http/FeedXml.h"

#include "http/Text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace marlune::tide {

namespace {

/**
 * Writes into room made beforehand for everything it will be given: no check of the room per
 * piece, and literals go in as fixed-size copies.
 */
class Cursor
{
public:
    explicit Cursor(char *at) : at_(at) {}

    /** The `parts`, each escaped already, one after the other. */
    template <typename... Parts> void put(const Parts &...parts)
    {
        (write(std::string_view(parts)), ...);
    }
    [[nodiscard]] char *at() const { return at_; }

private:
    void write(std::string_view s)
    {
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }

    char *at_;
};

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
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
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
    static constexpr std::string_view itemOpen = "  <item>\n    <pubDate>";
    static constexpr std::string_view titleOpen = "</pubDate>\n    <title>";
    static constexpr std::string_view descriptionOpen = "</title>\n    <description>";
    static constexpr std::string_view timeOpen = "</date>\n    <time>";
    static constexpr std::string_view predOpen = "</time>\n    <pred>";
    static constexpr std::string_view highlowOpen = "</pred>\n    <highlow>";
    static constexpr std::string_view itemClose = "</highlow>\n  </item>\n";
    static constexpr std::string_view closing = "</marlune>\n";
    // Room for every item at its longest: clock texts, labels and the epoch are short.
    constexpr std::size_t ownTexts = 48 + 3 * 32 + 2 * 16 + 24 + 4 * 16;
    const std::size_t fixed = itemOpen.size() + titleOpen.size() + descriptionOpen.size() +
                              timeOpen.size() + predOpen.size() + highlowOpen.size() +
                              itemClose.size() + linkToGuid.size() + pointToDate.size() +
                              name.size() + about.size() + ownTexts;
    std::size_t room = out.size() + closing.size();
    for (const FeedEvent &e : events)
        room += fixed + 3 * e.pred.size();
    const std::size_t head = out.size();
    out.resize(room);
    Cursor cursor(out.data() + head);
    StationClock::Stamper stamp(f.clock, f.display.clock == HourClock::TwentyFour);
    for (const FeedEvent &e : events) {
        // Labels, values and clock texts are ours (zone abbreviations are letters, digits and
        // signs): nothing in them needs escaping. One look into the zone gives the item's
        // date, its time of day and its pubDate.
        stamp.stamp(shownInstant(e.time));
        const std::string_view time = stamp.timeOfDay(), date = stamp.date();
        const std::string_view highlow = e.highlow, pred = e.pred;
        const std::string_view comma = e.pred.empty() ? "" : ", ";
        char epoch[24];
        const auto written =
            std::to_chars(epoch, epoch + sizeof epoch, e.time.time_since_epoch().count());
        cursor.put(itemOpen, stamp.rfc822(), titleOpen, highlow, " ", time, comma, pred,
                   descriptionOpen, name, ": ", highlow, " ", time, comma, pred, " on ", date,
                   e.pred.empty() ? std::string_view{} : about, linkToGuid,
                   std::string_view(epoch, written.ptr), "/", highlow, pointToDate, date, timeOpen,
                   time, predOpen, pred, highlowOpen, highlow, itemClose);
    }
    cursor.put(closing);
    out.resize(static_cast<std::size_t>(cursor.at() - out.data()));
    return out;
}

} // namespace marlune::tide
