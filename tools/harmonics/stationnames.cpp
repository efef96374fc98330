#include "stationnames.h"

#include "regions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

QString latin1Text(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF) {
            out += c;
        } else if (c == QChar(0x02BB) || c == QChar(0x2018) || c == QChar(0x2019)) {
            out += QLatin1Char('\'');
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
    if (station.regionCode.startsWith(QLatin1String("US-")))
        return station.regionCode.mid(3);
    if (station.countryCode != QLatin1String("US"))
        return station.countryCode;
    return stateOfZone(station.timeZone);
}

bool inUsWaters(const DatabaseStation &station)
{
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
    if (!station.timeZone.startsWith(QLatin1String("Etc/")))
        return station.timeZone;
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
    return zones.value(stateCodeOf(station), station.timeZone);
}

QString regionOf(const DatabaseStation &station)
{
    const QString state = stateName(stateCodeOf(station));
    if (!state.isEmpty())
        return state;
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
    const QString place = latin1Text(placeWithoutState(station.context));
    if (!place.isEmpty() && place.compare(name, Qt::CaseInsensitive) != 0 && place != state &&
        !name.contains(place, Qt::CaseInsensitive))
        out += QStringLiteral(", ") + place;
    out += QStringLiteral(", ") + state;
    if (station.current)
        out += QStringLiteral(" Current");
    if (severalBins && station.bin() > 0)
        out += QStringLiteral(" (bin %1)").arg(station.bin());
    return out;
}
