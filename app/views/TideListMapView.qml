import QtQuick
import QtWebChannel
import QtWebEngine
import Marlune

// The stations of the station list on a map. The page draws what the controller's
// map holds; the web view lies between the action bar and the banner strip.
BaseView {
    id: view

    title: "Tide Map"
    controller: ctl
    navigationContent: Component { BackButton {} }

    TideListMapViewController {
        id: ctl
        app: Marlune
        argument: view.argument
    }

    onActivated: ctl.activate()

    function hideWebView() { myMap.visible = false }

    WebChannel {
        id: channel
        Component.onCompleted: registerObjects({ "map": ctl.myMap, "graphics": ctl.myMap.myGraphicsLayer })
    }

    WebEngineView {
        id: myMap
        objectName: "myMap"
        anchors.fill: parent
        // Shown once the map has loaded, so the initial extent never flashes before centring.
        opacity: ctl.myMap.visible ? 1 : 0
        webChannel: channel
        backgroundColor: Theme.sea
        url: "qrc:/map/map.html"

        // Links of the page (the attribution's) open in the system browser.
        onNavigationRequested: function (request) {
            if (request.url.toString().startsWith("qrc:"))
                return
            request.action = WebEngineNavigationRequest.IgnoreRequest
            if (/^(https?|mailto):/.test(request.url.toString()))
                Qt.openUrlExternally(request.url)
        }
        onNewWindowRequested: function (request) {
            if (/^(https?|mailto):/.test(request.requestedUrl.toString()))
                Qt.openUrlExternally(request.requestedUrl)
        }
    }
}
