#pragma once

#include <QString>
#include <optional>
#include <vector>

// One constituent of a reference station: index into the constituent table, amplitude in the
// station's units, phase (kappa prime) in degrees against the station's meridian.
struct Term
{
    int constituent = 0;
    double amplitude = 0;
    double epoch = 0;
};

// A station as the harmonics file stores it, in neutral form: read from the old file, built
// from the database, and written to the new file.
struct StationRecord
{
    QString name;
    bool reference = true;
    int referenceRecord = -1; // index of the reference station in the same list
    QString units;            // "feet", "meters", "knots" or "knots^2"
    double latitude = 0;
    double longitude = 0;
    QString timeZone; // IANA name without the leading ':'
    QString country;
    QString stationId;
    QString source;
    QString licence = QStringLiteral("Public Domain"); // the licence of the station's data
    QString attribution; // the notice the source asks to be shown with the data
    QString remarks;     // lines the station's facts show: how its datums were made, its quality
    QString extraFields; // "Key:value" lines; the catalogue reads "State:"

    // Reference stations
    QString datum;
    double datumOffset = 0;
    int meridianMinutes = 0; // east of UTC; the phases are against this meridian
    std::vector<Term> terms;

    // Subordinate stations: times in minutes, heights in the station's units
    int highTimeMinutes = 0;
    int lowTimeMinutes = 0;
    double highAdd = 0;
    double lowAdd = 0;
    double highMultiply = 0; // 0: not given
    double lowMultiply = 0;
    std::optional<int> floodBeginsMinutes;
    std::optional<int> ebbBeginsMinutes;

    // Currents: degrees true
    std::optional<double> floodDirection;
    std::optional<double> ebbDirection;

    [[nodiscard]] bool isCurrent() const { return units.startsWith(QLatin1String("knots")); }
};

// The astronomical tables of a harmonics file: one row per constituent, one column per year.
struct ConstituentTable
{
    int firstYear = 0;
    int years = 0;
    std::vector<QString> names;
    std::vector<double> speeds;                   // degrees per hour
    std::vector<std::vector<float>> equilibriums; // V0+u, degrees
    std::vector<std::vector<float>> nodeFactors;

    [[nodiscard]] int indexOf(const QString &name) const;
};

struct HarmonicsData
{
    ConstituentTable constituents;
    std::vector<StationRecord> stations;
};
