import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// The view stack's action bar: navigation content, the title (or the view's own
// title content) and action content, all supplied by the active view.
Rectangle {
    id: bar

    property Item view

    implicitHeight: Theme.actionBarHeight
    color: Theme.chrome

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 2
        color: Qt.darker(Theme.chrome, 1.5)
    }

    RowLayout {
        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 7; bottomMargin: 9 }
        spacing: Theme.spacing

        // An empty slot takes no room: a Loader keeps its last item's width otherwise.
        Loader {
            Layout.fillHeight: true
            visible: item !== null
            sourceComponent: bar.view ? bar.view.navigationContent : null
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: bar.view && bar.view.titleContent ? bar.view.titleContent : titleLabel
        }
        Loader {
            Layout.fillHeight: true
            visible: item !== null
            sourceComponent: bar.view ? bar.view.actionContent : null
        }
        // Day, dusk, night: one tap to the next, on every view.
        ActionBarButton {
            objectName: "butPalette"
            Layout.alignment: Qt.AlignVCenter
            readonly property var names: ({ "day": qsTr("Day"), "dusk": qsTr("Dusk"), "night": qsTr("Night") })
            // The palette's name where the bar has room; the sign alone on a narrow one.
            text: bar.width < Theme.narrowWidth ? "◐" : "◐ " + names[Theme.palette]
            Accessible.name: qsTr("Colours: %1").arg(names[Theme.palette])
            onClicked: Marlune.displayPrefs.nextPalette()
        }
    }

    Component {
        id: titleLabel
        Label {
            objectName: "title"
            text: bar.view ? bar.view.title : ""
            Accessible.role: Accessible.Heading
            Accessible.name: text
            color: Theme.light
            font.pixelSize: Theme.textHeading
            font.bold: true
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            style: Text.Raised
            styleColor: Qt.darker(Theme.chrome, 2)
        }
    }
}
