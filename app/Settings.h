#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

/**
 * The app's settings. Each has a build default (a CMake cache variable), which the
 * environment (MARLUNE_*) and then the command line override.
 */
struct Settings
{
    /** "local" starts the bundled tide server; anything else is a host[:port] or URL used as is. */
    QString tideServer;
    /** Banner page address; empty means the tide server's /banner. */
    QString bannerUrl;
    /** Site that the connectivity probe sends its HEAD request to. */
    QString probeUrl;
    /** Map tile URL template with {z}, {x} and {y}. */
    QString mapTiles;
    /** Attribution shown under the map tiles. */
    QString mapAttribution;
    /** NDBC's address: its station search feed and latest-observation files. */
    QString buoyService;
    /** NOAA CO-OPS' data API, for observed water levels. */
    QString waterLevelService;
    /** A place-name service that answers as /api/v1/place; empty means the tide server's. */
    QString placeService;
    /** Writable storage directory for prefs.db and the catalogue's working copy. */
    QString storageDir;
    /**
     * Geolocation source: empty for the platform default, "none" for no sensor,
     * "nmea-log:FILE" to replay an NMEA log, "nmea-serial:DEVICE" for a GPS receiver,
     * or the name of a Qt Positioning plugin.
     */
    QString positionSource;
    /** Path of the bundled tide server executable. */
    QString tideServerProgram;
    /**
     * The window: empty or "auto" (full screen on a tablet, else the size left last time,
     * else the screen's available area), "full-screen", "window", or "WIDTHxHEIGHT".
     */
    QString windowSize;

    /** Build defaults with the environment applied. */
    [[nodiscard]] static Settings fromEnvironment();

    /**
     * Build defaults, environment, then the command line of @p app. Prints the help
     * text and exits for --help, as QCommandLineParser does.
     */
    [[nodiscard]] static Settings fromCommandLine(const QCoreApplication &app);

    /**
     * Answers --help, --help-all and --version on standard output and exits; returns
     * when the command line asks for none of them. Needs no display, so it runs before
     * the GUI application exists.
     */
    static void answerInformationRequest(int argc, char *argv[]);

    /** Same as fromCommandLine() but over an explicit argument list (tests). */
    [[nodiscard]] static Settings fromArguments(const QStringList &arguments);
};
