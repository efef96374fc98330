#pragma once

#include <QImage>
#include <QQuickItem>
#include <QStringList>

/**
 * What can be checked on a screen without eyes. Each check walks the visible items
 * under @p roots and returns one line per fault, naming the item and its geometry.
 */
namespace ScreenChecks {

/** Texts that are wider than their box and do not elide, or that their box or the window cuts. */
[[nodiscard]] QStringList cutTexts(const QList<QQuickItem *> &roots,
                                   const QStringList &elidingNames);

/** Pairs of controls whose visible parts overlap. */
[[nodiscard]] QStringList overlappingControls(const QList<QQuickItem *> &roots);

/** Controls that a finger cannot hit: less than @p minimum units wide or high. */
[[nodiscard]] QStringList smallTargets(const QList<QQuickItem *> &roots, double minimum);

/** Texts and controls below @p bottom (scene units) that no scrolling can bring up. */
[[nodiscard]] QStringList outOfReach(const QList<QQuickItem *> &roots, double bottom);

/**
 * Pictures not loaded at @p ratio device pixels per unit: images with fewer pixels than
 * they cover on the screen, border images whose borders leave no face or whose pixels fall
 * short of the ratio. Needs a rendered frame (the basic render loop) for the images' textures.
 */
[[nodiscard]] QStringList coarsePictures(const QList<QQuickItem *> &roots, double ratio);

/** Controls and texts without an accessible name, or without a role a screen reader can tell. */
[[nodiscard]] QStringList unnamed(const QList<QQuickItem *> &roots);

/**
 * Pixels of @p screen brighter than @p maxLuma (Rec. 709 luma of the 8-bit sRGB values):
 * one line with how many, and the brightest, its place and colour; none when all are dim.
 */
[[nodiscard]] QStringList brightPixels(const QImage &screen, int maxLuma);

/**
 * The tide graph page in @p webView, measured by its browser: it fills the view, every
 * label is at least 15 CSS pixels and inside the view, and no label crosses an axis.
 */
[[nodiscard]] QStringList graphPageFaults(QQuickItem *webView);

} // namespace ScreenChecks
