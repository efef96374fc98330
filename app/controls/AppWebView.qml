import QtQuick
import QtWebEngine
import Marlune

// A web view of the app. The navigations that its page starts by itself are
// decided by `links` (the system browser takes them); the app's own loads go ahead.
WebEngineView {
    id: web

    readonly property LinkDiversion links: LinkDiversion {}

    /**
     * A page of our own, shown in place of one that fails to load; none when empty.
     * Loading it again (a reload) tries the page that failed once more.
     */
    property url fallbackUrl
    /** The page that failed while the fallback shows. */
    property url failedUrl
    property bool showingFallback: false

    /** A page finished loading. */
    signal loadSucceeded()
    /** A page failed to load: @p code is its HTTP status, or a negative network error. */
    signal loadFailed(url address, int code)

    backgroundColor: "transparent"
    settings.showScrollBars: false

    onLoadingChanged: info => {
        const own = fallbackUrl.toString() !== "" && info.url === fallbackUrl
        if (info.status === WebEngineView.LoadStartedStatus && own && showingFallback) {
            // Asked to load our page again: the real one may be back.
            showingFallback = false
            url = failedUrl
        } else if (info.status === WebEngineView.LoadSucceededStatus) {
            showingFallback = own
            loadSucceeded()
        } else if (info.status === WebEngineView.LoadFailedStatus && !own) {
            loadFailed(info.url, info.errorCode)
            if (fallbackUrl.toString() !== "") {
                failedUrl = info.url
                url = fallbackUrl
            }
        }
    }
    onNavigationRequested: request => {
        if (links.divert(request.url, request.navigationType, request.isMainFrame))
            request.reject()
    }
    onNewWindowRequested: request => links.divertNewWindow(request.requestedUrl)
    // No menu of back, forward and "open in new window" on a long press.
    onContextMenuRequested: request => request.accepted = true
}
