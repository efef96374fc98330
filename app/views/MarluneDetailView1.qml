import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// One station's events for the chosen day and the next, with that day's moon.
BaseView {
    id: view

    title: ctl.title
    controller: ctl

    MarluneDetailView1Controller {
        id: ctl
        app: Marlune
        argument: view.argument
    }

    onActivated: ctl.activate()
    onDeactivated: ctl.deactivate()

    navigationContent: Component { BackButton {} }

    actionContent: Component {
        Row {
            spacing: Theme.spacingSmall
            Label {
                objectName: "lblFavorite"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Favorite")
                color: Theme.light
                font.pixelSize: Theme.textBody
                font.bold: true
            }
            Switch {
                id: rbFavorite
                objectName: "rbFavorite"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: qsTr("Favorite")
                Keys.onReturnPressed: toggle()
                Keys.onEnterPressed: toggle()
                checked: ctl.favorite
                indicator: Rectangle {
                    implicitWidth: 76
                    implicitHeight: 40
                    x: rbFavorite.leftPadding
                    y: (rbFavorite.height - height) / 2
                    radius: 20
                    color: rbFavorite.checked ? Theme.highlight : Qt.darker(Theme.chrome, 1.4)
                    border.color: Theme.cream
                    border.width: 2
                    Rectangle {
                        x: rbFavorite.checked ? parent.width - width - 4 : 4
                        y: 4
                        width: 32
                        height: 32
                        radius: 16
                        color: Theme.light
                        Behavior on x { NumberAnimation { duration: 120 } }
                        Label {
                            anchors.centerIn: parent
                            text: "★"
                            font.pixelSize: Theme.textNote
                            color: rbFavorite.checked ? Theme.accent : Theme.switchOff
                        }
                    }
                }
                // Every way of flipping it (touch, Space, Return, a screen reader's press or
                // toggle) changes `checked`: each goes through the one save, and the switch
                // then shows what the controller holds, which is what is stored.
                onCheckedChanged: {
                    if (checked === ctl.favorite)
                        return
                    ctl.rbFavorite_changeHandler(checked)
                    checked = Qt.binding(() => ctl.favorite)
                }
            }
        }
    }

    // Landscape: the day's panel beside the events; portrait: above them, its moon
    // beside its texts and buttons.
    GridLayout {
        id: layout
        anchors { fill: parent; margins: Theme.margin }
        columns: view.portrait ? 1 : 2
        rowSpacing: Theme.spacingSmall
        columnSpacing: 20

        // The chosen day, its moon and the buttons.
        Rectangle {
            id: dayPanel
            // A narrow landscape screen leaves the events the room they need.
            Layout.preferredWidth: view.portrait ? -1 : view.width < 900 ? 220 : 360
            Layout.fillWidth: view.portrait
            Layout.fillHeight: !view.portrait
            Layout.preferredHeight: view.portrait
                                    ? Math.min(dayGrid.implicitHeight + 2 * Theme.margin, view.height / 2)
                                    : -1
            radius: 16
            color: Theme.panel
            border.color: Theme.panelBorder
            border.width: 2

            // A short screen scrolls the panel rather than cutting it.
            Flickable {
                id: dayFlick
                anchors { fill: parent; margins: Theme.margin }
                contentHeight: dayGrid.implicitHeight
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollIndicator.vertical: ScrollIndicator {}

                GridLayout {
                    id: dayGrid
                    width: dayFlick.width
                    columns: view.portrait ? 2 : 1
                    rowSpacing: Theme.spacingSmall
                    columnSpacing: Theme.margin
                    readonly property int moonSide: view.portrait ? 200 : Math.min(dayFlick.width, 150)
                    readonly property bool compact: !view.portrait && dayFlick.width < 280
                    // In portrait everything but the moon stands in the second column.
                    readonly property int textColumn: view.portrait ? 1 : 0
                    function rowOf(index) { return view.portrait ? index : index + 1 }

                    Label {
                        id: lblDate
                        objectName: "lblDate"
                        Layout.row: 0
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        text: ctl.moon.dateText
                        font.pixelSize: Theme.textLarge
                        font.bold: true
                        color: Theme.ink
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Rectangle {
                        Layout.row: view.portrait ? 0 : 1
                        Layout.column: 0
                        Layout.rowSpan: view.portrait ? 6 : 1
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                        Layout.preferredWidth: dayGrid.moonSide
                        Layout.preferredHeight: dayGrid.moonSide
                        radius: 18
                        color: Theme.night
                        border.color: Theme.muted
                        border.width: 2
                        Image {
                            id: imgMoon
                            objectName: "imgMoon"
                            anchors { fill: parent; margins: 12 }
                            source: ctl.moon.picture !== "" ? Theme.picture(ctl.moon.picture) : ""
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            Accessible.role: Accessible.Graphic
                            Accessible.name: ctl.moon.ageText + (ctl.moon.phaseText !== "" ? ", " + ctl.moon.phaseText : "")
                        }
                    }
                    ColumnLayout {
                        Layout.row: dayGrid.rowOf(1)
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            id: lblAge
                            objectName: "lblAge"
                            Layout.fillWidth: true
                            text: ctl.moon.ageText
                            font.pixelSize: Theme.textRow
                            color: Theme.muted
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Label {
                            objectName: "lblPhase"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: ctl.moon.phaseText
                            font.pixelSize: Theme.textSmall
                            color: Theme.muted
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                    ActionBarButton {
                        objectName: "butDate"
                        Layout.row: dayGrid.rowOf(2)
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        implicitHeight: 60
                        text: qsTr("Choose day")
                        iconName: "calendar.png"
                        compact: dayGrid.compact
                        font.pixelSize: Theme.textBody
                        onClicked: ctl.dateChoice.showDateSelect()
                    }
                    ActionBarButton {
                        objectName: "butMeasureFromHere"
                        Layout.row: dayGrid.rowOf(3)
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        implicitHeight: Theme.fingerSize
                        enabled: !ctl.measuringFromHere
                        opacity: enabled ? 1 : 0.7
                        text: ctl.measuringFromHere ? qsTr("✓ Distances from here")
                                                    : qsTr("Measure distances from here")
                        iconName: "map.png"
                        compact: dayGrid.compact
                        font.pixelSize: Theme.textTight
                        onClicked: ctl.measureFromHere()
                    }
                    ActionBarButton {
                        objectName: "butGraph"
                        Layout.row: dayGrid.rowOf(4)
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        implicitHeight: 60
                        text: qsTr("Tide graph")
                        iconName: "graph.png"
                        compact: dayGrid.compact
                        font.pixelSize: Theme.textBody
                        onClicked: ctl.showGraph()
                    }
                    GridLayout {
                        Layout.row: dayGrid.rowOf(5)
                        Layout.column: dayGrid.textColumn
                        Layout.fillWidth: true
                        // Four in a row where a portrait panel is wide, else two by two.
                        columns: view.portrait && dayFlick.width > 640 ? 4 : dayGrid.compact ? 1 : 2
                        columnSpacing: Theme.spacingSmall
                        rowSpacing: Theme.spacingSmall
                        ActionBarButton {
                            objectName: "butWeek"
                            Layout.fillWidth: true
                            implicitHeight: 56
                            text: qsTr("Week")
                            onClicked: ctl.showTable(7)
                        }
                        ActionBarButton {
                            objectName: "butMonth"
                            Layout.fillWidth: true
                            implicitHeight: 56
                            text: qsTr("31 days")
                            onClicked: ctl.showTable(31)
                        }
                        ActionBarButton {
                            objectName: "butExport"
                            Layout.fillWidth: true
                            implicitHeight: 56
                            text: qsTr("Export")
                            onClicked: grpExport.open()
                        }
                        ActionBarButton {
                            objectName: "butInfo"
                            Layout.fillWidth: true
                            implicitHeight: 56
                            text: qsTr("Station")
                            onClicked: grpFacts.open()
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.spacingSmall

        // Now: the level or the current, and the next event with the time to it.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: nowColumn.implicitHeight + 24
            visible: lblNow.text !== ""
            radius: 16
            color: Theme.cream
            border.color: Theme.panelBorder
            border.width: 2
            Column {
                id: nowColumn
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          margins: Theme.margin }
                spacing: 4
                Label {
                    id: lblNow
                    objectName: "lblNow"
                    width: parent.width
                    text: ctl.now ? ctl.now.text : ""
                    // On a short screen the line gives its height to the events below.
                    font.pixelSize: view.height < 560 ? Theme.textBody : Theme.textHeading
                    font.bold: true
                    color: Theme.ink
                    wrapMode: Text.WordWrap
                }
                Label {
                    objectName: "lblDatumNote"
                    width: parent.width
                    visible: text !== ""
                    text: ctl.now ? ctl.now.datumNote : ""
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.textSmall
                    font.italic: true
                    color: Theme.muted
                }
            }
        }

        ConditionsNearbyPanel {
            objectName: "conditionsNearby"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            conditions: ctl.conditions
        }

        // The events, in the server's order.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 16
            color: Theme.panel
            border.color: Theme.panelBorder
            border.width: 2
            clip: true

            ListView {
                id: buoysList
                objectName: "buoysList"
                anchors { fill: parent; margins: Theme.frameInset }
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                model: ctl.dataItems
                delegate: MarluneDetailView1InnerClass0 {
                    highlighted: ListView.isCurrentItem
                    next: index === ctl.nextRow
                    onClicked: buoysList.currentIndex = -1
                }
                ScrollBar.vertical: ScrollBar {}
                Component.onCompleted: ctl.loadPredictions()
            }

            LoadStatePanel {
                objectName: "loadState"
                state: ctl.load
            }
        }
        }
    }

    ExportPopup {
        id: grpExport
        exporter: ctl.exporter
    }

    StationFactsPopup {
        id: grpFacts
        facts: ctl.now ? ctl.now.facts : []
    }

    DatePopup {
        choice: ctl.dateChoice
    }

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
