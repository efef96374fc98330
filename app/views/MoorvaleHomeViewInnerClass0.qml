import QtQuick
import QtQuick.Controls
import Marlune

// One home menu entry: its icon and its label.
ListRow {
    id: row

    required property int index
    required property QtObject record

    implicitHeight: 96
    striped: index % 2 === 1

    contentItem: Item {
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            width: 64; height: 64
            source: "qrc:/assets/" + row.record.MenuIcon
        }
        Label {
            id: menuText
            objectName: "menuText"
            anchors { left: imgIcon.right; leftMargin: 24; right: chevron.left; verticalCenter: parent.verticalCenter }
            text: row.record.MenuText
            font.pixelSize: 28
            color: "#1d3557"
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: 44
            color: "#836208"
        }
    }
}
