import QtQuick
import QtQuick.Controls
import Marlune

// The stations of one state or the favourites, nearest first, with a search field.
BaseView {
    id: view

    title: ctl.title
    controller: ctl
    navigationContent: Component { BackButton {} }
    titleContent: Component {
        Row {
            spacing: Theme.spacingMedium

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: view.title
                color: Theme.light
                font.pixelSize: Theme.textHeading
                font.bold: true
                style: Text.Raised
                styleColor: Qt.darker(Theme.chrome, 2)
            }
            TextField {
                id: searchTxt
                objectName: "SearchTxt"
                anchors.verticalCenter: parent.verticalCenter
                width: 340
                height: 44
                font.pixelSize: Theme.textNote
                placeholderText: qsTr("Search stations")
                inputMethodHints: Qt.ImhNoPredictiveText
                text: ctl.searchText
                onTextChanged: {
                    ctl.searchText = text
                    ctl.filter()
                }
                onAccepted: ctl.filter()
                // The whole text, so that typing replaces it; later, or the press that
                // gave the focus would place the cursor again.
                onActiveFocusChanged: if (activeFocus) Qt.callLater(selectAll)
            }
            ActionBarButton {
                objectName: "searchBtn"
                anchors.verticalCenter: parent.verticalCenter
                iconName: ctl.searchIcon(Marlune.densityClass())
                onClicked: ctl.filter()
            }
        }
    }
    actionContent: Component {
        Row {
            spacing: Theme.spacingSmall
            ActionBarButton {
                objectName: "butReload"
                text: qsTr("Reload")
                iconName: "reload.png"
                onClicked: ctl.reloadStations()
            }
            ActionBarButton {
                objectName: "butMap"
                text: qsTr("Map")
                iconName: "map.png"
                onClicked: ctl.butMap_clickHandler()
            }
        }
    }

    TideListViewController {
        id: ctl
        app: Marlune
        argument: view.argument
    }

    onActivated: ctl.activate()

    Rectangle {
        id: card
        anchors { top: parent.top; bottom: parent.bottom; margins: Theme.margin; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 48, 1100)
        radius: 14
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
        clip: true

        ListView {
            id: buoysList
            objectName: "buoysList"
            // Inset enough that square rows stay inside the rounded corners.
            anchors { fill: parent; margins: Theme.listInset }
            currentIndex: -1
            reuseItems: true
            clip: true
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            model: ctl.stationItems
            delegate: TideListViewInnerClass0 {
                highlighted: ListView.isCurrentItem
                onClicked: {
                    buoysList.currentIndex = index
                    buoysList.currentIndex = -1
                    ctl.buoysList_changeHandler(index)
                }
            }
            ScrollIndicator.vertical: ScrollIndicator {}
            Component.onCompleted: ctl.loadStations()
        }

        Label {
            objectName: "lblEmpty"
            anchors.centerIn: parent
            visible: !ctl.loading && buoysList.count === 0
            text: ctl.emptyText
            font.pixelSize: Theme.textBody
            font.italic: true
            color: Theme.muted
        }
    }

    LoadingOverlay {
        id: loadingGrp
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
