import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

// Writes the chosen day's predictions, for a span the user picks, to a CSV or iCalendar file.
Popup {
    id: popup

    required property QtObject exporter

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 700
    modal: true
    padding: Theme.margin
    background: Rectangle {
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
    }

    onOpened: exporter.prepare()

    ReplaceDialog {
        question: popup.exporter.replace
    }

    ColumnLayout {
        objectName: "grpExport"
        anchors.fill: parent
        spacing: 18

        ChoiceRow {
            objectName: "exportFormat"
            Layout.fillWidth: true
            caption: qsTr("File")
            values: ["csv", "ics"]
            labels: [qsTr("Spreadsheet (CSV)"), qsTr("Calendar (iCalendar)")]
            selected: popup.exporter.format
            onChosen: value => popup.exporter.format = value
        }
        ChoiceRow {
            objectName: "exportDays"
            Layout.fillWidth: true
            caption: qsTr("From the chosen day, for")
            values: ["7", "31", "92", "366"]
            labels: [qsTr("a week"), qsTr("a month"), qsTr("three months"), qsTr("a year")]
            selected: String(popup.exporter.days)
            onChosen: value => popup.exporter.days = Number(value)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            TextField {
                objectName: "exportPath"
                Layout.fillWidth: true
                text: popup.exporter.path
                font.pixelSize: Theme.textSmall
                onEditingFinished: popup.exporter.path = text
            }
            SaveLocationButton {
                objectName: "btExportChoose"
                path: popup.exporter.path
                nameFilters: popup.exporter.format === "ics" ? [qsTr("Calendar (*.ics)")]
                                                              : [qsTr("Spreadsheet (*.csv)")]
                defaultSuffix: popup.exporter.format
                onChosen: path => popup.exporter.path = path
            }
        }
        Label {
            objectName: "lblExportStatus"
            Layout.fillWidth: true
            visible: text !== ""
            text: popup.exporter.status
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSmall
            color: Theme.muted
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacing
            ActionBarButton {
                objectName: "btExportClose"
                text: qsTr("Close")
                onClicked: popup.close()
            }
            ActionBarButton {
                objectName: "btExportSave"
                text: qsTr("Save")
                onClicked: popup.exporter.save()
            }
        }
    }
}
