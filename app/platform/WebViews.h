#pragma once

#include <QPointer>
#include <QQuickItem>

class LinkDiversion;

/** The app's web views: made from our module's AppWebView, in the app's web layer. */
namespace WebViews {

/**
 * A new web view in @p layer, owned by @p owner (the layer when null), with no
 * rectangle yet, so nothing of it shows. Null when the layer or its engine is gone.
 */
[[nodiscard]] QQuickItem *create(QQuickItem *layer, QObject *owner = nullptr);

/** The diversion of the page's own navigations of a view made by create(). */
[[nodiscard]] LinkDiversion *links(const QQuickItem *view);

/** Loads @p url into @p view as the app's own load; the same address again is a reload. */
void load(QQuickItem *view, const QUrl &url);

/** Places @p view at @p deviceRect, given in device pixels. */
void place(QQuickItem *view, const QRectF &deviceRect, double densityClass);

} // namespace WebViews
