import QtQuick

// The home view's skin: one top-level group holding the content group.
Item {
    id: skin

    default property alias content: contentGroup.data
    property string state: "normal" // "normal" and "disabled" look alike

    Item {
        id: contentGroup
        objectName: "contentGroup"
        anchors.fill: parent
    }
}
