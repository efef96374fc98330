import QtQuick
import QtWebEngine
import Marlune

// A web view of the app. The navigations that its page starts by itself are
// decided by `links` (the system browser takes them); the app's own loads go ahead.
WebEngineView {
    id: web

    readonly property LinkDiversion links: LinkDiversion {}

    /** A page starts loading. */
    signal loadStarted(url address)
    /** A page finished loading. */
    signal loadSucceeded()
    /** A page failed to load: @p code is its HTTP status, or a negative network error. */
    signal loadFailed(int code)

    backgroundColor: "transparent"
    settings.showScrollBars: false

    onLoadingChanged: info => {
        if (info.status === WebEngineView.LoadStartedStatus)
            loadStarted(info.url)
        else if (info.status === WebEngineView.LoadSucceededStatus)
            loadSucceeded()
        else if (info.status === WebEngineView.LoadFailedStatus)
            loadFailed(info.errorCode)
    }
    onNavigationRequested: request => {
        if (links.divert(request.url, request.navigationType, request.isMainFrame))
            request.reject()
    }
    onNewWindowRequested: request => links.divertNewWindow(request.requestedUrl)
    // No menu of back, forward and "open in new window" on a long press.
    onContextMenuRequested: request => request.accepted = true
}
