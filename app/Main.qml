import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marlune

ApplicationWindow {
    id: window

    title: "Marlune"
    color: Theme.background
    // The controls' own colours (text fields, pop-ups, lists) follow the palette too.
    palette {
        window: Theme.background
        windowText: Theme.ink
        base: Theme.panel
        alternateBase: Theme.stripe
        text: Theme.ink
        placeholderText: Theme.faint
        button: Theme.cream
        buttonText: Theme.ink
        brightText: Theme.light
        highlight: Theme.highlight
        highlightedText: Theme.ink
        light: Theme.cream
        midlight: Theme.stripe
        mid: Theme.divider
        dark: Theme.panelBorder
        shadow: Theme.night
        toolTipBase: Theme.panel
        toolTipText: Theme.ink
    }

    readonly property alias stack: stack

    // Sizes and shows the window for the screen it opens on, and follows that screen.
    WindowPlacement {
        window: window
        request: Marlune.windowSize
        memoryFile: Marlune.windowMemoryFile
    }

    // Every view that can be pushed, by name.
    readonly property var pages: ({
        "MoorvaleHomeView": homeView,
        "TideStateListView": tideStateListView,
        "TideListView": tideListView,
        "TideListMapView": tideListMapView,
        "MarluneDetailView1": marluneDetailView1,
        "MarluneGraphView": marluneGraphView,
        "MoonPhasesView": moonPhasesView,
        "AboutView": aboutView,
        "SettingsView": settingsView,
        "TideTableView": tideTableView
    })

    Component { id: homeView; MoorvaleHomeView {} }
    Component { id: tideStateListView; TideStateListView {} }
    Component { id: tideListView; TideListView {} }
    Component { id: tideListMapView; TideListMapView {} }
    Component { id: marluneDetailView1; MarluneDetailView1 {} }
    Component { id: marluneGraphView; MarluneGraphView {} }
    Component { id: moonPhasesView; MoonPhasesView {} }
    Component { id: aboutView; AboutView {} }
    Component { id: settingsView; SettingsView {} }
    Component { id: tideTableView; TideTableView {} }

    function pushView(name, argument) {
        const page = pages[name]
        if (!page) {
            console.warn("Marlune: no view named", name)
            return
        }
        stack.push(page, { argument: argument })
    }

    Connections {
        target: Marlune
        function onPushRequested(view, argument) { window.pushView(view, argument) }
        function onPopRequested() { if (stack.depth > 1) stack.pop() }
    }

    // The device's back key: the view takes its web view off the screen, then goes.
    BackKey {
        window: window
        enabled: stack.depth > 1
        onActivated: {
            stack.currentItem.hideWebView()
            stack.pop()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ActionBar {
            id: actionBar
            objectName: "actionBar"
            Layout.fillWidth: true
            view: stack.currentItem
        }

        StackView {
            id: stack
            objectName: "viewStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The banner strip lies over the bottom 60 units; views end above it.
            Layout.bottomMargin: Theme.stripHeight
            initialItem: homeView
            // The keyboard belongs to the view on top: Tab walks its controls from here.
            focus: true
            onCurrentItemChanged: forceActiveFocus()
        }
    }

    // A failed save is told over the view whose control it was, just below the action bar,
    // above the web views too.
    SaveNotice {
        anchors { top: parent.top; topMargin: Marlune.actionBarHeight + Theme.margin
                  horizontalCenter: parent.horizontalCenter }
        z: 1001
    }

    // Web views lie above the views and the action bar, each in its own rectangle.
    Item {
        id: webLayer
        objectName: "webLayer"
        anchors.fill: parent
        z: 1000
        Component.onCompleted: Marlune.webLayer = webLayer

        // The banner strip, for as long as the app runs, placed by Marlune.bannerStrip.
        AppWebView {
            id: bannerStrip
            objectName: "bannerStrip"
            readonly property BannerStrip strip: Marlune.bannerStrip
            // Read through strip.placed, so that placing the strip moves it (a call is not watched).
            readonly property rect place: strip.placed
                                          ? strip.viewPort(Qt.size(webLayer.width, webLayer.height))
                                          : Qt.rect(0, 0, 0, 0)
            x: place.x
            y: place.y
            width: place.width
            height: place.height
            links.active: strip.placed
            url: Marlune.displayPrefs.page(strip.address, Theme.palette)
            onUrlChanged: strip.setViewPort()
            onLoadSucceeded: strip.loaded()
            onLoadStarted: address => strip.started(address)
            onLoadFailed: code => strip.failed(code)
            Component.onCompleted: strip.view = bannerStrip

            Connections {
                target: bannerStrip.strip
                function onReloadRequested() { bannerStrip.reload() }
            }
        }
    }
}
