import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// The moon's age and picture for today or a chosen day.
BaseView {
    id: view

    title: qsTr("Moon Phases")
    controller: ctl
    backgroundColor: "black"

    MoonPhasesViewController {
        id: ctl
    }

    onActivated: ctl.activate()

    navigationContent: Component { BackButton {} }

    ColumnLayout {
        anchors { top: parent.top; bottom: bottomNav.top; horizontalCenter: parent.horizontalCenter
                  topMargin: 24; bottomMargin: 12 }
        spacing: 16

        Label {
            id: lblDate
            objectName: "lblDate"
            Layout.alignment: Qt.AlignHCenter
            text: ctl.moon.dateText
            font.pixelSize: 34
            font.bold: true
            color: "#f4ecd2"
        }
        Image {
            id: imgMoon
            objectName: "imgMoon"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.preferredWidth: height
            Layout.maximumHeight: 480
            source: ctl.moon.picture !== "" ? "qrc:/" + ctl.moon.picture : ""
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Label {
            id: lblAge
            objectName: "lblAge"
            Layout.alignment: Qt.AlignHCenter
            text: ctl.moon.ageText
            font.pixelSize: 28
            color: "#d9c98f"
        }
    }

    Rectangle {
        id: bottomNav
        objectName: "bottomNav"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 96
        color: "#1a1a1a"

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: "#3a3a3a"
        }

        ActionBarButton {
            objectName: "butDate"
            anchors.centerIn: parent
            width: 280
            implicitHeight: 72
            text: qsTr("Choose day")
            iconName: "calendar.png"
            font.pixelSize: 22
            onClicked: ctl.dateChoice.showDateSelect()
        }
    }

    DatePopup {
        choice: ctl.dateChoice
        panelColor: "#222222"
        textColor: "#f4ecd2"
    }
}
