/*
 * Fills the settings from three layers: build defaults, then environment variables, then
 * command-line options, each overriding the one before. One table of options drives the help text,
 * the parser and both reading passes. Help and version requests can be answered earlier, by
 * answerInformationRequest(), before an application object exists.
 */
#include "Settings.h"

#include "BuildSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

namespace {

struct Option
{
    // A pointer to member, so one loop can write each setting through s.*field without naming it.
    QString Settings::*field;
    const char *name;
    const char *environment;
    const char *description;
    const char *buildDefault;
};

// A new text setting needs only its field in Settings and a row here; the loops below pick it up.
// An empty build default is left out of the help text.
const Option kOptions[] = {
    {&Settings::tideServer, "tide-server", "MARLUNE_TIDE_SERVER",
     "Tide server: \"local\" starts the bundled server, otherwise a host[:port] or URL.",
     MARLUNE_DEFAULT_TIDE_SERVER},
    {&Settings::bannerUrl, "banner-url", "MARLUNE_BANNER_URL",
     "Banner page address (empty: the tide server's /banner).", MARLUNE_DEFAULT_BANNER_URL},
    {&Settings::probeUrl, "probe-url", "MARLUNE_PROBE_URL",
     "Site that the connectivity probe checks with HEAD.", MARLUNE_DEFAULT_PROBE_URL},
    {&Settings::mapTiles, "map-tiles", "MARLUNE_MAP_TILES",
     "Map tile URL template with {z}, {x} and {y}.", MARLUNE_DEFAULT_MAP_TILES},
    {&Settings::mapAttribution, "map-attribution", "MARLUNE_MAP_ATTRIBUTION",
     "Attribution shown with the map tiles.", MARLUNE_DEFAULT_MAP_ATTRIBUTION},
    {&Settings::buoyService, "buoy-service", "MARLUNE_BUOY_SERVICE",
     "NDBC's address, for nearby buoys and their observations.", MARLUNE_DEFAULT_BUOY_SERVICE},
    {&Settings::waterLevelService, "water-level-service", "MARLUNE_WATER_LEVEL_SERVICE",
     "NOAA CO-OPS' data API, for observed water levels.", MARLUNE_DEFAULT_WATER_LEVEL_SERVICE},
    {&Settings::placeService, "place-service", "MARLUNE_PLACE_SERVICE",
     "Place-name service answering as /api/v1/place (empty: the tide server's).",
     MARLUNE_DEFAULT_PLACE_SERVICE},
    {&Settings::storageDir, "storage-dir", "MARLUNE_STORAGE_DIR",
     "Directory for the preferences and the station catalogue.", ""},
    {&Settings::positionSource, "position-source", "MARLUNE_POSITION_SOURCE",
     "Position source: empty (platform default), none, nmea-log:FILE, nmea-serial:DEVICE "
     "or a Qt Positioning plugin name.",
     ""},
    {&Settings::tideServerProgram, "tide-server-program", "MARLUNE_TIDE_SERVER_PROGRAM",
     "Path of the bundled tide server program.", MARLUNE_DEFAULT_TIDE_SERVER_PROGRAM},
    {&Settings::windowSize, "window-size", "MARLUNE_WINDOW_SIZE",
     "Window: auto (full screen on a tablet, else the last size or the whole screen), "
     "full-screen, window, or WIDTHxHEIGHT.",
     MARLUNE_DEFAULT_WINDOW_SIZE},
};

// Qt derives this path from the application's name and organisation, so these must be set before
// the settings are read.
QString defaultStorageDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Marlune: tide tables for boaters."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const Option &o : kOptions) {
        QString help =
            QStringLiteral("%1 [env %2]")
                .arg(QString::fromUtf8(o.description), QString::fromLatin1(o.environment));
        if (*o.buildDefault)
            help += QStringLiteral(" [default %1]").arg(QString::fromUtf8(o.buildDefault));
        // Naming a value makes the parser expect one after the option instead of treating it as a
        // switch.
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(o.name), help, QStringLiteral("value")));
    }
}

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    for (const Option &o : kOptions) {
        // A variable that is set but empty still counts as set: an empty MARLUNE_BANNER_URL
        // replaces a build default with the empty address.
        s.*o.field = qEnvironmentVariableIsSet(o.environment) ? qEnvironmentVariable(o.environment)
                                                              : QString::fromUtf8(o.buildDefault);
    }
    if (s.storageDir.isEmpty())
        s.storageDir = defaultStorageDir();
    return s;
}

void Settings::answerInformationRequest(int argc, char *argv[])
{
    // The arguments are decoded by hand because no application object exists yet to supply them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    describeOptions(parser);
    // Options of the GUI application (-platform ...) are unknown here; they do not matter yet.
    (void)parser.parse(arguments);
    // When neither help nor version is asked for, this returns with nothing changed and start-up
    // goes on.
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all")) &&
        !parser.isSet(QStringLiteral("version")))
        return;
    // A core application names the program in the usage line and needs no display.
    QCoreApplication cli(argc, argv);
    // showVersion() and showHelp() both end the process, so version wins when both are given and
    // control does not come back to the caller.
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp();
}

Settings Settings::fromArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // Unlike parse() above, process() ends the program with a message on an unknown option.
    parser.process(arguments);

    Settings s = fromEnvironment();
    // Only options actually given override: with MARLUNE_WINDOW_SIZE=window and --window-size
    // 800x600 the result is 800x600, and without the option it stays "window".
    for (const Option &o : kOptions) {
        if (parser.isSet(QString::fromLatin1(o.name)))
            s.*o.field = parser.value(QString::fromLatin1(o.name));
    }
    // Needed again although fromEnvironment() has filled it in, because an empty --storage-dir
    // value has just overwritten that.
    if (s.storageDir.isEmpty())
        s.storageDir = defaultStorageDir();
    return s;
}

Settings Settings::fromCommandLine(const QCoreApplication &app)
{
    // The list comes from the constructed application, which for a GUI application no longer holds
    // the options Qt handles itself, such as -platform; process() would reject them.
    return fromArguments(app.arguments());
}
