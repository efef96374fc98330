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
    Accessible.name: record.MenuText

    contentItem: Item {
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: Theme.rowInset; verticalCenter: parent.verticalCenter }
            width: 64; height: 64
            source: Theme.picture("assets/" + row.record.MenuIcon)
        }
        Label {
            id: menuText
            objectName: "menuText"
            anchors { left: imgIcon.right; leftMargin: Theme.rowInset; right: chevron.left; verticalCenter: parent.verticalCenter }
            text: row.record.MenuText
            font.pixelSize: Theme.textLarge
            color: Theme.ink
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: Theme.rowInset; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: Theme.textMenuChevron
            color: Theme.accent
        }
    }
}
