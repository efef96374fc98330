import QtQuick
import Marlune
import QtQuick.Controls

// A list row a finger can hit, with a normal and a selected background.
ItemDelegate {
    id: row

    property bool selected: highlighted || down
    property bool striped: false

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 76
    padding: 0
    // Tab reaches each row; Enter and a screen reader's press open it.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()

    background: Item {
        Rectangle {
            objectName: "normalBackground"
            anchors.fill: parent
            visible: !row.selected
            color: row.striped ? Theme.stripe : Theme.panel
        }
        Rectangle {
            objectName: "selectedBackground"
            anchors.fill: parent
            visible: row.selected
            color: Theme.highlight
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.divider
        }
    }
}
