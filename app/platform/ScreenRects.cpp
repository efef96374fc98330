/*
 * Derives the density class from Qt's primary screen; a ratio of 1.5 gives 240.
 */
#include "platform/ScreenRects.h"

#include <QGuiApplication>
#include <QScreen>

double ScreenRects::primaryDensityClass()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return 160.0 * (screen ? screen->devicePixelRatio() : 1.0);
}
