import QtQuick
import QtQuick.Controls
import Marlune

// One station: its kind's picture, its name and its distance from the user.
ListRow {
    id: row

    required property int index
    required property QtObject record

    striped: index % 2 === 1

    contentItem: Item {
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            width: 52; height: 52
            asynchronous: true
            source: row.record && row.record.MenuIcon ? "qrc:/assets/" + row.record.MenuIcon : ""
        }
        Label {
            objectName: "lblDescription"
            anchors { left: imgIcon.right; leftMargin: 20; right: lblDistance.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: row.record ? row.record.StationDescription : ""
            font.pixelSize: 22
            lineHeight: 0.95
            color: "#1d3557"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            id: lblDistance
            objectName: "lblDistance"
            anchors { right: chevron.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            width: 120
            horizontalAlignment: Text.AlignRight
            // 10000 stands for no measured distance.
            text: !row.record || row.record.Distance === 10000 ? "—" : row.record.Distance + " mi"
            font.pixelSize: 22
            font.bold: true
            color: "#836208"
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: 22; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: 40
            color: "#836208"
        }
    }
}
