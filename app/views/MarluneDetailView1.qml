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
                spacing: Theme.spacingMedium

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
                    Layout.preferredWidth: 250
                    Layout.preferredHeight: 250
                    radius: 18
                    color: Theme.night
                    border.color: Theme.muted
                    border.width: 2
                    Image {
                        id: imgMoon
                        objectName: "imgMoon"
                        anchors { fill: parent; margins: 12 }
                        source: ctl.moon.picture !== "" ? "qrc:/" + ctl.moon.picture : ""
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
                    implicitHeight: 72
                    text: qsTr("Choose day")
                    iconName: "calendar.png"
                    font.pixelSize: Theme.textBody
                    onClicked: ctl.dateChoice.showDateSelect()
                }
                ActionBarButton {
                    objectName: "butGraph"
                    Layout.fillWidth: true
                    implicitHeight: 72
                    text: qsTr("Tide graph")
                    iconName: "graph.png"
                    font.pixelSize: Theme.textBody
                    onClicked: ctl.showGraph()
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
                    onClicked: buoysList.currentIndex = -1
                }
                ScrollBar.vertical: ScrollBar {}
                Component.onCompleted: ctl.loadPredictions()
            }

            Label {
                anchors.centerIn: parent
                visible: buoysList.count === 0 && !ctl.loading
                text: qsTr("No predictions")
                font.pixelSize: Theme.textRow
                font.italic: true
                color: Theme.faint
            }
        }
    }

    DatePopup {
        choice: ctl.dateChoice
    }

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
