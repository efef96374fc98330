#include "regions.h"

#include "comps/UsRegions.h"

#include <QHash>

namespace {

// Country names as the harmonics file abbreviates them.
const QHash<QString, QString> &countryNames()
{
    static const QHash<QString, QString> names = {
        {"RMI", "Marshall Islands"},
        {"FSM", "Federated States of Micronesia"},
        {"PLW", "Palau"},
    };
    return names;
}

} // namespace

QString stateName(const QString &code)
{
    return usStateNames().value(code.trimmed().toUpper());
}

bool isAbroad(const HarmonicsRecord &record)
{
    return !record.country.isEmpty() && record.country != QLatin1String("USA") &&
           !countryNames().contains(record.country);
}

QString fallbackRegion(const HarmonicsRecord &record)
{
    const QString country = countryNames().value(record.country);
    if (!country.isEmpty())
        return country;
    // A station abroad is listed under its country, which the harmonics file names in full.
    if (isAbroad(record))
        return record.country;
    // US possessions in the Pacific without a state of their own: Johnston, Midway, Howland...
    if (record.timeZone.startsWith(QLatin1String("Pacific/")))
        return stateName(QStringLiteral("UM"));
    // Anything else is offshore; name the ocean by its side of the Americas.
    const bool atlantic = record.lon > -100.0 && record.lon < 20.0;
    return QLatin1String(usOffshoreRegions[atlantic ? 0 : 1]);
}
