pragma Singleton
import QtQuick
import Marlune

// The look of the app in one place: every colour, text size and common distance that
// the pages use. The shell's own colours and the action bar's height come from Marlune.
QtObject {
    // Palette
    readonly property color background: Marlune.backgroundColor
    readonly property color chrome: Marlune.actionBarChromeColor
    readonly property color light: "white"
    readonly property color night: "black"
    readonly property color ink: "#1d3557"
    readonly property color muted: "#5b4a1e"
    readonly property color faint: "#8a7a50"
    readonly property color alert: "#8b1e1e"
    readonly property color panel: "#faf5e8"
    readonly property color panelBorder: "#a88a3c"
    readonly property color stripe: "#f3ecd9"
    readonly property color highlight: "#e2c56f"
    readonly property color divider: "#d8cba5"
    readonly property color cream: "#f4ecd2"
    readonly property color switchOff: "#b8b0a0"
    readonly property color toolButton: "#dddddd"
    readonly property color scrim: "#80000000"
    // The map's chart: buff land, pale blue water, a dark shoreline.
    readonly property color sea: "#b5d6e6"
    readonly property color land: "#efe4c0"
    readonly property color shore: "#5d5a4b"
    readonly property color moonAge: "#d9c98f"
    readonly property color nightPanel: "#222222"
    readonly property color nightBar: "#1a1a1a"
    readonly property color nightRule: "#3a3a3a"

    // Text sizes, in layout units
    /** A long caption on a narrow button. */
    readonly property int textTight: 16
    readonly property int textSmall: 18
    readonly property int textNote: 20
    readonly property int textBody: 22
    readonly property int textRow: 24
    readonly property int textHeading: 26
    readonly property int textLarge: 28
    readonly property int textMoonDate: 34
    readonly property int textSpinnerArrow: 38
    readonly property int textChevron: 40
    readonly property int textMenuChevron: 44

    // Sizes and distances, in layout units
    readonly property int margin: 20
    readonly property int spacingSmall: 10
    readonly property int spacing: 12
    readonly property int spacingMedium: 14
    readonly property int spacingLarge: 16
    /** From a row's edge to its picture or its chevron. */
    readonly property int rowInset: 24
    /** From a list panel's border to its rows. */
    readonly property int listInset: 6
    readonly property int frameInset: 2
    readonly property int actionBarHeight: Marlune.actionBarHeight
    /** The banner strip's band along the bottom; views end above it. */
    readonly property int stripHeight: 60
    /** The least width and height of anything a finger presses. */
    readonly property int fingerSize: 48
    /** How far a finger travels sideways before a swipe turns the page. */
    readonly property int swipeDistance: 80
    /** Below this width views take their compact forms. */
    readonly property int narrowWidth: 1000
}
