import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// "Replace “week.csv”?" before a save goes over a file that is there.
Popup {
    id: dialog

    required property QtObject question

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 2 * Theme.margin : 560)
    modal: true
    // Above the web layer, where the printable table lies.
    z: 1003
    padding: Theme.margin
    visible: question.asking
    closePolicy: Popup.CloseOnEscape
    onClosed: question.cancel()
    background: Rectangle {
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
    }

    ColumnLayout {
        objectName: "replaceDialog"
        anchors.fill: parent
        spacing: 18
        Label {
            objectName: "lblReplace"
            Layout.fillWidth: true
            text: dialog.question.question
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textHeading
            font.bold: true
            color: Theme.ink
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("A file of that name is there already. Replacing it overwrites what it holds.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSmall
            color: Theme.muted
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacing
            ActionBarButton {
                objectName: "btReplaceCancel"
                text: qsTr("Cancel")
                onClicked: dialog.question.cancel()
            }
            ActionBarButton {
                objectName: "btReplace"
                text: qsTr("Replace")
                chromeColor: Theme.alert
                onClicked: dialog.question.confirm()
            }
        }
    }
}
