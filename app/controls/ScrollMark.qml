import QtQuick
import QtQuick.Controls
import Marlune

// A scroll bar drawn whenever there is more to see than fits, still or moving: a finger
// knows at a glance that the list or panel scrolls, and can drag the bar itself.
ScrollBar {
    // A pixel or two more than fits is rounding, not something to scroll to.
    policy: size < 0.995 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    minimumSize: 0.1
    contentItem: Rectangle {
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        color: Theme.chrome
        opacity: 0.75
    }
}
