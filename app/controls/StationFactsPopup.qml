import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// What the station is: its number, position, kind, reference and offsets, datum and source.
AppPopup {
    id: popup

    property var facts: []


    ColumnLayout {
        objectName: "grpFacts"
        width: parent.width
        spacing: Theme.spacingSmall

        Label {
            text: qsTr("Station")
            font.pixelSize: Theme.textHeading
            font.bold: true
            color: Theme.ink
        }
        Repeater {
            model: popup.facts
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 18
                Label {
                    Layout.preferredWidth: 230
                    Layout.alignment: Qt.AlignTop
                    text: modelData.label
                    font.pixelSize: Theme.textBody
                    font.bold: true
                    color: Theme.muted
                }
                Label {
                    Layout.fillWidth: true
                    text: modelData.text
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.textBody
                    color: Theme.ink
                }
            }
        }
        ActionBarButton {
            objectName: "btFactsClose"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close")
            onClicked: popup.close()
        }
    }
}
