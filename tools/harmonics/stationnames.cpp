/*
 * Turns a database station's raw fields into the texts a harmonics file shows: name, region, time
 * zone and licence label. The US side hangs on stateCodeOf: inUsWaters and civilTimeZone test or
 * look up its code, and regionOf turns it into the full name that ends stationName's result. Names
 * abroad are built from the station's own region and country instead, and their caller supplies
 * the detail that tells namesakes apart. Name parts taken from the station go through latin1Text
 * before they are compared or joined. Nothing is kept between calls but constant lookup tables.
 */
#include "stationnames.h"

#include "regions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Letters whose base letter no decomposition gives.
const QHash<QChar, QString> &undecomposable()
{
    // A letter that is neither in Latin-1 nor listed here, and has no decomposition either,
    // vanishes from the text.
    static const QHash<QChar, QString> letters = {
        {QChar(0x0141), QStringLiteral("L")},  {QChar(0x0142), QStringLiteral("l")},
        {QChar(0x0110), QStringLiteral("D")},  {QChar(0x0111), QStringLiteral("d")},
        {QChar(0x0131), QStringLiteral("i")},  {QChar(0x0152), QStringLiteral("OE")},
        {QChar(0x0153), QStringLiteral("oe")}, {QChar(0x0126), QStringLiteral("H")},
        {QChar(0x0127), QStringLiteral("h")},
    };
    return letters;
}

} // namespace

QString latin1Text(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // This test comes first so that an accented letter Latin-1 holds stays whole. A letter
        // such as U+0101, a with macron, falls through to the last branch and leaves a plain "a".
        if (c.unicode() <= 0xFF) {
            out += c;
        } else if (c == QChar(0x02BB) || c == QChar(0x2018) || c == QChar(0x2019)) {
            out += QLatin1Char('\'');
        } else if (const QString plain = undecomposable().value(c); !plain.isEmpty()) {
            out += plain;
        } else {
            // Decompose (a macron vowel becomes the vowel and the mark) and keep what fits.
            for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
                if (d.unicode() <= 0xFF)
                    out += d;
        }
    }
    return out;
}

namespace {

// Zones that place a US station without a region code (offshore, on a far island).
QString stateOfZone(const QString &zone)
{
    // A zone that is not listed gives an empty string, which stateCodeOf passes on as "no state".
    static const QHash<QString, QString> states = {
        {QStringLiteral("America/Anchorage"), QStringLiteral("AK")},
        {QStringLiteral("America/Adak"), QStringLiteral("AK")},
        {QStringLiteral("America/Juneau"), QStringLiteral("AK")},
        {QStringLiteral("America/Metlakatla"), QStringLiteral("AK")},
        {QStringLiteral("America/Nome"), QStringLiteral("AK")},
        {QStringLiteral("America/Sitka"), QStringLiteral("AK")},
        {QStringLiteral("America/Yakutat"), QStringLiteral("AK")},
        {QStringLiteral("America/Puerto_Rico"), QStringLiteral("PR")},
        {QStringLiteral("Pacific/Majuro"), QStringLiteral("MH")},
        {QStringLiteral("Pacific/Kwajalein"), QStringLiteral("MH")},
    };
    return states.value(zone);
}

// "Astoria, NY" or "WA" names the state again; the place alone is enough.
QString placeWithoutState(const QString &context)
{
    // The comma goes with the code: "Astoria, NY" leaves "Astoria", and "WA" alone leaves an empty
    // string. The dots are turned into commas first, because the pattern knows only the comma as a
    // separator.
    static const QRegularExpression trailingState(QStringLiteral("(^|,\\s*)[A-Z]{2}$"));
    // The database joins nested places with a middle dot; the shipped names use commas.
    return QString(context)
        .replace(QStringLiteral(" \u00b7 "), QStringLiteral(", "))
        .remove(trailingState)
        .trimmed();
}

} // namespace

QString stateCodeOf(const DatabaseStation &station)
{
    // The region code is the most exact source, so it is asked first: "US-CA" gives "CA".
    if (station.regionCode.startsWith(QLatin1String("US-")))
        return station.regionCode.mid(3);
    // A territory filed under a country code of its own, such as "PR", needs no region code: the
    // country code serves as the state code.
    if (station.countryCode != QLatin1String("US"))
        return station.countryCode;
    // Only stations filed under "US" without a US region code get this far.
    return stateOfZone(station.timeZone);
}

bool inUsWaters(const DatabaseStation &station)
{
    // These zones show that a station is American without telling its state, so they count only
    // when stateCodeOf finds nothing. A station with no state and a fixed "Etc/" zone is not taken
    // as in US waters.
    static const QSet<QString> usZones = {
        QStringLiteral("America/New_York"),    QStringLiteral("America/Chicago"),
        QStringLiteral("America/Los_Angeles"), QStringLiteral("Pacific/Honolulu"),
        QStringLiteral("Pacific/Midway"),      QStringLiteral("Pacific/Wake"),
        QStringLiteral("Pacific/Guam"),        QStringLiteral("Pacific/Saipan"),
        QStringLiteral("Pacific/Pago_Pago")};
    return !stateCodeOf(station).isEmpty() || usZones.contains(station.timeZone);
}

QString civilTimeZone(const DatabaseStation &station)
{
    // A civil zone is kept even if the table below has another for the state. Only a fixed offset
    // is replaced: "Etc/GMT+6" with state "LA" becomes "America/Chicago".
    if (!station.timeZone.startsWith(QLatin1String("Etc/")))
        return station.timeZone;
    // Built once, on the first call that needs it. Each state gets a single zone, also one that
    // spans two, such as Florida.
    static const QHash<QString, QString> zones = [] {
        QHash<QString, QString> z;
        for (const char *s : {"ME", "NH", "MA", "RI", "CT", "NY", "NJ", "PA", "DE", "MD", "DC",
                              "VA", "NC", "SC", "GA", "FL"})
            z.insert(QLatin1String(s), QStringLiteral("America/New_York"));
        for (const char *s : {"AL", "MS", "LA", "TX"})
            z.insert(QLatin1String(s), QStringLiteral("America/Chicago"));
        for (const char *s : {"CA", "OR", "WA"})
            z.insert(QLatin1String(s), QStringLiteral("America/Los_Angeles"));
        z.insert(QStringLiteral("AK"), QStringLiteral("America/Anchorage"));
        z.insert(QStringLiteral("HI"), QStringLiteral("Pacific/Honolulu"));
        return z;
    }();
    // Without a listed state the fixed offset stays as the result.
    return zones.value(stateCodeOf(station), station.timeZone);
}

QString regionOf(const DatabaseStation &station)
{
    const QString state = stateName(stateCodeOf(station));
    if (!state.isEmpty())
        return state;
    // Only zone and longitude are filled in, so the fallback sees defaults in the record's other
    // fields, an empty name among them.
    HarmonicsRecord record;
    record.timeZone = station.timeZone;
    record.lon = station.longitude;
    return fallbackRegion(record);
}

QString stationName(const DatabaseStation &station, bool severalBins)
{
    const QString state = regionOf(station);
    const QString name = latin1Text(station.name.simplified());
    QString out = name;
    // The place is added or dropped as a whole, unlike in placeOf, which judges each part. Name
    // "Hell Gate" with context "East River, NY" gives "Hell Gate, East River, New York", while a
    // place the name already contains is left out.
    const QString place = latin1Text(placeWithoutState(station.context));
    if (!place.isEmpty() && place.compare(name, Qt::CaseInsensitive) != 0 && place != state &&
        !name.contains(place, Qt::CaseInsensitive))
        out += QStringLiteral(", ") + place;
    out += QStringLiteral(", ") + state;
    if (station.current)
        out += QStringLiteral(" Current");
    // A bin of zero or less gets no suffix, even when the caller says there are several.
    if (severalBins && station.bin() > 0)
        out += QStringLiteral(" (bin %1)").arg(station.bin());
    return out;
}

namespace {

// The region as the names write it: none where the source repeats a code ("AS") or the name.
QString regionAbroad(const DatabaseStation &station)
{
    // One to three capitals, digits or hyphens count as a code, so "AS" is dropped and "Brittany"
    // stays.
    static const QRegularExpression code(QStringLiteral("^[A-Z0-9-]{1,3}$"));
    const QString region = latin1Text(station.region.simplified());
    const QString name = latin1Text(station.name.simplified());
    const QString country = latin1Text(station.country.simplified());
    if (code.match(region).hasMatch() || region.compare(name, Qt::CaseInsensitive) == 0 ||
        region == country)
        return {};
    return region;
}

constexpr int kLongestName = 89; // what the harmonics file's name field holds

} // namespace

QString placeOf(const DatabaseStation &station)
{
    const QString name = latin1Text(station.name.simplified());
    const QString region = regionAbroad(station);
    const QString country = latin1Text(station.country.simplified());
    QStringList kept;
    // Each part is tested by itself, so that "Rade de Brest, Brittany, France" for a station in
    // Brittany, France keeps only "Rade de Brest".
    for (const QString &part : latin1Text(placeWithoutState(station.context)).split(u',')) {
        const QString p = part.trimmed();
        if (!p.isEmpty() && p.compare(region, Qt::CaseInsensitive) != 0 &&
            p.compare(country, Qt::CaseInsensitive) != 0 && !name.contains(p, Qt::CaseInsensitive))
            kept << p;
    }
    return kept.join(QStringLiteral(", "));
}

QString stationNameAbroad(const DatabaseStation &station, const QString &detail)
{
    const QString name = latin1Text(station.name.simplified());
    const QString country = latin1Text(station.country.simplified());
    const QString suffix = station.current ? QStringLiteral(" Current") : QString();
    // The detail is joined as given, so the caller must pass Latin-1 text; what placeOf returns
    // qualifies.
    QStringList parts{name};
    if (!detail.isEmpty())
        parts << detail;
    if (const QString region = regionAbroad(station); !region.isEmpty())
        parts << region;
    // The country goes last because the trimming below removes the entry before it: first the
    // region, then the detail. Name and country stay, whatever their length.
    parts << country;
    // Too long for the file: the region goes first, then what the place lies in.
    while (parts.size() > 2 && (parts.join(QStringLiteral(", ")) + suffix).size() > kLongestName)
        parts.removeAt(parts.size() - 2);
    return parts.join(QStringLiteral(", ")) + suffix;
}

QString licenceName(const QString &licence)
{
    // The keys are lower case because the lookup lowers its argument. An unlisted licence, such as
    // "MIT", comes back with its own spelling.
    static const QHash<QString, QString> names = {
        {QStringLiteral("cc-by-4.0"), QStringLiteral("CC BY 4.0")},
        {QStringLiteral("cc-by-nc-4.0"), QStringLiteral("CC BY-NC 4.0")},
        {QStringLiteral("public domain"), QStringLiteral("Public domain")},
    };
    return names.value(licence.toLower(), licence);
}
