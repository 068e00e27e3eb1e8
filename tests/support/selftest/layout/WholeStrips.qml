// Broken on purpose: a view paged up and down holding a row of strips that
// scrolls sideways, resting with the strips' faders cut at its bottom edge:
// each fader in the row's sight is named (not the row as one control), the
// strip beyond the row's right edge is not.  A view resting on the strips'
// names alone, the faders below its fold, passes.
import QtQuick

Rectangle {
    width: 600
    height: 400
    color: "black"
    component Strip: Item {
        width: 100
        height: 220
        Rectangle {
            width: 96
            height: 56
            color: "green"
            MouseArea { objectName: "name"; anchors.fill: parent }
        }
        Item {
            objectName: "fader"
            y: 60
            width: 96
            height: 150
            property real dragTravel: 100
        }
    }
    component StripRow: ListView {
        property Item scrollCue: null
        width: 200
        height: 220
        orientation: ListView.Horizontal
        clip: true
        cacheBuffer: 0
        model: 3
        delegate: Component { Strip {} }
    }
    Flickable {
        objectName: "strips"
        property Item scrollCue: stripsCue
        x: 0; y: 0; width: 200; height: 130
        contentHeight: 220
        clip: true
        StripRow { scrollCue: rowCue }
    }
    Rectangle { id: stripsCue; x: 210; y: 0; width: 22; height: 130; color: "gray" }
    Rectangle { id: rowCue; x: 0; y: 140; width: 200; height: 10; color: "gray" }
    Flickable {
        objectName: "stripsWhole"
        property Item scrollCue: wholeCue
        x: 250; y: 0; width: 200; height: 58
        contentHeight: 220
        clip: true
        StripRow { scrollCue: wholeRowCue }
    }
    Rectangle { id: wholeCue; x: 460; y: 0; width: 22; height: 58; color: "gray" }
    Rectangle { id: wholeRowCue; x: 250; y: 140; width: 200; height: 10; color: "gray" }
}
