import QtQuick
import QtQuick.Controls
import Marlune

// A panel over the view in the app's look, modal, centred in the room above the banner
// strip and never wider or taller than that room; what does not fit scrolls, with its
// scroll bar in sight. Its content sets its own height and takes the panel's width.
Popup {
    id: popup

    /** The width it takes where the screen allows. */
    property int preferredWidth: 760
    default property alias panel: body.data

    parent: Overlay.overlay
    readonly property int roomHeight: parent ? parent.height - Theme.stripHeight : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: Math.max(0, Math.round((roomHeight - height) / 2))
    width: parent ? Math.min(parent.width - 2 * Theme.margin, preferredWidth) : preferredWidth
    height: Math.min(implicitHeight, roomHeight - 2 * Theme.margin)
    implicitHeight: body.height + topPadding + bottomPadding
    modal: true
    focus: true
    padding: Theme.margin
    background: Rectangle {
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
    }

    contentItem: Flickable {
        id: flick
        contentWidth: width
        contentHeight: body.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollMark {}

        Column {
            id: body
            width: flick.width
        }
    }
}
