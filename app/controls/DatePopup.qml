import QtQuick
import QtQuick.Controls
import Marlune

// The date pop-up grpDate over a view: the spinner dsDateSelect with go and close.
Rectangle {
    id: popup

    required property DateChoice choice
    property color panelColor: Theme.panel
    property color textColor: Theme.ink

    objectName: "grpDate"
    anchors.fill: parent
    z: 50
    visible: choice.shown
    color: Theme.scrim

    // Taps outside the panel go nowhere.
    MouseArea { anchors.fill: parent }

    Connections {
        target: popup.choice
        function onSpinnerSet(year, month, day) { dsDateSelect.setDate(year, month, day) }
    }

    // A small screen gets the compact spinner and tighter margins.
    readonly property bool compact: width < 860 || height < 420

    Rectangle {
        anchors.centerIn: parent
        width: content.implicitWidth + (popup.compact ? 32 : 64)
        height: content.implicitHeight + (popup.compact ? 32 : 56)
        radius: 18
        color: popup.panelColor
        border.color: Theme.panelBorder
        border.width: 2

        Column {
            id: content
            anchors.centerIn: parent
            spacing: popup.compact ? 14 : 28

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Choose a day")
                font.pixelSize: Theme.textLarge
                font.bold: true
                color: popup.textColor
            }

            DateSpinner {
                id: dsDateSelect
                objectName: "dsDateSelect"
                anchors.horizontalCenter: parent.horizontalCenter
                compact: popup.compact
                onDateModified: (year, month, day) => popup.choice.dsDateSelect_changeHandler(year, month, day)
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 24
                ActionBarButton {
                    objectName: "btCloseDate"
                    implicitHeight: 64
                    width: popup.compact ? 170 : 200
                    text: qsTr("Close")
                    iconName: "close.png"
                    font.pixelSize: Theme.textBody
                    onClicked: popup.choice.btCloseDate_clickHandler()
                }
                ActionBarButton {
                    objectName: "btChooseDate"
                    implicitHeight: 64
                    width: popup.compact ? 170 : 200
                    text: qsTr("Go")
                    iconName: "check.png"
                    font.pixelSize: Theme.textBody
                    onClicked: popup.choice.btChooseDate_clickHandler()
                }
            }
        }
    }
}
