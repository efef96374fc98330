import QtQuick
import QtQuick.Controls
import Marlune

// A save that failed, told at once over every view until read or after a while.
Rectangle {
    id: notice

    readonly property string text: Marlune.saveNotice

    objectName: "saveNotice"
    visible: text !== ""
    width: Math.min(parent.width - 2 * Theme.margin, message.implicitWidth + 2 * Theme.margin)
    height: message.implicitHeight + Theme.margin
    radius: 10
    color: Theme.alert
    border.color: Theme.light
    border.width: 2
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Label {
        id: message
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.parent.width - 4 * Theme.margin)
        text: notice.text
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.light
        font.pixelSize: Theme.textBody
        font.bold: true
    }
    MouseArea {
        anchors.fill: parent
        onClicked: Marlune.dismissSaveNotice()
    }
    // Shown anew for every failure, even one worded as the last.
    Connections {
        target: Marlune
        function onSaveNoticeChanged() { shown.restart() }
    }
    Timer {
        id: shown
        interval: 6000
        onTriggered: Marlune.dismissSaveNotice()
    }
}
