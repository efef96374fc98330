#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

/**
 * The banner strip: one web view along the bottom edge of the app, above every
 * view, for as long as the app runs. It has no rectangle until its first change of
 * location; from then on it is placed again at every change of location and of the
 * app's size, and the page's own navigations go to the system browser.
 */
class BannerStrip : public QObject
{
    Q_OBJECT

public:
    /** Makes the strip's web view in @p layer; the view belongs to the layer. */
    explicit BannerStrip(QQuickItem *layer, QObject *parent = nullptr);

    /** The strip's web view; null if the layer was gone. */
    [[nodiscard]] QQuickItem *view() const { return m_view; }

    /** Loads @p address into the strip: the app's own load, never diverted. */
    void load(const QUrl &address);

    /** Our own page, built into the app: shown when the banner page cannot be. */
    [[nodiscard]] static QUrl ownPage() { return QUrl(QStringLiteral("qrc:/assets/banner.html")); }

    /** The strip in device pixels for an app of @p size layout units. */
    [[nodiscard]] static QRectF placement(QSizeF size, double densityClass);

public slots:
    /** Places the strip for the app's current size and the screen's density. */
    void setViewPort();
    void onLoadFailed(const QUrl &address, int code);

signals:
    /** The strip finished loading a page. */
    void loadComplete();

private:
    QPointer<QQuickItem> m_layer;
    QPointer<QQuickItem> m_view;
};
