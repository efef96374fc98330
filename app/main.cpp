#include "AppServices.h"
#include "BuildSettings.h"
#include "Engine.h"
#include "Marlune.h"
#include "Settings.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <string_view>

Q_IMPORT_QML_PLUGIN(MarlunePlugin)

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Marlune"));
    QCoreApplication::setOrganizationName(QStringLiteral("Marlune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARLUNE_VERSION));
}

/** --help and --version only print, so they must answer where there is no display. */
bool onlyPrints(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all" ||
            arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeApplication();
        (void)Settings::fromCommandLine(app); // prints and exits
    }

    prepareWebEngine();
    QGuiApplication app(argc, argv);
    describeApplication();
    // Ties the windows to the launcher entry and its icon (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(MARLUNE_DESKTOP_ID));

    const Settings settings = Settings::fromCommandLine(app);
    AppServices services(settings);
    Marlune marlune(settings, services);

    QQmlApplicationEngine engine;
    setupEngine(engine);
    engine.load(mainQmlUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
