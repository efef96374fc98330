import QtQuick
import QtQuick.Controls
import Marlune

// A list a finger flicks: it glides on after a fast swipe and stops at its ends, with a
// scroll bar in sight whenever it holds more than fits.
ListView {
    currentIndex: -1
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickDeceleration: 1500
    maximumFlickVelocity: 6000
    ScrollBar.vertical: ScrollMark {}
}
