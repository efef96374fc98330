import QtQuick
import QtQuick.Controls

// A list row a finger can hit, with a normal and a selected background.
ItemDelegate {
    id: row

    property bool selected: highlighted || down
    property bool striped: false

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 76
    padding: 0

    background: Item {
        Rectangle {
            objectName: "normalBackground"
            anchors.fill: parent
            visible: !row.selected
            color: row.striped ? "#f3ecd9" : "#faf5e8"
        }
        Rectangle {
            objectName: "selectedBackground"
            anchors.fill: parent
            visible: row.selected
            color: "#e2c56f"
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: "#d8cba5"
        }
    }
}
