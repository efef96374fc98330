import QtQuick
import QtQuick.Controls
import Marlune

// The states of the catalogue; a tap opens that state's stations.
BaseView {
    id: view

    title: "States"
    controller: ctl
    navigationContent: Component { BackButton {} }

    TideStateListViewController {
        id: ctl
        app: Marlune
    }

    onActivated: ctl.activate()

    Rectangle {
        id: card
        anchors { top: parent.top; bottom: parent.bottom; margins: Theme.margin; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 48, 960)
        radius: 14
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
        clip: true

        FlickList {
            id: statesList
            objectName: "statesList"
            // Inset enough that square rows stay inside the rounded corners.
            anchors { fill: parent; margins: Theme.listInset }
            reuseItems: true
            model: ctl.stateItems
            delegate: TideStateListViewInnerClass0 {
                highlighted: ListView.isCurrentItem
                onClicked: {
                    statesList.currentIndex = index
                    statesList.currentIndex = -1
                    ctl.statesList_changeHandler(index)
                }
            }
            Component.onCompleted: ctl.getStates()
        }

        LoadStatePanel {
            state: ctl.load
            visible: state.phase === LoadState.Failure || state.phase === LoadState.Empty
        }
    }

    LoadingOverlay {
        id: loadingGrp
        objectName: "loadingGrp"
        visible: ctl.loading
    }
}
