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

            Rectangle {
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
                text: Formatter.position(Marlune._lat, Marlune._long)
                font.pixelSize: Theme.textSmall
                color: Theme.muted
                wrapMode: Text.Wrap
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
