// A clean page: buttons side by side, a nested button inside its panel, a
// long row in a Flickable scrolled partly out of view, resting on whole
// controls, with its cue beside it, an elided name.
import QtQuick

Rectangle {
    width: 400
    height: 300
    color: "black"
    Rectangle {
        objectName: "panel"
        x: 10; y: 10; width: 300; height: 80
        MouseArea { anchors.fill: parent }
        Rectangle {
            objectName: "inner"
            x: 10; y: 10; width: 100; height: 56
            MouseArea { anchors.fill: parent }
        }
    }
    Flickable {
        x: 10; y: 100; width: 350; height: 80
        clip: true
        contentWidth: 1000
        contentX: 120
        property Item scrollCue: more
        Row {
            spacing: 10
            Repeater {
                model: 8
                Rectangle {
                    width: 110; height: 56
                    MouseArea { anchors.fill: parent }
                }
            }
        }
    }
    Rectangle { id: more; x: 360; y: 100; width: 40; height: 80; color: "grey" }
    Text {
        property bool mayElide: true
        x: 10; y: 200; width: 60
        elide: Text.ElideRight
        text: "A long channel name"
    }
}
