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

    // A short screen scrolls the moon and its phases rather than cutting them.
    Flickable {
        id: moonFlick
        anchors { top: parent.top; bottom: bottomNav.top; left: parent.left; right: parent.right
                  topMargin: 24; bottomMargin: 12 }
        contentWidth: width
        contentHeight: moonColumn.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

    ColumnLayout {
        id: moonColumn
        width: moonFlick.width
        spacing: Theme.spacingLarge

        Label {
            id: lblDate
            objectName: "lblDate"
            Layout.alignment: Qt.AlignHCenter
            text: ctl.moon.dateText
            font.pixelSize: Theme.textMoonDate
            font.bold: true
            color: Theme.moonText
        }
        Image {
            id: imgMoon
            objectName: "imgMoon"
            Layout.alignment: Qt.AlignHCenter
            // The pictures are drawn for 300 units (and 2 and 3 times that for dense screens).
            // The texts keep their room; the moon takes what is left, down to 120.
            Layout.preferredHeight: Math.max(120, Math.min(300, moonFlick.height - lblDate.implicitHeight
                                                            - lblAge.implicitHeight - lblPhase.implicitHeight
                                                            - nextPhases.implicitHeight - 4 * moonColumn.spacing))
            Layout.preferredWidth: Layout.preferredHeight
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
            id: lblPhase
            objectName: "lblPhase"
            Layout.alignment: Qt.AlignHCenter
            visible: text !== ""
            text: ctl.moon.phaseText
            font.pixelSize: Theme.textBody
            font.bold: true
            color: Theme.moonAge
        }
        Column {
            id: nextPhases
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
        textColor: Theme.moonText
    }
}
