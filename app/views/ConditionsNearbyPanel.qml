import QtQuick
import QtQuick.Controls
import Marlune

// "Conditions nearby": what the water is doing, beside what it should do. Every line is
// words from the C++ side; a missing source says why in the status line.
Rectangle {
    id: panel

    required property ConditionsNearby conditions

    implicitHeight: column.implicitHeight + 2 * Theme.spacing
    visible: conditions !== null
    radius: 16
    color: Theme.cream
    border.color: Theme.panelBorder
    border.width: 2

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  margins: Theme.margin }
        spacing: 2
        Label {
            text: qsTr("Conditions nearby")
            font.pixelSize: Theme.textSmall
            font.bold: true
            color: Theme.muted
        }
        Label {
            objectName: "lblBuoy"
            width: parent.width
            visible: text !== ""
            text: panel.conditions ? panel.conditions.buoy : ""
            font.pixelSize: Theme.textSmall
            font.bold: true
            color: Theme.ink
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "lblObservation"
            width: parent.width
            visible: text !== "" && panel.conditions.buoy !== ""
            text: panel.conditions ? panel.conditions.observation : ""
            font.pixelSize: Theme.textSmall
            color: Theme.ink
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "lblWaterLevel"
            width: parent.width
            visible: text !== ""
            text: panel.conditions ? panel.conditions.waterLevel : ""
            font.pixelSize: Theme.textSmall
            color: Theme.ink
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "lblLiveStatus"
            width: parent.width
            visible: text !== ""
            text: panel.conditions ? panel.conditions.status : ""
            font.pixelSize: Theme.textSmall
            font.italic: true
            color: Theme.muted
            wrapMode: Text.WordWrap
        }
    }
}
