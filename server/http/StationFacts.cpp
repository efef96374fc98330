/*
 * Turns a station record into label and text pairs, and those pairs into an HTML list.
 * stationFacts gathers the pairs in the order they are shown, taking its datums from stationDatums
 * and its credits from stationCredits. Where a subordinate station's own directions, datum or
 * source are blank, its reference's stand in. The pairs hold plain text; escaping is left to
 * factsList.
 */
#include "http/StationFacts.h"

#include "harmonics/Datums.h"
#include "http/Forecast.h"
#include "http/Text.h"

#include <cmath>
#include <cstdio>

namespace marlune::tide {

namespace {

std::string coordinate(double degrees, char positive, char negative)
{
    // The sign becomes the letter, so the number is written without it: -70.25 with 'E' and 'W'
    // gives "70.2500° W". Zero takes the positive letter.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f\u00b0 %c", std::abs(degrees),
                  degrees < 0 ? negative : positive);
    return buf;
}

std::string signedMinutes(int minutes)
{
    // The sign is set aside first, as -75 % 60 is -15 and would bring a second minus: -75 gives
    // "-1 h 15 min", 0 gives "+0 min".
    const int a = std::abs(minutes);
    std::string out = minutes < 0 ? "-" : "+";
    if (a >= 60)
        out += std::to_string(a / 60) + " h ";
    return out + std::to_string(a % 60) + " min";
}

std::string heightOffset(double multiply, double add, Units units)
{
    char buf[48];
    // Only a plus is written here; a negative addend gets a bare space, its sign being left to
    // formatValue.
    std::snprintf(buf, sizeof buf, "\u00d7%.2f", multiply);
    return std::string(buf) + (add < 0 ? " " : " +") + formatValue(add, units);
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const auto &p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

std::vector<std::string> stationDatums(const Harmonics &h, const Station &s)
{
    std::vector<std::string> out;
    if (s.isCurrent())
        return out;
    // The station's own datum goes in first, which is also what lets the loop below call front()
    // and skip it when it comes up again.
    out.emplace_back(datumShortName(ownDatum(h, s)));
    for (const auto d : knownDatums)
        if (d != out.front() && datumLevel(h, s, d))
            out.emplace_back(d);
    return out;
}

std::vector<std::pair<std::string, std::string>> stationCredits(const Station &s,
                                                                const Station *reference)
{
    // A subordinate without credits of its own predicts from its reference's constants.
    const Station &from = !s.source.empty() || !reference ? s : *reference;
    // The source alone decides whose credits are used, so a licence or attribution is never mixed
    // in from a second station.
    std::vector<std::pair<std::string, std::string>> f;
    if (!from.source.empty())
        f.emplace_back("Source", from.source);
    if (!from.licence.empty())
        f.emplace_back("Licence", from.licence);
    if (!from.attribution.empty())
        f.emplace_back("Attribution", from.attribution);
    return f;
}

std::vector<std::pair<std::string, std::string>> stationFacts(const Harmonics &h, const Station &s,
                                                              std::string_view shownDatum)
{
    // Null for a reference station, and tested as such from here on. A subordinate's reference
    // must be a valid index into h.stations: it is not checked.
    const Station *ref = s.type == StationType::Subordinate
                             ? &h.stations[static_cast<std::size_t>(s.reference)]
                             : nullptr;
    std::vector<std::pair<std::string, std::string>> f;
    if (!s.stationId.empty())
        f.emplace_back("Station ID", s.stationId);
    // Only 0, 0 counts as no position; a station on the equator at another longitude is still
    // shown.
    if (s.latitude != 0 || s.longitude != 0)
        f.emplace_back("Position",
                       coordinate(s.latitude, 'N', 'S') + ", " + coordinate(s.longitude, 'E', 'W'));
    f.emplace_back("Type", std::string(s.isCurrent() ? "Current" : "Tide") +
                               (ref ? ", subordinate station" : ", reference station"));
    if (ref) {
        // Currents keep their flood offsets in the high fields and their ebb offsets in the low
        // ones, so only the words differ.
        const auto &o = s.offsets;
        const char *high = s.isCurrent() ? "max flood " : "high ";
        const char *low = s.isCurrent() ? "max ebb " : "low ";
        f.emplace_back("Reference station", ref->name);
        f.emplace_back("Time offsets", std::string(high) + signedMinutes(o.highTimeMinutes) + ", " +
                                           low + signedMinutes(o.lowTimeMinutes));
        f.emplace_back("Height offsets",
                       std::string(high) + heightOffset(o.highMultiply, o.highAdd, s.units) + ", " +
                           low + heightOffset(o.lowMultiply, o.lowAdd, s.units));
    }
    // The flood direction decides for both, so the pair comes from one station. setDirection
    // chooses the same way.
    const Station &set = s.floodDirection || !ref ? s : *ref;
    if (set.floodDirection)
        f.emplace_back("Flood direction",
                       std::to_string(std::lround(*set.floodDirection)) + "\u00b0 true");
    if (set.ebbDirection)
        f.emplace_back("Ebb direction",
                       std::to_string(std::lround(*set.ebbDirection)) + "\u00b0 true");
    // The charts' datum (the harmonics' own, unless the source's charts use another), and
    // beside it the one the heights shown are on.
    const Station &datumOf = !s.datum.empty() || !ref ? s : *ref;
    // Both names are read from the station chosen above, so a reference's chart datum is not set
    // beside a subordinate's own datum.
    const std::string &chart = datumOf.chartDatum.empty() ? datumOf.datum : datumOf.chartDatum;
    if (!s.isCurrent() && !chart.empty())
        f.emplace_back("Chart datum", chart);
    if (!s.isCurrent()) {
        // A datum whose full name is the same as its short one is written once, without repeating
        // it in brackets.
        const std::string full(datumFullName(shownDatum));
        f.emplace_back("Heights above",
                       full == shownDatum ? full : full + " (" + std::string(shownDatum) + ")");
        f.emplace_back("Datums available", joined(stationDatums(h, s)));
    }
    f.emplace_back("Time zone", s.timeZone);
    for (const auto &[label, text] : stationCredits(s, ref))
        f.emplace_back(label, text);
    // Each remark is a pair of its own, so the label "Note" can occur several times; a map by
    // label would lose all but one.
    for (const auto &remark : s.remarks)
        f.emplace_back("Note", remark);
    return f;
}

std::string factsList(const Harmonics &h, const Station &s, std::string_view shownDatum)
{
    std::string out = "<dl class=\"facts\">";
    for (const auto &[label, text] : stationFacts(h, s, shownDatum))
        out += "<div><dt>" + escapeMarkup(label) + "</dt><dd>" + escapeMarkup(text) + "</dd></div>";
    return out + "</dl>\n";
}

std::optional<double> setDirection(const Harmonics &h, const Station &s, bool flood)
{
    // The index is followed only for a station that is not a reference and has no flood direction
    // of its own.
    const Station &set = s.floodDirection || s.type == StationType::Reference
                             ? s
                             : h.stations[static_cast<std::size_t>(s.reference)];
    return flood ? set.floodDirection : set.ebbDirection;
}

} // namespace marlune::tide
