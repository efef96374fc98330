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
            anchors { left: parent.left; leftMargin: Theme.rowInset; verticalCenter: parent.verticalCenter }
            width: 48; height: 48
            source: "qrc:/assets/" + (row.record?.MenuIcon ?? "blank.png")
        }
        Label {
            id: lblObservation
            objectName: "lblObservation"
            anchors { left: imgIcon.right; leftMargin: Theme.rowInset; verticalCenter: parent.verticalCenter }
            width: 300
            text: row.record ? row.record.date + "   " + row.record.time : ""
            font.pixelSize: Theme.textRow
            font.bold: true
            color: Theme.ink
        }
        Label {
            objectName: "lblPrediction"
            anchors { left: lblObservation.right; leftMargin: 16; right: parent.right; rightMargin: Theme.rowInset
                      verticalCenter: parent.verticalCenter }
            text: !row.record ? "" : [row.record.MenuString, row.record.pred].filter(t => t !== "").join("   ")
            font.pixelSize: Theme.textRow
            color: Theme.ink
            elide: Text.ElideRight
        }
    }
}
