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
        // A page that failed is never shown: the words below say what happened.
        visible: ctl.onScreen && ctl.load.phase !== LoadState.Failure
        url: Marlune.displayPrefs.page(ctl.address, Theme.palette)
        backgroundColor: Theme.panel
        onUrlChanged: ctl.setViewPort()
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                ctl.wv_LoadComplete()
            else if (info.status === WebEngineView.LoadFailedStatus)
                // An HTTP status is positive; a network error's code is negative.
                ctl.onWebViewError(info.errorCode > 0 ? info.errorCode : 0)
        }
        // Links followed inside the page stay in this view.
        onNewWindowRequested: (request) => { url = request.requestedUrl }
    }

    Component.onCompleted: ctl.init()

    Rectangle {
        anchors { fill: parent; margins: Theme.margin }
        visible: ctl.load.phase === LoadState.Failure
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
        LoadStatePanel {
            objectName: "loadState"
            state: ctl.load
        }
    }

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
        z: 1001
        parent: Marlune.webLayer
    }
}
