/*
 * Starts the application: identity and settings first, then the services and the Marlune object,
 * and last the QML window and the event loop.
 */
#include "AppServices.h"
#include "BuildSettings.h"
#include "Engine.h"
#include "Marlune.h"
#include "Settings.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(MarlunePlugin)

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Marlune"));
    QCoreApplication::setOrganizationName(QStringLiteral("Marlune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARLUNE_VERSION));
    Settings::answerInformationRequest(argc, argv);

    prepareWebEngine();
    QGuiApplication app(argc, argv);
    // Ties the windows to the launcher entry and its icon (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(MARLUNE_DESKTOP_ID));

    const Settings settings = Settings::fromCommandLine(app);
    AppServices services(settings);
    Marlune marlune(settings, services);

    // The engine is declared last and so destroyed first, while the settings, services and Marlune
    // object above still exist.
    QQmlApplicationEngine engine;
    setupEngine(engine);
    engine.load(mainQmlUrl());
    // load() returns nothing, so a main document that failed shows only as a missing root object.
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
