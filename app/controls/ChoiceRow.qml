import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// One setting: a caption and a row of buttons, the chosen one lit.
ColumnLayout {
    id: row

    property string caption
    property string note
    /** The values, and the words shown for them (the values themselves when empty). */
    property var values: []
    property var labels: []
    property string selected

    signal chosen(string value)

    spacing: 8

    Label {
        text: row.caption
        font.pixelSize: Theme.textHeading
        font.bold: true
        color: Theme.ink
    }
    Flow {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall
        Repeater {
            model: row.values
            delegate: Button {
                required property int index
                required property string modelData
                objectName: "choice_" + modelData
                checkable: true
                checked: row.selected === modelData
                text: row.labels.length > index ? row.labels[index] : modelData
                font.pixelSize: Theme.textBody
                implicitHeight: 56
                implicitWidth: Math.max(120, contentItem.implicitWidth + 36)
                Accessible.name: row.caption + ": " + text
                // Every way of changing it (touch, keys, a screen reader's press or toggle)
                // changes `checked`: turning one on chooses it, and the row then shows what
                // is stored, so one button is lit however it went.
                onCheckedChanged: {
                    if (checked === (row.selected === modelData))
                        return
                    if (checked)
                        row.chosen(modelData)
                    checked = Qt.binding(() => row.selected === modelData)
                }
                background: Rectangle {
                    radius: 10
                    color: parent.checked ? Theme.highlight : Theme.cream
                    border.color: parent.checked ? Theme.accent : Theme.panelBorder
                    border.width: parent.checked ? 3 : 1
                }
            }
        }
    }
    Label {
        visible: row.note !== ""
        Layout.fillWidth: true
        text: row.note
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.textSmall
        font.italic: true
        color: Theme.muted
    }
}
