import QtQuick
import QtQuick.Controls
import Marlune

// One event: its icon, its day and time, and its value or kind.
ListRow {
    id: row

    required property int index
    required property QtObject record
    /** The next event from now: marked beside its icon. */
    property bool next: false

    striped: index % 2 === 1
    // Day and time, then the value or the event: side by side where the row is wide
    // enough to show both whole, else the value under the time. Nothing is ever cut.
    readonly property int timeColumn: 300
    // Narrow lists get a smaller picture, insets and text.
    readonly property bool small: width < 420
    readonly property int inset: small ? Theme.spacing : Theme.rowInset
    readonly property bool oneLine: width >= inset * 3 + imgIcon.width + 16
                                    + Math.max(lblObservation.implicitWidth, timeColumn)
                                    + lblPrediction.implicitWidth
    implicitHeight: oneLine ? 76 : 100
    Accessible.name: !record ? "" : [record.date, record.time, record.MenuString, record.pred]
                                        .filter(t => t !== "").join(" ")

    contentItem: Item {
        Rectangle {
            objectName: "nextMark"
            visible: row.next
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: 10
            color: Theme.accent
        }
        Label {
            visible: row.next
            anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 4 }
            text: qsTr("next")
            font.pixelSize: Theme.textSmall
            font.bold: true
            color: Theme.accent
        }
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: row.inset; verticalCenter: parent.verticalCenter }
            width: row.small ? 36 : 48
            height: width
            source: Theme.picture("assets/" + (row.record?.MenuIcon ?? "blank.png"))
        }
        Label {
            id: lblObservation
            objectName: "lblObservation"
            x: imgIcon.x + imgIcon.width + row.inset
            y: row.oneLine ? (parent.height - height) / 2 : parent.height / 2 - height - 2
            width: Math.max(implicitWidth, row.oneLine ? row.timeColumn : 0)
            text: row.record ? row.record.date + "   " + row.record.time : ""
            font.pixelSize: row.small ? Theme.textNote : Theme.textRow
            font.bold: true
            color: Theme.ink
        }
        Label {
            id: lblPrediction
            objectName: "lblPrediction"
            x: row.oneLine ? lblObservation.x + lblObservation.width + 16 : lblObservation.x
            y: row.oneLine ? (parent.height - height) / 2 : parent.height / 2 + 2
            text: !row.record ? "" : [row.record.MenuString, row.record.pred].filter(t => t !== "").join("   ")
            font.pixelSize: row.small ? Theme.textNote : Theme.textRow
            color: Theme.ink
        }
    }
}
