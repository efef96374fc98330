import QtQuick
import QtQuick.Controls
import Marlune

BaseView {
    id: view

    title: "Marlune"
    controller: ctl
    /** A landscape tablet of 600 rows (1024x600): the menu fits without scrolling. */
    readonly property bool shortScreen: !portrait && height < 560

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
            contentHeight: homeColumn.y + homeColumn.height + 12
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollMark {}

        Column {
            id: homeColumn
            // A tall screen sets the menu a third of the way down rather than leaving its
            // lower half empty.
            anchors { top: parent.top; horizontalCenter: parent.horizontalCenter
                      topMargin: ctl.resultsShown || view.shortScreen
                                 ? (view.shortScreen ? 12 : 36)
                                 : Math.max(36, (homeFlick.height - homeColumn.height) / 3) }
            width: Math.min(homeFlick.width - 48, 720)
            spacing: view.shortScreen ? 10 : 18

            Label {
                width: parent.width
                // A short screen gives the line's room to the menu, and any screen to results.
                visible: !view.shortScreen && !ctl.resultsShown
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
                    text: qsTr("Nearby")
                    font.pixelSize: Theme.textBody
                    onClicked: {
                        txtSearch.text = ""
                        ctl.showNearby()
                    }
                }
            }

            Item {
                visible: ctl.resultsShown
                width: parent.width
                height: butCloseResults.height
            Label {
                objectName: "lblResults"
                anchors { left: parent.left; right: butCloseResults.left; rightMargin: Theme.spacing
                          verticalCenter: parent.verticalCenter }
                elide: Text.ElideRight
                text: txtSearch.text.trim() === ""
                      ? qsTr("The %1 nearest stations, in any state").arg(resultsList.count)
                      : qsTr("%1 stations, best matches first").arg(resultsList.count)
                font.pixelSize: Theme.textSmall
                font.bold: true
                color: Theme.muted
            }
            ActionBarButton {
                id: butCloseResults
                objectName: "butCloseResults"
                anchors.right: parent.right
                text: qsTr("Back to the menu")
                onClicked: {
                    txtSearch.text = ""
                    ctl.closeResults()
                }
            }
            }

            // Stations found by name, or the nearest: in place of the menu while shown.
            Rectangle {
                width: parent.width
                // Down to the position line, which stays in sight below.
                height: Math.max(4 * 68, homeFlick.height - homeColumn.y - y - 12
                                         - (lblPosition.visible ? lblPosition.height + homeColumn.spacing : 0)
                                         - lblStatus.height - homeColumn.spacing)
                visible: ctl.resultsShown
                radius: 14
                color: Theme.panel
                border.color: Theme.panelBorder
                border.width: 2
                clip: true

                FlickList {
                    id: resultsList
                    objectName: "resultsList"
                    anchors { fill: parent; margins: 2 }
                    model: ctl.searchResults
                    delegate: StationResultRow {
                        onClicked: {
                            resultsList.currentIndex = -1
                            ctl.resultsList_changeHandler(index)
                        }
                    }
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
                        height: view.portrait ? 128 : view.shortScreen ? 72 : 96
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
                id: lblPosition
                objectName: "lblPosition"
                width: parent.width
                // A short screen's results have the room: their distances say enough.
                visible: !(view.shortScreen && ctl.resultsShown)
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
                // No room taken while there is nothing to say.
                height: text === "" ? 0 : implicitHeight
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
