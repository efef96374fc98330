import QtQuick
import QtQuick.Controls
import Marlune

// A beveled action-bar button drawn by the tool-bar button skin.
Button {
    id: button

    property string iconName
    property color chromeColor: Theme.chrome

    implicitHeight: 46
    implicitWidth: Math.max(64, contentItem.implicitWidth + leftPadding + rightPadding)
    padding: 10
    font.pixelSize: Theme.textSmall
    font.bold: true

    contentItem: Row {
        spacing: 6
        Image {
            visible: button.iconName !== ""
            source: button.iconName !== "" ? "qrc:/assets/" + button.iconName : ""
            width: 28; height: 28
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            visible: button.text !== ""
            text: button.text
            font: button.font
            color: Theme.light
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: ToolBarButtonSkin {
        chromeColor: button.chromeColor
        down: button.down
    }
}
