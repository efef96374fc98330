import QtQuick
import Marlune
import QtQuick.Controls

// The loading overlay group: a busy indicator on the rounded backdrop picture.
Item {
    id: overlay

    property string text: qsTr("Loading…")

    anchors.fill: parent
    z: 100

    BorderImage {
        objectName: "loadingBackdrop"
        anchors.centerIn: parent
        width: 220
        height: 150
        source: Theme.picture("assets/roundedrect.png")
        border { left: 28; top: 28; right: 28; bottom: 28 }

        Column {
            anchors.centerIn: parent
            spacing: Theme.spacing
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.visible
                palette.dark: Theme.light
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.text
                color: Theme.light
                font.pixelSize: Theme.textNote
            }
        }
    }
}
