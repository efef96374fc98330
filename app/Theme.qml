pragma Singleton
import QtQuick
import Marlune

// The look of the app in one place: every colour (in the three palettes), text size and
// common distance that the pages use. Day's ground and chrome and the action bar's height
// come from Marlune.
QtObject {
    // Palette: the one the settings chose, after the IHO S-52 colour tables. Day is the
    // app's own; Dusk and Night lie on a black ground, Night in dim red with no white and
    // nothing brighter than the chart, to keep the eyes used to the dark.
    readonly property string palette: Marlune.displayPrefs.palette
    readonly property QtObject colours: palette === "night" ? nightColours
                                      : palette === "dusk" ? duskColours : dayColours

    readonly property color background: colours.background
    readonly property color chrome: colours.chrome
    /** The chrome's colour where it marks something on a panel: distances, chevrons. */
    readonly property color accent: colours.accent
    /** Text and marks on the chrome. */
    readonly property color light: colours.light
    /** The moon's own frame. */
    readonly property color night: colours.night
    readonly property color ink: colours.ink
    readonly property color muted: colours.muted
    readonly property color faint: colours.faint
    readonly property color alert: colours.alert
    readonly property color panel: colours.panel
    readonly property color panelBorder: colours.panelBorder
    readonly property color stripe: colours.stripe
    readonly property color highlight: colours.highlight
    readonly property color divider: colours.divider
    readonly property color cream: colours.cream
    readonly property color switchOff: colours.switchOff
    readonly property color toolButton: colours.toolButton
    readonly property color scrim: colours.scrim
    // The map's chart: buff land, pale blue water, a dark shoreline by day.
    readonly property color sea: colours.sea
    readonly property color land: colours.land
    readonly property color shore: colours.shore
    readonly property color moonAge: colours.moonAge
    /** Text on the moon view's black. */
    readonly property color moonText: colours.moonText
    readonly property color nightPanel: colours.nightPanel
    readonly property color nightBar: colours.nightBar
    readonly property color nightRule: colours.nightRule
    /** Pictures (icons, the moon) as the palette draws them: "" by day. */
    readonly property string pictureTint: palette === "day" ? "" : palette

    /** A shipped picture ("assets/up.png") as the palette draws it. */
    function picture(path) {
        return pictureTint === "" ? "qrc:/" + path : "image://palette/" + pictureTint + "/" + path
    }

    readonly property QtObject dayColours: QtObject {
        readonly property color background: Marlune.backgroundColor
        readonly property color chrome: Marlune.actionBarChromeColor
        readonly property color accent: Marlune.actionBarChromeColor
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
        readonly property color sea: "#b5d6e6"
        readonly property color land: "#efe4c0"
        readonly property color shore: "#5d5a4b"
        readonly property color moonAge: "#d9c98f"
        readonly property color moonText: "#f4ecd2"
        readonly property color nightPanel: "#222222"
        readonly property color nightBar: "#1a1a1a"
        readonly property color nightRule: "#3a3a3a"
    }

    readonly property QtObject duskColours: QtObject {
        readonly property color background: "black"
        readonly property color chrome: "#3d2e05"
        readonly property color accent: "#b0903e"
        readonly property color light: "#d6ccb0"
        readonly property color night: "black"
        readonly property color ink: "#c8bf9f"
        readonly property color muted: "#a3946c"
        readonly property color faint: "#7a6d4c"
        readonly property color alert: "#c8584a"
        readonly property color panel: "#15130e"
        readonly property color panelBorder: "#5e4c20"
        readonly property color stripe: "#1d1a13"
        readonly property color highlight: "#6b5520"
        readonly property color divider: "#3a3324"
        readonly property color cream: "#1f1b12"
        readonly property color switchOff: "#4a453a"
        readonly property color toolButton: "#555555"
        readonly property color scrim: "#b0000000"
        readonly property color sea: "#0e2836"
        readonly property color land: "#2b2618"
        readonly property color shore: "#8c8672"
        readonly property color moonAge: "#a8996a"
        readonly property color moonText: "#d6ccb0"
        readonly property color nightPanel: "#181714"
        readonly property color nightBar: "#100f0c"
        readonly property color nightRule: "#2a2720"
    }

    // Every colour here has a luma below the Night check's level (tests/app/screens).
    readonly property QtObject nightColours: QtObject {
        readonly property color background: "black"
        readonly property color chrome: "#1e0500"
        readonly property color accent: "#962812"
        readonly property color light: "#a82a10"
        readonly property color night: "black"
        readonly property color ink: "#a02810"
        readonly property color muted: "#7c200c"
        readonly property color faint: "#561608"
        readonly property color alert: "#a83c08"
        readonly property color panel: "#080200"
        readonly property color panelBorder: "#3c0e04"
        readonly property color stripe: "#0f0300"
        readonly property color highlight: "#4c1206"
        readonly property color divider: "#280802"
        readonly property color cream: "#0c0300"
        readonly property color switchOff: "#2c0a04"
        readonly property color toolButton: "#2c0a04"
        readonly property color scrim: "#c0000000"
        readonly property color sea: "#02050a"
        readonly property color land: "#140b02"
        readonly property color shore: "#5c1a08"
        readonly property color moonAge: "#8c2410"
        readonly property color moonText: "#a02810"
        readonly property color nightPanel: "#0a0200"
        readonly property color nightBar: "#060100"
        readonly property color nightRule: "#220602"
    }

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
    /** Below this width views take their compact forms. */
    readonly property int narrowWidth: 1000
}
