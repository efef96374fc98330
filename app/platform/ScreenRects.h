#pragma once

#include <QRectF>
#include <QSizeF>

/**
 * Where web views lie on the screen. Every rectangle is in device pixels: layout
 * units times s, where s is the density class (160 x the device pixel ratio) over
 * 160. A rectangle is divided by the device pixel ratio before it is applied.
 */
namespace ScreenRects {

/** s for a density class in dpi (160, 240, 320, ...). */
[[nodiscard]] constexpr double scale(double densityClass)
{
    return densityClass / 160.0;
}

/** The density class of the primary screen: 160 times its device pixel ratio. */
[[nodiscard]] double primaryDensityClass();

/** The banner strip: 60 layout units along the bottom, full width. @p app in layout units. */
[[nodiscard]] inline QRectF banner(QSizeF app, double densityClass)
{
    const double s = scale(densityClass);
    return {0, app.height() * s - 60 * s, app.width() * s, 60 * s};
}

/** Just below the action bar to the bottom edge, full width. @p screen in device pixels. */
[[nodiscard]] inline QRectF belowActionBar(QSizeF screen, double actionBarHeight,
                                           double densityClass)
{
    const double top = actionBarHeight * scale(densityClass);
    return {0, top, screen.width(), screen.height() - top};
}

/**
 * Below the action bar, leaving 60 device pixels at the bottom (unscaled, as the
 * about page has always done). @p screen in device pixels.
 */
[[nodiscard]] inline QRectF belowActionBarAboveStrip(QSizeF screen, double actionBarHeight,
                                                     double densityClass)
{
    const double top = actionBarHeight * scale(densityClass);
    return {0, top, screen.width(), screen.height() - top - 60};
}

/** @p deviceRect in the layout units that items are placed in. */
[[nodiscard]] inline QRectF toLayout(const QRectF &deviceRect, double devicePixelRatio)
{
    return {deviceRect.x() / devicePixelRatio, deviceRect.y() / devicePixelRatio,
            deviceRect.width() / devicePixelRatio, deviceRect.height() / devicePixelRatio};
}

} // namespace ScreenRects
