import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// Units, datum, clock, distance and colours, for every view.
BaseView {
    id: view

    title: qsTr("Settings")
    controller: ctl

    SettingsViewController {
        id: ctl
        app: Marlune
    }

    onActivated: ctl.activate()

    navigationContent: Component { BackButton {} }

    // A screen too short for every choice scrolls them, its scroll bar in sight.
    Flickable {
        id: flick
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: panel.height + 2 * Theme.margin
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollMark {}

    Rectangle {
        id: panel
        y: Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(flick.width - 2 * Theme.margin, 820)
        height: settings.implicitHeight + 2 * Theme.margin
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2

        ColumnLayout {
            id: settings
            anchors { fill: parent; margins: Theme.margin }
            spacing: 26

            ChoiceRow {
                objectName: "units"
                Layout.fillWidth: true
                caption: qsTr("Heights in")
                values: ctl.prefs.unitChoices
                labels: [qsTr("Feet"), qsTr("Metres")]
                selected: ctl.prefs.units
                onChosen: value => ctl.prefs.units = value
            }
            ChoiceRow {
                objectName: "datum"
                Layout.fillWidth: true
                caption: qsTr("Heights above")
                values: ctl.prefs.datumChoices
                selected: ctl.prefs.datum
                note: qsTr("MLLW mean lower low water, MSL mean sea level, MHHW mean higher high water, "
                           + "MHW mean high water, MLW mean low water, MTL mean tide level. "
                           + "Where a station lacks the datum, its heights stay on its own (abroad, often its chart datum).")
                onChosen: value => ctl.prefs.datum = value
            }
            ChoiceRow {
                objectName: "clock"
                Layout.fillWidth: true
                caption: qsTr("Clock")
                values: ctl.prefs.clockChoices
                labels: [qsTr("12-hour (2:53 PM)"), qsTr("24-hour (14:53)")]
                selected: ctl.prefs.clock
                onChosen: value => ctl.prefs.clock = value
            }
            ChoiceRow {
                objectName: "distance"
                Layout.fillWidth: true
                caption: qsTr("Distance")
                values: ctl.prefs.distanceChoices
                labels: [qsTr("Statute miles (mi)"), qsTr("Nautical miles (nm)"), qsTr("Kilometres (km)")]
                selected: ctl.prefs.distance
                note: qsTr("Lists show the distance and the true bearing from you: 12 nm 285°.")
                onChosen: value => ctl.prefs.distance = value
            }
            ChoiceRow {
                objectName: "palette"
                Layout.fillWidth: true
                caption: qsTr("Colours")
                values: ctl.prefs.paletteChoices
                labels: [qsTr("Day"), qsTr("Dusk"), qsTr("Night")]
                selected: ctl.prefs.palette
                note: qsTr("Dusk and Night draw on black; Night is dim red, to keep your eyes used to the dark. "
                           + "The ◐ button in the action bar steps through them.")
                onChosen: value => ctl.prefs.palette = value
            }
        }
    }
    }
}
