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
            signal loadError()
            signal locationChanged()

            backgroundColor: Theme.panel
            onUrlChanged: locationChanged()
            onLoadingChanged: (info) => {
                if (info.status === WebEngineView.LoadSucceededStatus)
                    loadComplete()
                else if (info.status === WebEngineView.LoadFailedStatus)
                    loadError()
            }
            // Links followed inside the page stay in this view.
            onNewWindowRequested: (request) => { url = request.requestedUrl }
        }
    }

    Component.onCompleted: ctl.init()

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
        z: 1001
        parent: Marlune.webLayer
    }
}
