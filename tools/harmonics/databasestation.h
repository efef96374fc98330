#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

// A station as the export script writes it: the database's own units (metres, knots, degrees
// true, minutes) and phases against Greenwich.
struct DatabaseStation
{
    struct Constituent
    {
        QString name;
        double amplitude = 0;
        double phase = 0;
    };

    QString id;       // "noaa/9414290", "noaa/NYH1924@6", "ticon/brest-822-fra-uhslc_fd"
    QString sourceId; // the source's own id: "9414290", "NYH1924@6"
    bool current = false;
    bool reference = true;
    QString name;
    QString context; // the water body or place it lies in, when known
    QString regionCode;
    QString region;  // province, state or region abroad: "British Columbia"
    QString country; // "France"
    QString countryCode;
    QString sourceName; // "TICON-4"
    QString licence;    // "cc-by-4.0", "public domain"
    QString licenceUrl;
    QString attribution;  // the notice the source asks to be shown
    QString chartDatum;   // the datum the source's charts use: "LAT", "CD", "MLLW"
    QString datumsSource; // "observed" or "harmonic": how the database derived the datums
    QString timeZone;
    double latitude = 0;
    double longitude = 0;
    QMap<QString, double> datums; // metres above the station datum
    std::vector<Constituent> constituents;
    double meanFlow = 0;
    std::optional<double> floodDirection;
    std::optional<double> ebbDirection;

    // Subordinates. Tides: high/low time and height, heights a ratio or metres to add.
    // Currents: flood/ebb time and speed ratio, and the two slacks.
    QString referenceId;
    double highTime = 0;
    double lowTime = 0;
    double highHeight = 0;
    double lowHeight = 0;
    bool heightRatio = true;
    std::optional<double> slackBeforeFlood;
    std::optional<double> slackBeforeEbb;

    // Outside the United States, its territories and freely associated states.
    [[nodiscard]] bool abroad() const;

    // NOAA's current id without the bin, and the bin (0 when the id names none).
    [[nodiscard]] QString baseId() const { return sourceId.section(QLatin1Char('@'), 0, 0); }
    [[nodiscard]] int bin() const { return sourceId.section(QLatin1Char('@'), 1, 1).toInt(); }
};

// Reads the export script's JSON lines; throws std::runtime_error on a malformed line.
std::vector<DatabaseStation> readDatabaseExport(const QString &path);
