/*
 * Decides for each navigation of a web view whether it goes ahead or opens in the system browser.
 * divert() asks pageStarted() who began it, and its result tells the view to cancel; while
 * inactive, neither divert method opens anything.
 */
#include "platform/LinkDiversion.h"

#include "platform/SystemBrowser.h"

#include <QWebEngineNavigationRequest>

void LinkDiversion::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

bool LinkDiversion::pageStarted(int navigationType, bool mainFrame)
{
    switch (QWebEngineNavigationRequest::NavigationType(navigationType)) {
    case QWebEngineNavigationRequest::TypedNavigation:
    case QWebEngineNavigationRequest::ReloadNavigation:
    case QWebEngineNavigationRequest::RedirectNavigation:
        return false;
    case QWebEngineNavigationRequest::LinkClickedNavigation:
    case QWebEngineNavigationRequest::FormSubmittedNavigation:
        return true;
    // A script's change of location arrives as OtherNavigation, and so can a frame loading its own
    // document; mainFrame tells them apart.
    case QWebEngineNavigationRequest::BackForwardNavigation:
    case QWebEngineNavigationRequest::OtherNavigation:
        return mainFrame;
    }
    return mainFrame;
}

bool LinkDiversion::divert(const QUrl &url, int navigationType, bool mainFrame)
{
    if (!m_active || !pageStarted(navigationType, mainFrame))
        return false;
    SystemBrowser::open(url);
    return true;
}

void LinkDiversion::divertNewWindow(const QUrl &url)
{
    if (m_active)
        SystemBrowser::open(url);
}
