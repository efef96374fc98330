#pragma once

#include "views/LoadState.h"
#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QUrl>

/**
 * What the tide graph view does: the server's graph page in the page's web view,
 * above the whole view stack just below the action bar, placed again on each
 * window change and each new location, released with the page by the back button.
 */
class MarluneGraphViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    /** The graph page's address. */
    Q_PROPERTY(QString argument MEMBER m_argument NOTIFY argumentChanged)
    /** The page's web view, which shows address at viewPort while onScreen. */
    Q_PROPERTY(QQuickItem *wv READ wv WRITE setWv NOTIFY wvChanged)
    Q_PROPERTY(QUrl address READ address NOTIFY addressChanged)
    Q_PROPERTY(QRectF viewPort READ viewPort NOTIFY viewPortChanged)
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY onScreenChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /** The page, or why it is not there; a page that failed is never shown. */
    Q_PROPERTY(LoadState *load READ load CONSTANT)

public:
    explicit MarluneGraphViewController(QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QQuickItem *wv() const { return m_wv; }
    [[nodiscard]] LoadState *load() const { return m_load; }
    void setWv(QQuickItem *wv);
    [[nodiscard]] QUrl address() const { return m_address; }
    /** Whether the web view is meant to be on the screen. */
    [[nodiscard]] bool onScreen() const { return m_onScreen; }
    /** The web view's rectangle, in the layout units of the window. */
    [[nodiscard]] QRectF viewPort() const;

    /** Start-up, once the view's content exists. */
    Q_INVOKABLE void init();
    /** The device's back key: the web view leaves the screen. */
    Q_INVOKABLE void hideWebView();
    /** The back button: the web view leaves the screen and the view goes. */
    Q_INVOKABLE void backBTN_clickHandler();
    /** The web view's location changed: place it again. */
    Q_INVOKABLE void setViewPort();
    /** The page loaded. */
    Q_INVOKABLE void wv_LoadComplete();
    /** The page failed: @p httpStatus is the server's status, 0 when no answer came. */
    Q_INVOKABLE void onWebViewError(int httpStatus);

signals:
    void argumentChanged();
    void wvChanged();
    void addressChanged();
    void viewPortChanged();
    void onScreenChanged();
    void loadingChanged();

private:
    void setLoading(bool loading);
    void setOnScreen(bool onScreen);
    void retry();
    /** Hands the page the water levels observed at its station, when the app has them. */
    void drawObserved();
    /** Loads the page again where the tide server is now. */
    void reloadWhereServerIs();

    QString m_argument;
    QPointer<QQuickItem> m_wv;
    QUrl m_address;
    LoadState *m_load;
    bool m_loading = false;
    bool m_onScreen = false;
    bool m_started = false;
    /** The page got no answer: it loads again once the server is back. */
    bool m_waitsForServer = false;
    /** A failure with the server there was tried again once since it came back. */
    bool m_triedSinceReady = false;
};
