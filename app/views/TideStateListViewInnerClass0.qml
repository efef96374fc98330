import QtQuick
import QtQuick.Controls
import Marlune

// One state of the catalogue.
ListRow {
    id: row

    required property int index
    required property QtObject record

    striped: index % 2 === 1

    contentItem: Item {
        Label {
            objectName: "lblState"
            anchors { left: parent.left; leftMargin: 28; right: chevron.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: row.record ? row.record.State : ""
            font.pixelSize: 26
            color: "#1d3557"
            elide: Text.ElideRight
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: 40
            color: "#836208"
        }
    }
}
