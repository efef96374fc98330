import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// Where a file goes, in the app's own look: the folder, its folders to step into, the
// file's name, and Save and Cancel a finger can hit. `accepted` gives `selectedFile`.
AppPopup {
    id: popup

    property url currentFolder
    property url selectedFile
    property var nameFilters: []
    property string defaultSuffix
    property string title

    signal accepted()

    // As tall as the room allows.
    implicitHeight: 680

    onAboutToShow: {
        txtName.text = selectedFile.toString() === "" ? "" : SaveLocation.path(selectedFile).split("/").pop()
        folders.model = SaveLocation.subfolders(currentFolder)
    }

    function openFolder(folder) {
        currentFolder = folder
        folders.model = SaveLocation.subfolders(folder)
    }

    ColumnLayout {
        objectName: "grpSaveLocation"
        width: parent.width
        // The folders take what the rest leaves of the panel.
        height: Math.max(implicitHeight, popup.contentItem ? popup.contentItem.height : 0)
        spacing: Theme.spacing

        Label {
            Layout.fillWidth: true
            text: popup.title
            font.pixelSize: Theme.textHeading
            font.bold: true
            color: Theme.ink
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            ActionBarButton {
                objectName: "btSaveLocationUp"
                text: qsTr("Up")
                Accessible.name: qsTr("Up one folder")
                onClicked: popup.openFolder(SaveLocation.parentFolder(popup.currentFolder))
            }
            Label {
                objectName: "lblSaveFolder"
                Layout.fillWidth: true
                text: SaveLocation.path(popup.currentFolder)
                font.pixelSize: Theme.textSmall
                color: Theme.muted
                elide: Text.ElideMiddle
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.panel
            border.color: Theme.panelBorder
            border.width: 2
            clip: true
            FlickList {
                id: folders
                objectName: "saveLocationFolders"
                anchors { fill: parent; margins: Theme.frameInset }
                delegate: ListRow {
                    required property int index
                    required property string modelData
                    striped: index % 2 === 1
                    implicitHeight: 56
                    text: modelData
                    Accessible.name: qsTr("Folder %1").arg(modelData)
                    contentItem: Label {
                        leftPadding: Theme.rowInset
                        text: modelData + "/"
                        font.pixelSize: Theme.textBody
                        color: Theme.ink
                        elide: Text.ElideMiddle
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: popup.openFolder(SaveLocation.fileIn(popup.currentFolder, modelData, ""))
                }
            }
            Label {
                anchors.centerIn: parent
                visible: folders.count === 0
                text: qsTr("No folders here")
                font.pixelSize: Theme.textSmall
                font.italic: true
                color: Theme.faint
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            Label {
                text: qsTr("Name")
                font.pixelSize: Theme.textBody
                font.bold: true
                color: Theme.ink
            }
            TextField {
                id: txtName
                objectName: "saveLocationName"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.fingerSize
                font.pixelSize: Theme.textBody
                Accessible.name: qsTr("File name")
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onAccepted: btSave.clicked()
            }
        }
        Label {
            Layout.fillWidth: true
            visible: popup.nameFilters.length > 0
            text: popup.nameFilters.join(", ")
            font.pixelSize: Theme.textSmall
            color: Theme.muted
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacing
            ActionBarButton {
                objectName: "btSaveLocationCancel"
                text: qsTr("Cancel")
                onClicked: popup.close()
            }
            ActionBarButton {
                id: btSave
                objectName: "btSaveLocationSave"
                text: qsTr("Save")
                enabled: txtName.text.trim() !== ""
                onClicked: {
                    popup.selectedFile = SaveLocation.fileIn(popup.currentFolder, txtName.text,
                                                             popup.defaultSuffix)
                    popup.accepted()
                    popup.close()
                }
            }
        }
    }
}
