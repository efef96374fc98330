import QtQuick
import QtQuick.Controls
import Marlune

// One state of the catalogue.
ListRow {
    id: row

    required property int index
    required property QtObject record

    striped: index % 2 === 1
    Accessible.name: record ? record.State : ""

    contentItem: Item {
        Label {
            objectName: "lblState"
            anchors { left: parent.left; leftMargin: 28; right: chevron.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: row.record ? row.record.State : ""
            font.pixelSize: Theme.textHeading
            color: Theme.ink
            elide: Text.ElideRight
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: Theme.rowInset; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: Theme.textChevron
            color: Theme.accent
        }
    }
}
