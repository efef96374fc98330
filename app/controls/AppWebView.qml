import QtQuick
import QtWebEngine
import Marlune

// A web view of the app. The navigations that its page starts by itself are
// decided by `links` (the system browser takes them); the app's own loads go ahead.
WebEngineView {
    id: web

    readonly property LinkDiversion links: LinkDiversion {}

    /** A page finished loading; failures show whatever the view shows for them. */
    signal loadSucceeded()

    backgroundColor: "transparent"
    settings.showScrollBars: false

    onLoadingChanged: info => {
        if (info.status === WebEngineView.LoadSucceededStatus)
            loadSucceeded()
    }
    onNavigationRequested: request => {
        if (links.divert(request.url, request.navigationType, request.isMainFrame))
            request.reject()
    }
    onNewWindowRequested: request => links.divertNewWindow(request.requestedUrl)
    // No menu of back, forward and "open in new window" on a long press.
    onContextMenuRequested: request => request.accepted = true
}
