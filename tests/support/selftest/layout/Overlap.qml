// Broken on purpose: the "Mute" button lies half over the "Solo" button.
import QtQuick

Rectangle {
    width: 400
    height: 300
    color: "black"
    Rectangle {
        objectName: "solo"
        x: 20; y: 20; width: 120; height: 56
        MouseArea { objectName: "soloArea"; anchors.fill: parent }
    }
    Rectangle {
        objectName: "mute"
        x: 80; y: 40; width: 120; height: 56
        MouseArea { objectName: "muteArea"; anchors.fill: parent }
    }
}
