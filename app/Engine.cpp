/*
 * Prepares Chromium's flags before the web engine starts, then gives the QML engine its image
 * providers and main page address.
 */
#include "Engine.h"

#include "skins/PaletteImageProvider.h"
#include "skins/TintImageProvider.h"

#include <QQmlEngine>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <unistd.h>

void prepareWebEngine()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Flags already in the environment are kept and none is added twice: with "--disable-gpu" set,
    // a root user ends with "--disable-gpu --no-sandbox".
    const auto add = [&flags](const QByteArray &flag) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    };
    add("--disable-gpu");
    // Chromium refuses to start its sandbox as root; ordinary users keep it.
    if (geteuid() == 0)
        add("--no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QtWebEngineQuick::initialize();
}

void setupEngine(QQmlEngine &engine)
{
    // The engine takes ownership of both providers.
    engine.addImageProvider(QStringLiteral("tint"), new TintImageProvider);
    engine.addImageProvider(QStringLiteral("palette"), new PaletteImageProvider);
}

QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/Marlune/Main.qml"));
}
