import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// The stations of one state or the favourites, nearest first, with a search field.
BaseView {
    id: view

    title: ctl.title
    controller: ctl
    navigationContent: Component { BackButton {} }
    // The title gives way to the search field, and the buttons to their pictures,
    // wherever the bar is too narrow for all of them.
    titleContent: Component {
        RowLayout {
            spacing: Theme.spacingMedium

            Label {
                objectName: "title"
                Layout.fillWidth: true
                // The search field gives way before a short title does.
                Layout.minimumWidth: Math.min(implicitWidth, Math.max(0, view.width - 560))
                Layout.maximumWidth: implicitWidth
                text: view.title
                color: Theme.light
                font.pixelSize: Theme.textHeading
                font.bold: true
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: Qt.darker(Theme.chrome, 2)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TextField {
                id: searchTxt
                objectName: "SearchTxt"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                Layout.maximumWidth: 340
                Layout.preferredWidth: view.narrow ? 220 : 340
                Layout.preferredHeight: Theme.fingerSize
                font.pixelSize: Theme.textNote
                placeholderText: qsTr("Search stations")
                Accessible.name: qsTr("Search stations")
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
                id: searchBtn
                objectName: "searchBtn"
                // The list follows the typing; a narrow bar gives this button's room to the title.
                visible: !view.narrow
                iconName: ctl.searchIcon(Marlune.densityClass())
                Accessible.name: qsTr("Search")
                onClicked: ctl.filter()
            }
        }
    }
    actionContent: Component {
        Row {
            spacing: Theme.spacingSmall
            ActionBarButton {
                objectName: "butReload"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Reload")
                iconName: "reload.png"
                compact: view.narrow
                onClicked: ctl.reloadStations()
            }
            ActionBarButton {
                objectName: "butMap"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Map")
                iconName: "map.png"
                compact: view.narrow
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

        FlickList {
            id: buoysList
            objectName: "buoysList"
            // Inset enough that square rows stay inside the rounded corners.
            anchors { fill: parent; margins: Theme.listInset }
            reuseItems: true
            cacheBuffer: 400
            model: ctl.stationItems
            delegate: TideListViewInnerClass0 {
                stateShown: view.title
                highlighted: ListView.isCurrentItem
                onClicked: {
                    buoysList.currentIndex = index
                    buoysList.currentIndex = -1
                    ctl.buoysList_changeHandler(index)
                }
            }
            Component.onCompleted: ctl.loadStations()
        }

        Label {
            objectName: "lblEmpty"
            anchors.centerIn: parent
            visible: ctl.load.phase === LoadState.Data && buoysList.count === 0
            text: ctl.emptyText
            font.pixelSize: Theme.textBody
            font.italic: true
            color: Theme.muted
        }

        LoadStatePanel {
            state: ctl.load
            // The overlay tells the loading; the panel only a catalogue that cannot be read.
            visible: state.phase === LoadState.Failure
        }
    }

    LoadingOverlay {
        id: loadingGrp
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
