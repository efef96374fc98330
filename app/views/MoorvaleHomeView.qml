import QtQuick
import QtQuick.Controls
import Marlune

BaseView {
    id: view

    title: "Marlune"
    controller: ctl

    MoorvaleHomeViewController {
        id: ctl
        app: Marlune
    }

    onActivated: ctl.activate()

    actionContent: Component {
        ActionBarButton {
            objectName: "butSettings"
            text: qsTr("Settings")
            onClicked: ctl.showSettings()
        }
    }

    ViewSkin {
        id: viewSkin
        anchors.fill: parent

        // Scrolls where the screen is too short for the whole menu.
        Flickable {
            id: homeFlick
            anchors.fill: parent
            contentHeight: homeColumn.height + 72
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: homeColumn
            anchors { top: parent.top; topMargin: 36; horizontalCenter: parent.horizontalCenter }
            width: Math.min(homeFlick.width - 48, 720)
            spacing: 18

            Label {
                width: parent.width
                text: qsTr("Tides, currents, sun and moon for your waters")
                font.pixelSize: Theme.textBody
                font.italic: true
                color: Theme.muted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Row {
                width: parent.width
                spacing: Theme.spacing
                TextField {
                    id: txtSearch
                    objectName: "txtSearch"
                    width: parent.width - butNearby.width - parent.spacing
                    height: 64
                    placeholderText: qsTr("Find a station by name, in any state")
                    Accessible.name: placeholderText
                    font.pixelSize: Theme.textBody
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextChanged: ctl.search(text)
                    background: Rectangle {
                        radius: 12
                        color: Theme.panel
                        border.color: txtSearch.activeFocus ? Theme.accent : Theme.panelBorder
                        border.width: 2
                    }
                }
                ActionBarButton {
                    id: butNearby
                    objectName: "butNearby"
                    height: 64
                    text: ctl.resultsShown ? qsTr("Menu") : qsTr("Nearby")
                    font.pixelSize: Theme.textBody
                    onClicked: {
                        if (ctl.resultsShown) {
                            txtSearch.text = ""
                            ctl.closeResults()
                        } else {
                            ctl.showNearby()
                        }
                    }
                }
            }

            Label {
                objectName: "lblResults"
                visible: ctl.resultsShown
                width: parent.width
                text: txtSearch.text.trim() === ""
                      ? qsTr("The %1 nearest stations, in any state").arg(resultsList.count)
                      : qsTr("%1 stations, nearest first").arg(resultsList.count)
                font.pixelSize: Theme.textSmall
                font.bold: true
                color: Theme.muted
            }

            // Stations found by name, or the nearest: in place of the menu while shown.
            Rectangle {
                width: parent.width
                height: view.height - y - 120
                visible: ctl.resultsShown
                radius: 14
                color: Theme.panel
                border.color: Theme.panelBorder
                border.width: 2
                clip: true

                ListView {
                    id: resultsList
                    objectName: "resultsList"
                    anchors { fill: parent; margins: 2 }
                    currentIndex: -1
                    boundsBehavior: Flickable.StopAtBounds
                    model: ctl.searchResults
                    delegate: StationResultRow {
                        onClicked: {
                            resultsList.currentIndex = -1
                            ctl.resultsList_changeHandler(index)
                        }
                    }
                    ScrollBar.vertical: ScrollBar {}
                }
                Label {
                    anchors.centerIn: parent
                    visible: resultsList.count === 0
                    text: qsTr("No station by that name")
                    font.pixelSize: Theme.textRow
                    font.italic: true
                    color: Theme.faint
                }
            }

            Rectangle {
                visible: !ctl.resultsShown
                width: parent.width
                height: menuLst.contentHeight + 4
                radius: 14
                color: Theme.panel
                border.color: Theme.panelBorder
                border.width: 2
                clip: true

                ListView {
                    id: menuLst
                    objectName: "menuLst"
                    anchors { fill: parent; margins: Theme.frameInset }
                    interactive: false
                    currentIndex: -1
                    model: ctl.menuItems
                    delegate: MoorvaleHomeViewInnerClass0 {
                        highlighted: ListView.isCurrentItem
                        onClicked: {
                            menuLst.currentIndex = index
                            ctl.menuLst_changeHandler(index)
                            menuLst.currentIndex = -1
                        }
                    }
                    Component.onCompleted: ctl.loadMenu()
                }
            }

            Label {
                objectName: "lblPosition"
                width: parent.width
                text: Formatter.position(Marlune.locator.kind, Marlune._lat, Marlune._long,
                                         Marlune.locator.lookingForFix,
                                         ctl.nearPlace ? ctl.nearPlace.text : "")
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.textSmall
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
            }

            ActionBarButton {
                objectName: "butUseSensor"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: Marlune.locator.handSet
                text: qsTr("Use the GPS position again")
                iconName: "map.png"
                onClicked: Marlune.locator.useSensor()
            }

            Label {
                objectName: "lblRepair"
                width: parent.width
                visible: text !== ""
                text: ctl.repairText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.textSmall
                color: Theme.ink
                horizontalAlignment: Text.AlignHCenter
            }

            Label {
                id: lblStatus
                objectName: "lblStatus"
                width: parent.width
                text: ctl.statusText
                font.pixelSize: Theme.textNote
                font.bold: true
                color: Theme.alert
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
    }

    LoadingOverlay {
        id: loadingGrp
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
