import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// What the station is: its number, position, kind, reference and offsets, datum, source,
// licence and attribution.
Popup {
    id: popup

    property var facts: []

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 760
    modal: true
    padding: Theme.margin
    background: Rectangle {
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
    }

    // A station abroad brings its source's attribution and notes: on a short screen the
    // facts scroll between the heading and the Close button.
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 2 * Theme.margin)

    ColumnLayout {
        objectName: "grpFacts"
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Label {
            text: qsTr("Station")
            font.pixelSize: Theme.textHeading
            font.bold: true
            color: Theme.ink
        }
        Flickable {
            objectName: "factsFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: factRows.implicitHeight
            contentHeight: factRows.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: parent.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: factRows
                width: parent.width
                spacing: Theme.spacingSmall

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
                            Layout.rightMargin: Theme.spacingSmall
                            text: modelData.text
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.textBody
                            color: Theme.ink
                        }
                    }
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
