import QtQuick
import QtQuick.Controls
import Marlune

// A beveled action-bar button drawn by the tool-bar button skin.
Button {
    id: button

    property string iconName
    property color chromeColor: Theme.chrome
    /** Only the picture shows; the text stays the accessible name. */
    property bool compact: false

    implicitHeight: Theme.fingerSize
    implicitWidth: Math.max(64, contentItem.implicitWidth + leftPadding + rightPadding)
    Accessible.name: text
    // A name set here keeps the control from wiring a screen reader's press itself.
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    padding: 10
    font.pixelSize: Theme.textSmall
    font.bold: true

    contentItem: Row {
        spacing: 6
        Image {
            visible: button.iconName !== ""
            source: button.iconName !== "" ? Theme.picture("assets/" + button.iconName) : ""
            width: 28; height: 28
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            visible: button.text !== "" && !button.compact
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
