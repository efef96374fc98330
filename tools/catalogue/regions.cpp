#include "regions.h"

#include <QHash>

namespace {

const QHash<QString, QString> &stateNames()
{
    static const QHash<QString, QString> names = {
        {"AL", "Alabama"},
        {"AK", "Alaska"},
        {"AZ", "Arizona"},
        {"AR", "Arkansas"},
        {"CA", "California"},
        {"CO", "Colorado"},
        {"CT", "Connecticut"},
        {"DE", "Delaware"},
        {"DC", "District of Columbia"},
        {"FL", "Florida"},
        {"GA", "Georgia"},
        {"HI", "Hawaii"},
        {"ID", "Idaho"},
        {"IL", "Illinois"},
        {"IN", "Indiana"},
        {"IA", "Iowa"},
        {"KS", "Kansas"},
        {"KY", "Kentucky"},
        {"LA", "Louisiana"},
        {"ME", "Maine"},
        {"MD", "Maryland"},
        {"MA", "Massachusetts"},
        {"MI", "Michigan"},
        {"MN", "Minnesota"},
        {"MS", "Mississippi"},
        {"MO", "Missouri"},
        {"MT", "Montana"},
        {"NE", "Nebraska"},
        {"NV", "Nevada"},
        {"NH", "New Hampshire"},
        {"NJ", "New Jersey"},
        {"NM", "New Mexico"},
        {"NY", "New York"},
        {"NC", "North Carolina"},
        {"ND", "North Dakota"},
        {"OH", "Ohio"},
        {"OK", "Oklahoma"},
        {"OR", "Oregon"},
        {"PA", "Pennsylvania"},
        {"RI", "Rhode Island"},
        {"SC", "South Carolina"},
        {"SD", "South Dakota"},
        {"TN", "Tennessee"},
        {"TX", "Texas"},
        {"UT", "Utah"},
        {"VT", "Vermont"},
        {"VA", "Virginia"},
        {"WA", "Washington"},
        {"WV", "West Virginia"},
        {"WI", "Wisconsin"},
        {"WY", "Wyoming"},
        {"AS", "American Samoa"},
        {"GU", "Guam"},
        {"MP", "Northern Mariana Islands"},
        {"PR", "Puerto Rico"},
        {"VI", "Virgin Islands"},
        {"UM", "U.S. Minor Outlying Islands"},
        {"FM", "Federated States of Micronesia"},
        {"MH", "Marshall Islands"},
        {"PW", "Palau"},
    };
    return names;
}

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
    return stateNames().value(code.trimmed().toUpper());
}

QString fallbackRegion(const HarmonicsRecord &record)
{
    const QString country = countryNames().value(record.country);
    if (!country.isEmpty())
        return country;
    // US possessions in the Pacific without a state of their own: Johnston, Midway, Howland...
    if (record.timeZone.startsWith(QLatin1String("Pacific/")))
        return stateName(QStringLiteral("UM"));
    // Anything else is offshore; name the ocean by its side of the Americas.
    const bool atlantic = record.lon > -100.0 && record.lon < 20.0;
    return atlantic ? QStringLiteral("Atlantic Ocean") : QStringLiteral("Pacific Ocean");
}
