import QtQuick
import QtQuick.Controls
import Marlune

// One station: its kind's picture, its name and its distance from the user.
ListRow {
    id: row

    required property int index
    required property QtObject record

    striped: index % 2 === 1
    // The whole name, however the label elides it, and the distance.
    Accessible.name: !record ? "" : record.StationDescription + ", " + lblDistance.text

    contentItem: Item {
        Image {
            id: imgIcon
            objectName: "imgIcon"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            width: 52; height: 52
            asynchronous: true
            source: row.record && row.record.MenuIcon ? Theme.picture("assets/" + row.record.MenuIcon) : ""
        }
        Label {
            objectName: "lblDescription"
            anchors { left: imgIcon.right; leftMargin: 20; right: lblDistance.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: row.record ? row.record.StationDescription : ""
            font.pixelSize: Theme.textBody
            lineHeight: 0.95
            color: Theme.ink
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            id: lblDistance
            objectName: "lblDistance"
            anchors { right: chevron.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            width: Math.max(120, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: !row.record ? Formatter.distance(Formatter.noDistance)
                              : Formatter.distanceFrom(row.record.Distance, row.record.Lat, row.record.Lon,
                                                       Marlune._lat, Marlune._long, Marlune.displayPrefs.distance)
            font.pixelSize: Theme.textBody
            font.bold: true
            color: Theme.accent
        }
        Label {
            id: chevron
            anchors { right: parent.right; rightMargin: 22; verticalCenter: parent.verticalCenter }
            text: "›"
            font.pixelSize: Theme.textChevron
            color: Theme.accent
        }
    }
}
