// Broken on purpose: a bank of strips that scrolls up and down ends on a
// strip whose PAFL button the view's bottom cuts, and a column of mix
// buttons runs on below its view, neither with anything to say that more
// lies below; each rests with a control cut at its bottom edge.  A third
// view names its cue and rests with its strip's PAFL wholly below it, and
// a fourth holds all it has: both pass.
import QtQuick

Rectangle {
    width: 800
    height: 400
    color: "black"
    Flickable {
        objectName: "strips"
        x: 0; y: 0; width: 200; height: 300
        contentWidth: width
        contentHeight: 420
        flickableDirection: Flickable.VerticalFlick
        clip: true
        Item {
            width: 168; height: 420
            MouseArea { objectName: "fader"; y: 60; width: 168; height: 200 }
            MouseArea { objectName: "pafl"; y: 270; width: 168; height: 56 }
        }
    }
    Flickable {
        objectName: "mixButtons"
        x: 210; y: 0; width: 200; height: 120
        contentWidth: width
        contentHeight: 400
        clip: true
        Column {
            spacing: 6
            Repeater {
                model: 7
                MouseArea { width: 200; height: 50 }
            }
        }
    }
    Flickable {
        objectName: "cuedStrips"
        x: 420; y: 0; width: 200; height: 300
        contentWidth: width
        contentHeight: 420
        flickableDirection: Flickable.VerticalFlick
        clip: true
        property Item scrollCue: cue
        MouseArea { objectName: "cuedPafl"; y: 310; width: 168; height: 56 }
    }
    Rectangle { id: cue; objectName: "moreBelow"; x: 600; y: 280; width: 20; height: 20; color: "grey" }
    Flickable {
        objectName: "wholeStrip"
        x: 630; y: 0; width: 168; height: 400
        contentWidth: width
        contentHeight: 400
        flickableDirection: Flickable.VerticalFlick
        clip: true
        MouseArea { objectName: "wholePafl"; y: 330; width: 168; height: 56 }
    }
}
