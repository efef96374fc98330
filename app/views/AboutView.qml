import QtQuick
import QtQuick.Controls
import Marlune

// The about page, in a web view of its own placed over this view by the controller.
BaseView {
    id: view

    title: "Info"
    controller: ctl
    navigationContent: Component {
        ActionBarButton {
            objectName: "backBtn"
            text: qsTr("Back")
            iconName: "back.png"
            onClicked: ctl.backBtn_clickHandler()
        }
    }

    function hideWebView() { ctl.hideWebView() }

    AboutViewController {
        id: ctl
        app: Marlune
        webView: wv
    }

    // Above the views, where the controller places it; off the screen once the view is left.
    AppWebView {
        id: wv
        objectName: "aboutWebView"
        parent: ctl.onScreen ? Marlune.webLayer : null
        x: ctl.viewPort.x
        y: ctl.viewPort.y
        width: ctl.viewPort.width
        height: ctl.viewPort.height
        url: Marlune.displayPrefs.page(ctl.address, Theme.palette, Marlune.displayPrefs.units, Marlune.displayPrefs.datum)
        onUrlChanged: ctl.setViewPort()

        Connections {
            target: ctl
            function onReloadRequested() { wv.reload() }
        }
    }

    Component.onCompleted: ctl.init()
}
