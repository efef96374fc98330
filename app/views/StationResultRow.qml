import QtQuick
import QtQuick.Controls
import Marlune

// One station found: tide or current icon, its name, its state and how far it is.
ListRow {
    id: row

    required property int index
    required property string name
    required property string stateName
    required property string kindIcon
    required property int distance
    required property QtObject record

    striped: index % 2 === 1
    implicitHeight: 68

    contentItem: Item {
        Image {
            id: imgIcon
            anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
            width: 40; height: 40
            sourceSize: Qt.size(80, 80)
            source: Theme.picture("assets/" + row.kindIcon)
        }
        Label {
            id: lblDistance
            anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
            text: Formatter.distanceFrom(row.distance, row.record.Lat, row.record.Lon, Marlune._lat, Marlune._long,
                                         Marlune.displayPrefs.distance)
            font.pixelSize: Theme.textSmall
            color: Theme.muted
        }
        Label {
            id: lblState
            anchors { right: lblDistance.left; rightMargin: 18; verticalCenter: parent.verticalCenter }
            text: row.stateName
            font.pixelSize: Theme.textSmall
            font.bold: true
            color: Theme.muted
        }
        Label {
            anchors { left: imgIcon.right; leftMargin: 16; right: lblState.left; rightMargin: 12
                      verticalCenter: parent.verticalCenter }
            text: row.name
            font.pixelSize: Theme.textBody
            color: Theme.ink
            elide: Text.ElideRight
        }
    }
}
