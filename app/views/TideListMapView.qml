import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebChannel
import QtWebEngine
import Marlune

// The stations of the station list on a map. The page draws what the controller's
// map holds; the web view lies between the action bar and the banner strip.
BaseView {
    id: view

    title: "Tide Map"
    controller: ctl
    navigationContent: Component { BackButton {} }
    actionContent: Component {
        Row {
            spacing: 6
            ActionBarButton {
                objectName: "btAtlas"
                text: ctl.myMap.atlasShown ? qsTr("Stations") : qsTr("Currents")
                iconName: "graph.png"
                onClicked: ctl.toggleAtlas()
            }
            ActionBarButton {
                objectName: "btFit"
                text: qsTr("All")
                iconName: "fit.png"
                onClicked: ctl.fitToStations()
            }
        }
    }

    TideListMapViewController {
        id: ctl
        app: Marlune
        argument: view.argument
    }

    onActivated: ctl.activate()

    function hideWebView() { myMap.visible = false }

    WebChannel {
        id: channel
        Component.onCompleted: registerObjects({ "map": ctl.myMap, "graphics": ctl.myMap.myGraphicsLayer,
                                                 "buoys": ctl.buoys })
    }

    WebEngineView {
        id: myMap
        objectName: "myMap"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: timeBar.visible ? timeBar.top : parent.bottom
        // Shown once the map has loaded, so the initial extent never flashes before centring.
        opacity: ctl.myMap.visible ? 1 : 0
        webChannel: channel
        backgroundColor: Theme.sea
        // The chart's colours are the app's: the page takes them from its address.
        // The day chart's: dusk and night are drawn from it by the page's own filter.
        url: "qrc:/map/map.html?land=" + encodeURIComponent(Theme.dayColours.land) + "&sea="
             + encodeURIComponent(Theme.dayColours.sea) + "&shore=" + encodeURIComponent(Theme.dayColours.shore)

        // The palette and the scale's unit, on the page's root.
        function showChoices() {
            runJavaScript("document.documentElement.className = '" + Theme.pictureTint + "';"
                          + "document.documentElement.dataset.distance = '" + Marlune.displayPrefs.distance + "';"
                          + "window.dispatchEvent(new Event('marlune-distance'))")
        }
        onLoadingChanged: function (info) {
            if (info.status === WebEngineView.LoadSucceededStatus)
                showChoices()
        }
        Connections {
            target: Marlune.displayPrefs
            function onChanged() { myMap.showChoices() }
        }

        // A long press belongs to the map (it sets the position), not to a menu.
        onContextMenuRequested: function (request) { request.accepted = true }

        // Links of the page (the attribution's) open in the system browser.
        onNavigationRequested: function (request) {
            if (request.url.toString().startsWith("qrc:"))
                return
            request.action = WebEngineNavigationRequest.IgnoreRequest
            if (/^(https?|mailto):/.test(request.url.toString()))
                Qt.openUrlExternally(request.url)
        }
        onNewWindowRequested: function (request) {
            if (/^(https?|mailto):/.test(request.requestedUrl.toString()))
                Qt.openUrlExternally(request.requestedUrl)
        }
    }

    // The current atlas's time bar: the instant the water is shown at.
    Rectangle {
        id: timeBar
        objectName: "timeBar"
        visible: ctl.myMap.atlasShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64
        color: Theme.panel
        border.color: Theme.panelBorder

        RowLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 8
            Button {
                objectName: "butPlay"
                text: ctl.atlas.playing ? qsTr("Pause") : qsTr("Play")
                Layout.preferredHeight: 48
                onClicked: ctl.atlas.playing ? ctl.atlas.pause() : ctl.atlas.play()
            }
            Slider {
                id: timeSlider
                objectName: "sliderTime"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                from: -ctl.atlas.reachMinutes
                to: ctl.atlas.reachMinutes
                stepSize: ctl.atlas.stepMinutes
                snapMode: Slider.SnapAlways
                value: ctl.atlas.offsetMinutes
                onMoved: ctl.atlas.offsetMinutes = value
            }
            Label {
                id: instantLabel
                objectName: "lblInstant"
                text: ctl.instantText
                font.pixelSize: 18
                color: Theme.ink
                // As wide as the widest instant, so the slider holds still while it plays.
                Layout.preferredWidth: Math.ceil(widestInstant.width) + 4
                TextMetrics {
                    id: widestInstant
                    font: instantLabel.font
                    text: "Wed 12:59 PM"
                }
            }
            ComboBox {
                objectName: "dsStep"
                model: [10, 15, 30, 60]
                displayText: currentValue + " min"
                currentIndex: model.indexOf(ctl.atlas.stepMinutes)
                Layout.preferredHeight: 48
                onActivated: ctl.atlas.stepMinutes = currentValue
            }
            Button {
                objectName: "butNow"
                text: qsTr("Now")
                Layout.preferredHeight: 48
                onClicked: ctl.atlas.toNow()
            }
        }
    }

    // A long-pressed station: what it is, how far, and what its water does.
    Popup {
        id: card
        objectName: "stationCard"
        visible: ctl.card.shown
        x: (parent.width - width) / 2
        // Away from the station it tells of: at the map's foot for one in its upper half.
        y: ctl.cardBelow ? myMap.height - height - 12 : 12
        // Clear of the zoom buttons and the buoys' switch in the map's top corners.
        width: Math.min(parent.width - 280, 560)
        padding: 12
        // It stays while the time bar moves; it closes by its button.
        closePolicy: Popup.CloseOnEscape
        onClosed: ctl.card.close()
        background: Rectangle {
            color: Theme.panel
            border.color: Theme.panelBorder
            radius: 6
        }

        ColumnLayout {
            width: card.availableWidth
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "lblCardName"
                    text: ctl.card.name
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.ink
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "butCardClose"
                    text: qsTr("Close")
                    Layout.preferredHeight: 48
                    Layout.alignment: Qt.AlignTop
                    onClicked: ctl.card.close()
                }
            }
            Label {
                objectName: "lblCardKind"
                text: ctl.card.kind + " station · " + ctl.card.distance
                font.pixelSize: 16
                color: Theme.muted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "lblCardWhen"
                visible: ctl.card.when.length > 0
                text: qsTr("At %1").arg(ctl.card.when)
                font.pixelSize: 16
                color: Theme.muted
                Layout.fillWidth: true
            }
            Label {
                objectName: "lblCardNow"
                text: ctl.card.now
                font.pixelSize: 18
                color: Theme.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "lblCardNext"
                visible: text.length > 0
                text: ctl.card.next
                font.pixelSize: 16
                color: Theme.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Repeater {
                model: ctl.card.bins
                delegate: Label {
                    required property var modelData
                    required property int index
                    objectName: "lblCardBin" + index
                    text: modelData.name + ": " + modelData.now
                    font.pixelSize: 15
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    // A tap that reached several stations: the user picks one.
    Popup {
        id: chooser
        objectName: "pileChooser"
        visible: ctl.pile.length > 1
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520)
        height: Math.min(parent.height - 40, pileList.contentHeight + topPadding + bottomPadding)
        modal: true
        padding: 6
        onClosed: ctl.dismissPile()

        ListView {
            id: pileList
            anchors.fill: parent
            clip: true
            model: ctl.pile
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "pileRow" + index
                width: ListView.view.width
                height: 56
                onClicked: ctl.choose(index)
                contentItem: Row {
                    spacing: 12
                    Image {
                        source: Theme.picture("assets/" + modelData.icon)
                        sourceSize: Qt.size(36, 36)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: modelData.name
                        font.pixelSize: 18
                        elide: Text.ElideRight
                        width: pileList.width - 72
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
