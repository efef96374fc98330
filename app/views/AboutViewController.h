#pragma once

#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

/**
 * What the about view does: it fills the shipped about page with the width the page
 * has and the app's version, writes it beside a copy of the background picture in
 * the storage directory, and shows it in its own web view under the action bar.
 */
class AboutViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT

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
    /** Builds the storage copy of the page and loads it, making the web view if need be. */
    void getAboutHTML();
    /** The pressed back button: pop the view, then release the web view. */
    Q_INVOKABLE void backBtn_clickHandler();
    /** The back key: take the web view off the screen; the stack then goes back. */
    Q_INVOKABLE void hideWebView();

    /** The view's web view; null before init() and after the back button. */
    [[nodiscard]] QQuickItem *webView() const { return wv; }

public slots:
    /** Places the web view below the action bar, leaving the banner strip's band. */
    void setViewPort();

private:
    void stageChange();
    [[nodiscard]] QQuickItem *layer() const;

    QPointer<QQuickItem> wv;
    // A turn changes width and height one after the other: one rebuild for both.
    QTimer m_turn;
};
