#pragma once

#include "LoadState.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>

/**
 * What the tide graph view does: the server's graph page in a web view of its own,
 * above the whole view stack just below the action bar, placed again on each
 * window change and each new location, released by the back button.
 */
class MarluneGraphViewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /** The graph page's address. */
    Q_PROPERTY(QString argument MEMBER m_argument NOTIFY argumentChanged)
    /**
     * Makes the web view; it offers the signals loadComplete(), loadError(int httpStatus)
     * (0 when no answer came) and locationChanged().
     */
    Q_PROPERTY(
        QQmlComponent *webViewComponent MEMBER m_webViewComponent NOTIFY webViewComponentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QQuickItem *wv READ wv NOTIFY wvChanged)
    /** The page, or why it is not there; a failed page is never shown. */
    Q_PROPERTY(LoadState *load READ load CONSTANT)

public:
    explicit MarluneGraphViewController(QObject *parent = nullptr);
    ~MarluneGraphViewController() override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QQuickItem *wv() const { return m_wv; }
    [[nodiscard]] LoadState *load() const { return m_load; }
    [[nodiscard]] QString path() const { return m_path; }
    /** Whether the web view is meant to be on the screen. */
    [[nodiscard]] bool onScreen() const { return m_onScreen; }

    /** Start-up, once the view's content exists. */
    Q_INVOKABLE void init();
    void showGraph();
    void loadURL(const QString &address);
    /** The device's back key: the web view leaves the screen. */
    Q_INVOKABLE void hideWebView();
    /** The back button: pop, then release the web view. */
    Q_INVOKABLE void backBTN_clickHandler();

    /** The web view's rectangle, in the layout units of the window. */
    [[nodiscard]] QRectF viewPort() const;

public slots:
    void setViewPort();
    void wv_LoadComplete();
    void onWebViewError(int httpStatus);
    void stageChange();

signals:
    void argumentChanged();
    void webViewComponentChanged();
    void loadingChanged();
    void wvChanged();

private:
    void makeWebView();
    void putBackOnScreen();
    void retry();
    void setLoading(bool loading);

    QString m_argument;
    QString m_path;
    QQmlComponent *m_webViewComponent = nullptr;
    QPointer<QQuickItem> m_wv;
    LoadState *m_load;
    bool m_loading = false;
    bool m_onScreen = false;
    bool m_started = false;
};
