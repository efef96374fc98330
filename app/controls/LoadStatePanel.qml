import QtQuick
import QtQuick.Controls
import Marlune

// What a loading view shows in place of its data: loading, an empty answer, or a
// failure with Retry. Invisible while the data shows.
Item {
    id: panel

    required property LoadState state

    anchors.fill: parent
    visible: state.phase !== LoadState.Data

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.margin, 560)
        spacing: Theme.spacingLarge

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: panel.state.phase === LoadState.Loading
            running: visible
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: panel.state.phase === LoadState.Failure
            width: 64
            height: 64
            radius: 32
            color: Theme.alert
            Label {
                anchors.centerIn: parent
                text: "!"
                color: Theme.light
                font.pixelSize: 40
                font.bold: true
            }
        }

        Label {
            objectName: "lblLoadState"
            width: parent.width
            text: panel.state.message
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.textRow
            font.italic: panel.state.phase !== LoadState.Failure
            color: panel.state.phase === LoadState.Failure ? Theme.alert : Theme.muted
        }

        ActionBarButton {
            objectName: "butRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: panel.state.phase === LoadState.Failure && panel.state.retryable
            implicitHeight: 60
            text: qsTr("Retry")
            iconName: "reload.png"
            font.pixelSize: Theme.textBody
            onClicked: panel.state.retry()
        }
    }
}
