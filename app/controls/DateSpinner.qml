import QtQuick
import QtQuick.Controls

// A day-month-year spinner. setDate() shows a day; dateModified() reports only the
// user's turns, with the day held to the length of the month.
Row {
    id: spinner

    signal dateModified(int year, int month, int day)

    function setDate(year, month, day) {
        yearBox.value = year
        monthBox.value = month
        dayBox.value = day
    }

    function daysIn(year, month) { return new Date(year, month, 0).getDate() }

    function report() {
        dayBox.value = Math.min(dayBox.value, daysIn(yearBox.value, monthBox.value))
        dateModified(yearBox.value, monthBox.value, dayBox.value)
    }

    spacing: 16

    component Field: SpinBox {
        implicitHeight: 72
        font.pixelSize: 28
        editable: false
        wrap: true
        onValueModified: spinner.report()
    }

    Field {
        id: dayBox
        objectName: "dsDay"
        width: 170
        from: 1
        to: 31
    }
    Field {
        id: monthBox
        objectName: "dsMonth"
        width: 200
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
        width: 210
        from: 1900
        to: 2100
        wrap: false
        textFromValue: function(value) { return String(value) }
    }
}
