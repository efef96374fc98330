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
    }

    Component.onCompleted: ctl.init()
}
