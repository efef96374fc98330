#pragma once

#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QUrl>

/**
 * What the about view does: it fills the shipped about page with the width the page
 * has and the app's version, writes it beside a copy of the background picture in
 * the storage directory, and shows it in the page's web view under the action bar.
 */
class AboutViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    /** The page's web view, which shows address at viewPort while onScreen. */
    Q_PROPERTY(QQuickItem *webView READ webView WRITE setWebView NOTIFY webViewChanged)
    Q_PROPERTY(QUrl address READ address NOTIFY addressChanged)
    Q_PROPERTY(QRectF viewPort READ viewPort NOTIFY viewPortChanged)
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY onScreenChanged)

public:
    explicit AboutViewController(QObject *parent = nullptr);

    /**
     * The text of @p fileName (a native path or a file address) from byte @p start,
     * at most @p end - @p start bytes, decoded as UTF-8; empty when it cannot be read.
     */
    [[nodiscard]] static QString readHTML(const QString &fileName, qint64 start = 0,
                                          qint64 end = 2147483647);

    /** @p page with its first "!width!" and then its first "%@" replaced. */
    [[nodiscard]] static QString fillPlaceholders(QString page, double width,
                                                  const QString &version);

    /** The filled page in the storage directory. */
    [[nodiscard]] QString pagePath() const;

    /** When the view is complete: the page, then the subscription to turns. */
    Q_INVOKABLE void init();
    /** Builds the storage copy of the page and loads it (again). */
    void getAboutHTML();
    /** The pressed back button: pop the view and take the web view off the screen. */
    Q_INVOKABLE void backBtn_clickHandler();
    /** The back key: take the web view off the screen; the stack then goes back. */
    Q_INVOKABLE void hideWebView();
    /** The web view's location changed: place it below the action bar, above the strip. */
    Q_INVOKABLE void setViewPort();

    /** The view's web view; it goes with the view. */
    [[nodiscard]] QQuickItem *webView() const { return wv; }
    void setWebView(QQuickItem *view);
    [[nodiscard]] QUrl address() const { return m_address; }
    /** Empty until the web view's first change of location. */
    [[nodiscard]] QRectF viewPort() const;
    [[nodiscard]] bool onScreen() const { return m_onScreen; }

signals:
    void webViewChanged();
    void addressChanged();
    void viewPortChanged();
    void onScreenChanged();
    /** The page was rebuilt at the same address: load it again. */
    void reloadRequested();

private:
    void stageChange();
    [[nodiscard]] QQuickItem *layer() const;

    QPointer<QQuickItem> wv;
    QUrl m_address;
    bool m_placed = false;
    bool m_onScreen = true;
    // A turn changes width and height one after the other: one rebuild for both.
    QTimer m_turn;
};
