import QtQuick
import Marlune

// Opens the save-location chooser on the folder and name of `path`; `chosen` hands on the
// file picked.
ActionBarButton {
    id: button

    required property string path
    property alias nameFilters: dialog.nameFilters
    property alias defaultSuffix: dialog.defaultSuffix

    signal chosen(string path)

    text: qsTr("Choose…")
    implicitHeight: Theme.fingerSize
    implicitWidth: Math.max(Theme.fingerSize, contentItem.implicitWidth + leftPadding + rightPadding)
    Accessible.name: qsTr("Choose where to save")
    onClicked: {
        const file = SaveLocation.proposal(button.path)
        dialog.currentFolder = SaveLocation.folderOf(file)
        dialog.selectedFile = file
        dialog.open()
    }

    SaveLocationPopup {
        id: dialog
        objectName: "saveLocationDialog"
        title: button.Accessible.name
        onAccepted: button.chosen(SaveLocation.path(selectedFile))
    }
}
