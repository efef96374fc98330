import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// The moon's age and picture for today or a chosen day.
BaseView {
    id: view

    title: qsTr("Moon Phases")
    controller: ctl
    backgroundColor: Theme.night

    MoonPhasesViewController {
        id: ctl
        app: Marlune
    }

    onActivated: ctl.activate()

    navigationContent: Component { BackButton {} }

    ColumnLayout {
        anchors { top: parent.top; bottom: bottomNav.top; horizontalCenter: parent.horizontalCenter
                  topMargin: 24; bottomMargin: 12 }
        spacing: Theme.spacingLarge

        Label {
            id: lblDate
            objectName: "lblDate"
            Layout.alignment: Qt.AlignHCenter
            text: ctl.moon.dateText
            font.pixelSize: Theme.textMoonDate
            font.bold: true
            color: Theme.cream
        }
        Image {
            id: imgMoon
            objectName: "imgMoon"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.preferredWidth: height
            // The pictures are drawn for 300 units (and 2 and 3 times that for dense screens).
            Layout.maximumHeight: 300
            Accessible.role: Accessible.Graphic
            Accessible.name: ctl.moon.ageText + (ctl.moon.phaseText !== "" ? ", " + ctl.moon.phaseText : "")
            source: ctl.moon.picture !== "" ? Theme.picture(ctl.moon.picture) : ""
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Label {
            id: lblAge
            objectName: "lblAge"
            Layout.alignment: Qt.AlignHCenter
            text: ctl.moon.ageText
            font.pixelSize: Theme.textLarge
            color: Theme.moonAge
        }
        Label {
            objectName: "lblPhase"
            Layout.alignment: Qt.AlignHCenter
            visible: text !== ""
            text: ctl.moon.phaseText
            font.pixelSize: Theme.textBody
            font.bold: true
            color: Theme.moonAge
        }
        Column {
            objectName: "lstNextPhases"
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Repeater {
                model: ctl.moon.nextPhases
                delegate: Label {
                    required property string modelData
                    text: modelData
                    font.pixelSize: Theme.textSmall
                    color: Theme.moonAge
                }
            }
        }
    }

    Rectangle {
        id: bottomNav
        objectName: "bottomNav"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 96
        color: Theme.nightBar

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Theme.nightRule
        }

        ActionBarButton {
            objectName: "butDate"
            anchors.centerIn: parent
            width: 280
            implicitHeight: 72
            text: qsTr("Choose day")
            iconName: "calendar.png"
            font.pixelSize: Theme.textBody
            onClicked: ctl.dateChoice.showDateSelect()
        }
    }

    DatePopup {
        choice: ctl.dateChoice
        panelColor: Theme.nightPanel
        textColor: Theme.cream
    }
}
