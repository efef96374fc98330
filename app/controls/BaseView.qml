import QtQuick
import QtQuick.Controls
import Marlune

// A view of the stack: its title and action-bar content, its argument, its
// background, and activation notices.
Item {
    id: view

    property string title
    /** Taller than wide: panels stack. */
    readonly property bool portrait: height > width
    /** Too narrow for the full action bar: buttons show their pictures alone. */
    readonly property bool narrow: width < Theme.narrowWidth
    property var argument
    property Component navigationContent
    property Component titleContent
    property Component actionContent
    property color backgroundColor: Theme.background
    // The C++ side of the view, for tests and the shell.
    property QtObject controller

    signal activated()
    signal deactivated()

    /** The device's back key: take any web view of this view off the screen. */
    function hideWebView() {}

    StackView.onActivated: activated()
    StackView.onDeactivated: deactivated()

    Rectangle {
        anchors.fill: parent
        color: view.backgroundColor
        z: -1
    }
}
