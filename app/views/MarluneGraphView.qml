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
        argument: view.argument
        webViewComponent: webViewComponent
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

    Component {
        id: webViewComponent
        WebEngineView {
            objectName: "wv"
            signal loadComplete()
            signal loadError(int httpStatus)
            signal locationChanged()

            backgroundColor: "#faf5e8"
            onUrlChanged: locationChanged()
            onLoadingChanged: (info) => {
                if (info.status === WebEngineView.LoadSucceededStatus)
                    loadComplete()
                else if (info.status === WebEngineView.LoadFailedStatus)
                    // An HTTP status is positive; a network error's code is negative.
                    loadError(info.errorCode > 0 ? info.errorCode : 0)
            }
            // Links followed inside the page stay in this view.
            onNewWindowRequested: (request) => { url = request.requestedUrl }
        }
    }

    Component.onCompleted: ctl.init()

    Rectangle {
        anchors { fill: parent; margins: 20; bottomMargin: 80 }
        visible: ctl.load.phase === LoadState.Failure
        radius: 16
        color: "#faf5e8"
        border.color: "#a88a3c"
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
