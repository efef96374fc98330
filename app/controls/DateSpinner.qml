import QtQuick
import Marlune
import QtQuick.Controls

// A day-month-year spinner. setDate() shows a day; dateModified() reports only the
// user's turns, with the day held to the length of the month.
Row {
    id: spinner

    signal dateModified(int year, int month, int day)

    // The month shown before the latest turn: a month turned past December or before
    // January carries into the year.
    property int shownMonth: 1

    function setDate(year, month, day) {
        yearBox.value = year
        monthBox.value = month
        dayBox.value = day
        shownMonth = month
    }

    function daysIn(year, month) { return new Date(year, month, 0).getDate() }

    function carryIntoYear() {
        const turn = monthBox.value - shownMonth
        if (Math.abs(turn) === 11) {
            const year = yearBox.value + (turn < 0 ? 1 : -1)
            if (year >= yearBox.from && year <= yearBox.to)
                yearBox.value = year
            else
                monthBox.value = shownMonth // the spinner's first or last month
        }
        shownMonth = monthBox.value
    }

    function report() {
        carryIntoYear()
        dayBox.value = Math.min(dayBox.value, daysIn(yearBox.value, monthBox.value))
        dateModified(yearBox.value, monthBox.value, dayBox.value)
    }

    /** Narrower fields and steps, for small screens. */
    property bool compact: false
    readonly property int stepWidth: compact ? 56 : 64

    spacing: Theme.spacingLarge

    component Step: Rectangle {
        property bool pressed
        property string sign
        width: spinner.stepWidth
        height: parent ? parent.height : 72
        radius: 12
        color: pressed ? Theme.highlight : Theme.stripe
        border.color: Theme.panelBorder
        border.width: 2
        Label {
            anchors.centerIn: parent
            text: parent.sign
            font.pixelSize: Theme.textSpinnerArrow
            font.bold: true
            color: Theme.accent
        }
    }

    component Field: SpinBox {
        id: box
        implicitHeight: 76
        font.pixelSize: Theme.textLarge
        editable: false
        wrap: true
        leftPadding: spinner.stepWidth + 6
        rightPadding: spinner.stepWidth + 6
        onValueModified: spinner.report()

        contentItem: Label {
            text: box.textFromValue(box.value, box.locale)
            font: box.font
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 12
            color: Theme.light
            border.color: Theme.panelBorder
            border.width: 2
        }
        down.indicator: Step { x: 0; sign: "−"; pressed: box.down.pressed }
        up.indicator: Step { x: box.width - width; sign: "+"; pressed: box.up.pressed }
    }

    Field {
        id: dayBox
        objectName: "dsDay"
        width: spinner.compact ? 170 : 220
        Accessible.name: qsTr("Day")
        from: 1
        to: 31
    }
    Field {
        id: monthBox
        objectName: "dsMonth"
        width: spinner.compact ? 190 : 250
        Accessible.name: qsTr("Month")
        from: 1
        to: 12
        textFromValue: function(value) {
            return ["Jan", "Feb", "Mar", "Apr", "May", "Jun",
                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"][value - 1]
        }
    }
    Field {
        id: yearBox
        objectName: "dsYear"
        width: spinner.compact ? 200 : 260
        Accessible.name: qsTr("Year")
        from: 1900
        to: 2100
        wrap: false
        textFromValue: function(value) { return String(value) }
    }
}
