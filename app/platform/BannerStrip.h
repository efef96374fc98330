#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

/**
 * The banner strip: one web view along the bottom edge of the app, above every
 * view, for as long as the app runs. The window declares the view; this says what
 * it loads and where it lies. It has no rectangle until its first change of
 * location; from then on it lies along the bottom of the app at every size, and the
 * page's own navigations go to the system browser. A page that fails gives way to our
 * own, never to a blank strip; the next load or reload tries it again.
 */
class BannerStrip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application's banner strip")
    /** The strip's web view, which the window declares. */
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QUrl address READ address NOTIFY addressChanged)
    /** Whether the strip has had its first change of location and so has its place. */
    Q_PROPERTY(bool placed READ placed NOTIFY placedChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    [[nodiscard]] QUrl address() const { return m_address; }
    [[nodiscard]] bool placed() const { return m_placed; }

    /** Loads @p address into the strip: the app's own load, never diverted. */
    void load(const QUrl &address);

    /** Our own page, built into the app: shown when the banner page cannot be. */
    [[nodiscard]] static QUrl ownPage() { return QUrl(QStringLiteral("qrc:/assets/banner.html")); }

    /** The strip in layout units for an app of @p size layout units; empty until placed. */
    [[nodiscard]] Q_INVOKABLE QRectF viewPort(QSizeF size) const;
    /** The strip in device pixels for an app of @p size layout units. */
    [[nodiscard]] static QRectF placement(QSizeF size, double densityClass);

    /** The view's location changed: from now on the strip has its place. */
    Q_INVOKABLE void setViewPort();
    /** The view finished loading a page. */
    Q_INVOKABLE void loaded();
    /** The view starts loading @p address: a reload of our own page tries the real one again. */
    Q_INVOKABLE void started(const QUrl &address);
    /** The page failed (@p code: its HTTP status, or a negative network error): ours instead. */
    Q_INVOKABLE void failed(int code);

signals:
    void viewChanged();
    void addressChanged();
    void placedChanged();
    /** The same address was loaded again. */
    void reloadRequested();
    /** The strip finished loading a page. */
    void loadComplete();

private:
    QPointer<QQuickItem> m_view;
    void setAddress(const QUrl &address);

    QUrl m_address;
    /** The page the app asked for, while our own stands in for it. */
    QUrl m_wanted;
    bool m_ownShown = false;
    bool m_placed = false;
};
