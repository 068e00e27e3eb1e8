// Broken on purpose: a view resting with a knob cut at its bottom edge (its
// "-" and "+" below the fold, its value half seen).  The knob above it,
// whole, and a view holding its knob whole pass.
import QtQuick

Rectangle {
    width: 600
    height: 500
    color: "black"
    component Knob: Item {
        width: 120
        height: 232
        property real dragTravel: 240
        MouseArea { width: parent.width; height: 170; preventStealing: true }
        Text { y: 140; text: "2700 ms"; color: "white" }
        MouseArea { objectName: "stepDown"; x: 4; y: 172; width: 56; height: 56 }
        MouseArea { objectName: "stepUp"; x: 62; y: 172; width: 56; height: 56 }
    }
    Flickable {
        id: cut
        objectName: "program"
        property Item scrollCue: cutCue
        x: 0; y: 0; width: 200; height: 260
        contentHeight: 480
        clip: true
        Knob { objectName: "delayLeft"; y: 0 }
        Knob { objectName: "delayRight"; y: 244 }
    }
    Rectangle { id: cutCue; x: 210; y: 0; width: 22; height: 260; color: "gray" }
    Flickable {
        objectName: "whole"
        property Item scrollCue: wholeCue
        x: 250; y: 0; width: 200; height: 244
        contentHeight: 488
        clip: true
        Knob { objectName: "damping"; y: 0 }
        Knob { objectName: "dampingSlope"; y: 244 }
    }
    Rectangle { id: wholeCue; x: 460; y: 0; width: 22; height: 244; color: "gray" }
}
