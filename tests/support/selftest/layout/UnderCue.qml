// Broken on purpose: a list whose rows' remove buttons run on under the cue
// at its right edge (a tap on the cue's arrow would remove a row); a second
// list keeps its rows clear of its cue's lane and passes.
import QtQuick

Rectangle {
    width: 600
    height: 200
    color: "black"
    Flickable {
        objectName: "layerRows"
        x: 0; y: 0; width: 250; height: 120
        contentWidth: width
        contentHeight: rows.height
        flickableDirection: Flickable.VerticalFlick
        clip: true
        property Item scrollCue: layerCue
        Column {
            id: rows
            Repeater {
                model: 6
                Item {
                    width: 250; height: 60
                    MouseArea { objectName: "remove" + index; x: 190; width: 60; height: 56 }
                }
            }
        }
    }
    Rectangle { id: layerCue; objectName: "layerCue"; x: 228; y: 0; width: 22; height: 120; color: "grey" }
    Flickable {
        objectName: "clearRows"
        x: 300; y: 0; width: 250; height: 120
        contentWidth: width
        contentHeight: clearColumn.height
        flickableDirection: Flickable.VerticalFlick
        clip: true
        property Item scrollCue: clearCue
        Column {
            id: clearColumn
            Repeater {
                model: 6
                Item {
                    width: 228; height: 60
                    MouseArea { objectName: "clearRemove" + index; x: 168; width: 60; height: 56 }
                }
            }
        }
    }
    Rectangle { id: clearCue; objectName: "clearCue"; x: 528; y: 0; width: 22; height: 120; color: "grey" }
}
