import QtQuick
import QtQuick.Controls
import QtWebEngine
import Marlune

// The server's tide graph page, in a web view above the stack below the action bar.
BaseView {
    id: view

    title: qsTr("Tide Graph")
    controller: ctl

    MarluneGraphViewController {
        id: ctl
        app: Marlune
        argument: view.argument
        wv: wv
    }

    function hideWebView() { ctl.hideWebView() }

    navigationContent: Component {
        ActionBarButton {
            objectName: "backBtn"
            text: qsTr("Back")
            iconName: "back.png"
            onClicked: ctl.backBTN_clickHandler()
        }
    }

    // Above the views and the action bar, where the controller places it; it goes with the view.
    WebEngineView {
        id: wv
        objectName: "wv"
        parent: Marlune.webLayer
        x: ctl.viewPort.x
        y: ctl.viewPort.y
        width: ctl.viewPort.width
        height: ctl.viewPort.height
        visible: ctl.onScreen
        url: ctl.address
        backgroundColor: Theme.panel
        onUrlChanged: ctl.setViewPort()
        // The page is only looked at: the keyboard stays with the view, or the page
        // would swallow Escape.
        activeFocusOnPress: false
        onActiveFocusChanged: if (activeFocus) view.forceActiveFocus()
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                ctl.wv_LoadComplete()
            else if (info.status === WebEngineView.LoadFailedStatus)
                ctl.onWebViewError()
        }
        // Links followed inside the page stay in this view.
        onNewWindowRequested: (request) => { url = request.requestedUrl }
    }

    Component.onCompleted: ctl.init()

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
        z: 1001
        parent: Marlune.webLayer
    }
}
