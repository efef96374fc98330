import QtQuick
import QtQuick.Window
import Marlune

// Touch-button skin: the beveled border pictures, tinted to the chrome colour.
Item {
    id: skin

    property color chromeColor: Theme.toolButton
    property bool down: false
    // 2 units between the border and the label on every side.
    readonly property int labelPadding: 2
    readonly property ToolBarButtonTint tint: ToolBarButtonTint {}

    implicitWidth: 220
    implicitHeight: 44

    function redraw() { tint.drawBackground(chromeColor) }
    onChromeColorChanged: redraw()
    Component.onCompleted: redraw()

    BorderImage {
        objectName: "skinBorder"
        anchors.fill: parent
        border { left: 8; top: 8; right: 8; bottom: 8 }
        // Read through transformColor, so that a new tint (another palette) draws again.
        source: (skin.tint.transformColor,
                 skin.tint.source(skin.down ? "qrc:/Marlune/skins/TBButton_dn.svg"
                                            : "qrc:/Marlune/skins/TBButton_up.svg",
                                  Screen.devicePixelRatio))
    }
}
