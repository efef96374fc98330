/*
 * Turns an RSS feed of stations into a list of NearbyBuoy sorted by distance from a given point.
 * parseNearbyFeed() walks the XML once, collecting the text of each item's fields, and builds the
 * station when the item closes. The description is HTML, which plainLines() breaks into "label:
 * value" lines and parseFeedObservation() maps to observation fields in mostly metric units. An
 * item that cannot be placed is skipped, whereas a malformed or oversized document is refused as a
 * whole, with an error and no stations.
 */
#include "services/RetrieveNearby/NearbyFeedParser.h"

#include "Util.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace {

// Compared with the element's namespace, so the prefix a feed chooses for it does not matter.
const QString kGeoRss = QStringLiteral("http://www.georss.org/georss");
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxItems = 500;
constexpr double kMetresPerNm = 1852.0;

/** The HTML of a description as plain lines: tags dropped, character references read. */
QStringList plainLines(QString html)
{
    // A closing paragraph and a plain newline end a line just as a br tag does.
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>|</p>|\\n"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression reference(QStringLiteral("&(#x?[0-9a-fA-F]{1,6}|[a-z]{2,6});"));
    QStringList out;
    for (QString line : html.split(lineBreak)) {
        // Tags go before references are decoded, so an escaped less-than sign stays text and is
        // not taken for the start of a tag.
        line.remove(tag);
        QString decoded;
        qsizetype from = 0;
        for (auto m = reference.globalMatch(line); m.hasNext();) {
            const auto match = m.next();
            decoded += line.mid(from, match.capturedStart() - from);
            const QString name = match.captured(1);
            // Stays 0 for an unknown name or an unreadable number, and such a reference is dropped
            // from the text.
            char32_t code = 0;
            if (name.startsWith(u"#x"))
                code = name.mid(2).toUInt(nullptr, 16);
            else if (name.startsWith(u'#'))
                code = name.mid(1).toUInt();
            else if (name == u"amp")
                code = '&';
            else if (name == u"lt")
                code = '<';
            else if (name == u"gt")
                code = '>';
            else if (name == u"quot")
                code = '"';
            else if (name == u"deg")
                code = 0xb0;
            else if (name == u"nbsp")
                code = ' ';
            // Six hex digits reach 0xffffff, beyond the last Unicode code point 0x10ffff, and
            // surrogates are not characters, so both are filtered out.
            if (code > 0 && code < 0x110000 && (code < 0xd800 || code > 0xdfff))
                decoded += QString::fromUcs4(&code, 1);
            from = match.capturedEnd();
        }
        decoded += line.mid(from);
        // Folds runs of spaces, including those that came from nbsp, so labels can be compared
        // exactly.
        decoded = decoded.simplified();
        if (!decoded.isEmpty())
            out.append(decoded);
    }
    return out;
}

/** The number written just before @p unit in @p text ("11.7 knots", "(12.2°C)"). */
std::optional<double> valueIn(const QString &text, const QString &unit)
{
    // The lookahead stops a unit from matching the start of a longer one: "m" is not found in
    // "1015 mb". In "11.7 knots (6.0 m/s)" the unit m/s gives 6.0, because 11.7 is not followed by
    // it.
    const QRegularExpression re(QStringLiteral("(-?\\d+(?:\\.\\d+)?)\\s*") +
                                QRegularExpression::escape(unit) + QStringLiteral("(?![A-Za-z])"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

std::optional<double> degreesIn(const QString &text)
{
    // Takes just the number in parentheses, so "NW (310°)" gives 310 and a compass name alone
    // gives nothing.
    static const QRegularExpression re(QStringLiteral("\\((\\d{1,3})\\s*°\\)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double d = m.captured(1).toDouble();
    return d <= 360 ? std::optional(d) : std::nullopt;
}

/** A metric value, or the imperial one converted: the feed writes both, or either. */
std::optional<double> metric(const QString &text, const QString &unit, const QString &imperial,
                             double factor, double offset = 0)
{
    // The metric figure is preferred, which avoids converting a rounded number. Otherwise the
    // offset comes off before scaling: 54 °F gives (54 - 32) * 5 / 9, about 12.2 °C.
    if (auto v = valueIn(text, unit))
        return v;
    if (auto v = valueIn(text, imperial))
        return (*v - offset) * factor;
    return std::nullopt;
}

/** "Thu, 25 Dec 2026 18:20:00 UT" (RFC 822, in UT or GMT). */
QDateTime pubDate(const QString &text)
{
    QString t = text.simplified();
    for (const char *zone : {" UT", " GMT", " UTC", " +0000", " Z"}) {
        if (t.endsWith(QLatin1String(zone))) {
            t.chop(qsizetype(qstrlen(zone)));
            // The C locale reads English day and month names whatever the system language is.
            QDateTime at = QLocale::c().toDateTime(t, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
            if (!at.isValid())
                at = QLocale::c().toDateTime(t, QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
            // Declares the clock reading to be UTC without shifting it; until here it counts as
            // local time.
            at.setTimeZone(QTimeZone::utc());
            return at;
        }
    }
    // A date without one of these endings gives an invalid QDateTime instead of a guessed zone.
    return {};
}

} // namespace

// Labels must match exactly, and lines with other labels or no colon are skipped. A known label
// with an unreadable value leaves its field empty, and a repeated label overwrites the earlier
// one. Visibility stays in nautical miles and tide in feet.
BuoyObservation parseFeedObservation(const QString &descriptionHtml)
{
    BuoyObservation o;
    for (const QString &line : plainLines(descriptionHtml)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString label = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1);
        if (label == u"Wind Direction")
            o.windDirection = degreesIn(value);
        else if (label == u"Wind Speed")
            o.windSpeed = metric(value, QStringLiteral("m/s"), QStringLiteral("knots"), 0.514444);
        else if (label == u"Wind Gust")
            o.windGust = metric(value, QStringLiteral("m/s"), QStringLiteral("knots"), 0.514444);
        else if (label == u"Significant Wave Height")
            o.waveHeight = metric(value, QStringLiteral("m"), QStringLiteral("ft"), 0.3048);
        else if (label == u"Dominant Wave Period")
            o.dominantPeriod = valueIn(value, QStringLiteral("sec"));
        else if (label == u"Average Period")
            o.averagePeriod = valueIn(value, QStringLiteral("sec"));
        else if (label == u"Mean Wave Direction")
            o.waveDirection = degreesIn(value);
        else if (label == u"Atmospheric Pressure")
            o.pressure = metric(value, QStringLiteral("mb"), QStringLiteral("in"), 33.8639);
        else if (label == u"Pressure Tendency")
            o.pressureTendency = metric(value, QStringLiteral("mb"), QStringLiteral("in"), 33.8639);
        else if (label == u"Air Temperature")
            o.airTemperature =
                metric(value, QStringLiteral("°C"), QStringLiteral("°F"), 5.0 / 9, 32);
        else if (label == u"Water Temperature")
            o.waterTemperature =
                metric(value, QStringLiteral("°C"), QStringLiteral("°F"), 5.0 / 9, 32);
        else if (label == u"Dew Point")
            o.dewPoint = metric(value, QStringLiteral("°C"), QStringLiteral("°F"), 5.0 / 9, 32);
        else if (label == u"Visibility")
            o.visibility = valueIn(value, QStringLiteral("nmi"));
        else if (label == u"Tide")
            o.waterLevel = valueIn(value, QStringLiteral("ft"));
    }
    return o;
}

Parsed<std::vector<NearbyBuoy>> parseNearbyFeed(const QByteArray &bytes, double lat, double lon)
{
    Parsed<std::vector<NearbyBuoy>> out;
    // Empties the list first, so an error never comes with some of the stations. The explicit move
    // avoids a copy, since out is captured by reference.
    const auto refuse = [&out](const QString &why) {
        out.value.clear();
        out.error = why;
        return std::move(out);
    };
    QXmlStreamReader xml(bytes);
    std::optional<NearbyBuoy> item;
    QString field;
    QString text;
    QString description;
    QString point;
    int depth = 0;
    bool sawChannel = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refuse(QStringLiteral("document type declarations are not accepted"));
        // The references XML itself defines, such as the one for an ampersand, arrive as
        // Characters and are not affected.
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("entity references are not accepted"));
        case QXmlStreamReader::StartElement:
            // Counted on entry and uncounted at the end of EndElement, so both ends of an element
            // see the same depth: rss 1, channel 2, item 3, its fields 4.
            if (++depth > kMaxDepth)
                return refuse(QStringLiteral("elements nested deeper than %1").arg(kMaxDepth));
            if (depth == 1 && xml.name() != u"rss")
                return refuse(QStringLiteral("not an RSS feed"));
            if (depth == 2 && xml.name() == u"channel")
                sawChannel = true;
            if (depth == 3 && xml.name() == u"item") {
                // Counts stations kept, not items read; with 500 kept, one more item refuses the
                // feed.
                if (out.value.size() >= kMaxItems)
                    return refuse(QStringLiteral("more than %1 stations").arg(kMaxItems));
                item.emplace();
                description.clear();
                point.clear();
            } else if (depth == 4 && item) {
                field = (xml.namespaceUri() == kGeoRss ? QStringLiteral("georss:") : QString()) +
                        xml.name().toString();
                text.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, hence the appending. Once 65536 characters are
            // held, further pieces are dropped; text of elements nested inside a field is not
            // collected.
            if (depth == 4 && item && text.size() < 64 * 1024)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 4 && item) {
                if (field == u"title") {
                    // "Station 46026 - SAN FRANCISCO - 18NM West" splits at the first hyphen into
                    // the id 46026 and the rest as name. A title of another form leaves the id
                    // empty, which drops the item later.
                    static const QRegularExpression title(
                        QStringLiteral("^\\s*Station\\s+([A-Za-z0-9]{1,12})\\s*-\\s*(.*)$"));
                    const auto m = title.match(text.simplified());
                    if (m.hasMatch()) {
                        item->id = m.captured(1).toUpper();
                        item->name = m.captured(2).trimmed();
                    }
                } else if (field == u"description") {
                    description = text;
                } else if (field == u"georss:point") {
                    point = text;
                } else if (field == u"pubDate") {
                    item->latest.time = pubDate(text);
                }
            } else if (depth == 3 && item) {
                // Latitude comes first, separated by a space. Without exactly two parts both flags
                // stay false and the item is left out; a NaN fails the range tests.
                const QStringList ll = point.simplified().split(u' ');
                bool okLat = false;
                bool okLon = false;
                item->lat = ll.size() == 2 ? ll[0].toDouble(&okLat) : 0;
                item->lon = ll.size() == 2 ? ll[1].toDouble(&okLon) : 0;
                // An item without a station or a position cannot be placed: it is left out.
                if (!item->id.isEmpty() && okLat && okLon && std::abs(item->lat) <= 90 &&
                    std::abs(item->lon) <= 180) {
                    // The next assignment replaces the whole observation, so the time read from
                    // pubDate is carried across it. Waiting for the item's end lets its fields
                    // come in any order.
                    const QDateTime time = item->latest.time;
                    item->latest = parseFeedObservation(description);
                    item->latest.time = time;
                    item->latest.stationId = item->id;
                    item->distanceNm =
                        Util::distVincenty(lat, lon, item->lat, item->lon) / kMetresPerNm;
                    item->bearing = Util::initialBearing(lat, lon, item->lat, item->lon);
                    // A NaN distance would also break the ordering that the sort below relies on.
                    if (std::isfinite(item->distanceNm))
                        out.value.push_back(std::move(*item));
                }
                item.reset();
            }
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on malformed or truncated XML, so this test is what tells that from a
    // complete document.
    if (xml.hasError())
        return refuse(xml.errorString());
    // A channel without items passes and gives an empty list with no error.
    if (!sawChannel)
        return refuse(QStringLiteral("an RSS document without a channel"));
    // Stations at equal distance keep the order of the feed.
    std::stable_sort(
        out.value.begin(), out.value.end(),
        [](const NearbyBuoy &a, const NearbyBuoy &b) { return a.distanceNm < b.distanceNm; });
    return out;
}
