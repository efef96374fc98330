import QtQuick
import QtQuick.Controls
import Marlune

// Not built yet: a view with its title and back button only.
BaseView {
    title: "Tide Stations"
    navigationContent: Component { BackButton {} }

    Label {
        anchors.centerIn: parent
        text: qsTr("Coming soon")
        font.pixelSize: 28
        color: "#5b4a1e"
    }
}
