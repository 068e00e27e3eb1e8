// Broken on purpose: a column of readings (texts only) runs on below its
// view with nothing to say so, and a grid that scrolls both ways shows its
// sideways cue while rows lie below it without an up-and-down cue, resting
// with its third column cut.  A grid that names both cues and rests on
// whole cells passes.
import QtQuick

Rectangle {
    width: 800
    height: 400
    color: "black"
    Flickable {
        objectName: "readings"
        x: 0; y: 0; width: 200; height: 200
        contentWidth: width
        contentHeight: readings.height
        flickableDirection: Flickable.VerticalFlick
        clip: true
        Column {
            id: readings
            Repeater {
                model: 8
                Text { width: 200; height: 40; text: "Reading " + index; color: "white" }
            }
        }
    }
    Flickable {
        objectName: "grid"
        x: 210; y: 0; width: 250; height: 200
        contentWidth: 400
        contentHeight: 400
        clip: true
        property Item scrollCue: sideways
        Grid {
            columns: 4
            Repeater {
                model: 16
                MouseArea { width: 100; height: 100 }
            }
        }
    }
    Rectangle { id: sideways; x: 460; y: 90; width: 20; height: 20; color: "grey" }
    Flickable {
        objectName: "cuedGrid"
        x: 500; y: 0; width: 200; height: 200
        contentWidth: 400
        contentHeight: 400
        clip: true
        property Item scrollCue: cuedSideways
        property Item verticalScrollCue: cuedBelow
        Grid {
            columns: 4
            Repeater {
                model: 16
                MouseArea { width: 100; height: 100 }
            }
        }
    }
    Rectangle { id: cuedSideways; x: 700; y: 90; width: 20; height: 20; color: "grey" }
    Rectangle { id: cuedBelow; x: 600; y: 200; width: 20; height: 20; color: "grey" }
}
