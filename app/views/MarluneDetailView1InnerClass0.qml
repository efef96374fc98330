import QtQuick
import QtQuick.Controls
import Marlune

// One event: its icon, its day and time, and its value or kind.
ListRow {
    id: row

    required property int index
    required property QtObject record

    striped: index % 2 === 1

    contentItem: Item {
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            width: 48; height: 48
            source: "qrc:/assets/" + (row.record?.MenuIcon ?? "blank.png")
        }
        Label {
            id: lblObservation
            objectName: "lblObservation"
            anchors { left: imgIcon.right; leftMargin: 24; verticalCenter: parent.verticalCenter }
            width: 300
            text: row.record ? row.record.date + "   " + row.record.time : ""
            font.pixelSize: 24
            font.bold: true
            color: "#1d3557"
        }
        Label {
            objectName: "lblPrediction"
            anchors { left: lblObservation.right; leftMargin: 16; right: parent.right; rightMargin: 24
                      verticalCenter: parent.verticalCenter }
            text: !row.record ? "" : [row.record.MenuString, row.record.pred].filter(t => t !== "").join("   ")
            font.pixelSize: 24
            color: "#1d3557"
            elide: Text.ElideRight
        }
    }
}
