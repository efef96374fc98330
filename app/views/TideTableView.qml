import QtQuick
import QtQuick.Controls
import QtWebEngine
import Marlune

// The server's printable table for a week or a month, printed to PDF where the user says.
BaseView {
    id: view

    title: qsTr("Tide Table")
    controller: ctl

    TideTableViewController {
        id: ctl
        app: Marlune
        argument: view.argument
        wv: wv
    }

    function hideWebView() { ctl.hideWebView() }

    navigationContent: Component {
        ActionBarButton {
            objectName: "backBtn"
            text: qsTr("Back")
            iconName: "back.png"
            onClicked: ctl.backBTN_clickHandler()
        }
    }

    actionContent: Component {
        Row {
            spacing: 8
            TextField {
                objectName: "pdfPath"
                anchors.verticalCenter: parent.verticalCenter
                width: 420
                text: ctl.pdfPath
                font.pixelSize: Theme.textSmall
                onEditingFinished: ctl.pdfPath = text
            }
            SaveLocationButton {
                objectName: "butChoosePdf"
                anchors.verticalCenter: parent.verticalCenter
                path: ctl.pdfPath
                nameFilters: [qsTr("PDF document (*.pdf)")]
                defaultSuffix: "pdf"
                onChosen: path => ctl.pdfPath = path
            }
            ActionBarButton {
                objectName: "butPaper"
                // The size it prints on; a tap takes the other.
                text: ctl.a4 ? qsTr("Paper: A4") : qsTr("Paper: Letter")
                onClicked: ctl.a4 = !ctl.a4
            }
            ActionBarButton {
                objectName: "butPrint"
                text: qsTr("Save PDF")
                onClicked: ctl.print()
            }
        }
    }

    WebEngineView {
        id: wv
        objectName: "wv"
        parent: Marlune.webLayer
        x: ctl.viewPort.x
        y: ctl.viewPort.y
        width: ctl.viewPort.width
        height: ctl.viewPort.height
        // A page that failed is never shown: the words below say what happened.
        visible: ctl.onScreen && ctl.load.phase !== LoadState.Failure
        url: Marlune.displayPrefs.page(ctl.pageAddress, Theme.palette)
        backgroundColor: Theme.panel
        onUrlChanged: ctl.setViewPort()
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                ctl.wv_LoadComplete()
            else if (info.status === WebEngineView.LoadFailedStatus)
                // An HTTP status is positive; a network error's code is negative.
                ctl.onWebViewError(info.errorCode > 0 ? info.errorCode : 0)
        }
        onPdfPrintingFinished: (filePath, success) => ctl.pdfPrinted(filePath, success)
    }

    Component.onCompleted: ctl.init()

    Connections {
        target: ctl
        function onPrintRequested(path) {
            wv.printToPdf(path, ctl.a4 ? WebEngineView.A4 : WebEngineView.Letter, WebEngineView.Portrait)
        }
    }

    ReplaceDialog {
        question: ctl.replace
    }

    Rectangle {
        anchors { fill: parent; margins: Theme.margin }
        visible: ctl.load.phase === LoadState.Failure
        radius: 16
        color: Theme.panel
        border.color: Theme.panelBorder
        border.width: 2
        LoadStatePanel {
            objectName: "loadState"
            state: ctl.load
        }
    }

    Label {
        objectName: "lblStatus"
        parent: Marlune.webLayer
        z: 1002
        visible: ctl.status !== "" && ctl.onScreen
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 70 }
        text: ctl.status
        padding: 10
        font.pixelSize: Theme.textBody
        color: Theme.light
        background: Rectangle { radius: 8; color: Theme.scrim }
    }

    LoadingOverlay {
        objectName: "loadingGrp"
        visible: ctl.loading
        z: 1001
        parent: Marlune.webLayer
    }
}
