// Broken on purpose: a fader whose cap all but fills its track moves over
// 20 px of drag, and a slider keeps its drag from the views without saying
// how far it travels.  A knob turned over 240 px, a fader with a long
// track and a graph whose handle moves over the graph's height pass.
import QtQuick

Rectangle {
    width: 600
    height: 400
    color: "black"
    Item {
        objectName: "shortFader"
        x: 0; y: 0; width: 80; height: 64
        readonly property real dragTravel: height - 44
        MouseArea { anchors.fill: parent; preventStealing: true }
    }
    Item {
        objectName: "slider"
        x: 100; y: 0; width: 300; height: 56
        MouseArea { anchors.fill: parent; preventStealing: true }
    }
    Item {
        objectName: "knob"
        x: 0; y: 100; width: 120; height: 170
        property real dragTravel: 240
        MouseArea { anchors.fill: parent; preventStealing: true }
    }
    Item {
        objectName: "fader"
        x: 140; y: 100; width: 80; height: 200
        readonly property real dragTravel: height - 44
        MouseArea { y: 40; width: parent.width; height: parent.height - 40; preventStealing: true }
    }
    Item {
        objectName: "graph"
        x: 240; y: 100; width: 300; height: 150
        readonly property real dragTravel: Math.min(width, height)
        MouseArea { objectName: "handle"; x: 20; y: 20; width: 40; height: 40; preventStealing: true }
    }
}
