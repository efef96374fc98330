#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

/**
 * Keeps a web view of the app on the pages the app gives it: a navigation that the
 * page starts by itself (a tapped link, a form, a script changing the location, a
 * new window) is cancelled and its address handed to the system browser. Loads the
 * app asks for (a typed address, a reload) and the redirects they follow go ahead.
 */
class LinkDiversion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using QObject::QObject;

    /** Whether navigations are diverted yet; until then they all go ahead. */
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    /**
     * Whether a navigation of @p navigationType (QWebEngineNavigationRequest's) was
     * started by the page rather than by the app. A frame inside the page loading its
     * own document counts as the page's doing only when the user followed a link.
     */
    [[nodiscard]] static bool pageStarted(int navigationType, bool mainFrame);

    /** A navigation request; true when the view must cancel it. */
    Q_INVOKABLE bool divert(const QUrl &url, int navigationType, bool mainFrame);
    /** A request for a new window, which the app never opens itself. */
    Q_INVOKABLE void divertNewWindow(const QUrl &url);

signals:
    void activeChanged();

private:
    bool m_active = true;
};
