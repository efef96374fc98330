#pragma once

#include <QUrl>

class QQmlEngine;

/** Chromium flags for the web views; call before the application object exists. */
void prepareWebEngine();

/** Installs what the app's QML needs on @p engine (image providers). */
void setupEngine(QQmlEngine &engine);

/** The app's main window. */
[[nodiscard]] QUrl mainQmlUrl();
