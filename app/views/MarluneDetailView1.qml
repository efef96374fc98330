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
                            color: rbFavorite.checked ? Theme.chrome : Theme.switchOff
                        }
                    }
                }
                onToggled: {
                    ctl.rbFavorite_changeHandler(checked)
                    // The user's flip broke the binding; the controller stays the source.
                    checked = Qt.binding(() => ctl.favorite)
                }
            }
        }
    }

    RowLayout {
        anchors { fill: parent; margins: Theme.margin; bottomMargin: 80 }
        spacing: 20

        // The chosen day, its moon and the two buttons.
        Rectangle {
            Layout.preferredWidth: 360
            Layout.fillHeight: true
            radius: 16
            color: Theme.panel
            border.color: Theme.panelBorder
            border.width: 2

            ColumnLayout {
                anchors { fill: parent; margins: Theme.margin }
                spacing: Theme.spacingSmall

                Label {
                    id: lblDate
                    objectName: "lblDate"
                    Layout.fillWidth: true
                    text: ctl.moon.dateText
                    font.pixelSize: Theme.textLarge
                    font.bold: true
                    color: Theme.ink
                    horizontalAlignment: Text.AlignHCenter
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 130
                    Layout.preferredHeight: 130
                    radius: 18
                    color: Theme.night
                    border.color: Theme.muted
                    border.width: 2
                    Image {
                        id: imgMoon
                        objectName: "imgMoon"
                        anchors { fill: parent; margins: 12 }
                        source: ctl.moon.picture !== "" ? "qrc:/" + ctl.moon.picture : ""
                        sourceSize: Qt.size(440, 440)
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                    }
                }
                Label {
                    id: lblAge
                    objectName: "lblAge"
                    Layout.fillWidth: true
                    text: ctl.moon.ageText
                    font.pixelSize: Theme.textRow
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                }
                Item { Layout.fillHeight: true }
                ActionBarButton {
                    objectName: "butDate"
                    Layout.fillWidth: true
                    implicitHeight: 54
                    text: qsTr("Choose day")
                    iconName: "calendar.png"
                    font.pixelSize: Theme.textBody
                    onClicked: ctl.dateChoice.showDateSelect()
                }
                ActionBarButton {
                    objectName: "butMeasureFromHere"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    enabled: !ctl.measuringFromHere
                    opacity: enabled ? 1 : 0.7
                    text: ctl.measuringFromHere ? qsTr("✓ Distances from here")
                                                : qsTr("Measure distances from here")
                    iconName: "map.png"
                    font.pixelSize: Theme.textTight
                    onClicked: ctl.measureFromHere()
                }
                ActionBarButton {
                    objectName: "butGraph"
                    Layout.fillWidth: true
                    implicitHeight: 54
                    text: qsTr("Tide graph")
                    iconName: "graph.png"
                    font.pixelSize: Theme.textBody
                    onClicked: ctl.showGraph()
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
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
                        text: qsTr("Month")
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
                    font.pixelSize: Theme.textHeading
                    font.bold: true
                    color: Theme.ink
                    wrapMode: Text.WordWrap
                }
                Label {
                    objectName: "lblDatumNote"
                    width: parent.width
                    visible: text !== ""
                    text: ctl.now ? ctl.now.datumNote : ""
                    font.pixelSize: Theme.textSmall
                    font.italic: true
                    color: Theme.muted
                }
            }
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
