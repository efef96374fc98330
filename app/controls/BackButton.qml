import QtQuick
import Marlune

ActionBarButton {
    objectName: "backBtn"
    text: qsTr("Back")
    iconName: "back.png"
    onClicked: Marlune.pop()
}
