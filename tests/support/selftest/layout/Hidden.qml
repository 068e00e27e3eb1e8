// Broken on purpose: a page that scrolls only up and down holds a knob past
// its right edge, and a row of bands scrolls sideways with nothing to say
// that more lie beside it, as does a row of tabs whose last is cut at its
// edge; a tab's name ends in an ellipsis.  A second row
// names its cue, and a channel's name may be elided: both pass.
import QtQuick

Rectangle {
    width: 600
    height: 400
    color: "black"
    Flickable {
        objectName: "page"
        x: 0; y: 0; width: 300; height: 200
        contentWidth: width
        contentHeight: 400
        flickableDirection: Flickable.VerticalFlick
        clip: true
        MouseArea { objectName: "drive"; x: 250; y: 20; width: 100; height: 100 }
        MouseArea { objectName: "trim"; x: 20; y: 300; width: 100; height: 56 }
    }
    Flickable {
        objectName: "bands"
        x: 0; y: 220; width: 300; height: 80
        contentWidth: 900
        contentHeight: height
        clip: true
        MouseArea { x: 0; width: 200; height: 80 }
        MouseArea { x: 600; width: 200; height: 80 }
    }
    Flickable {
        objectName: "cuedBands"
        x: 0; y: 310; width: 300; height: 80
        contentWidth: 900
        contentHeight: height
        clip: true
        property Item scrollCue: cue
        MouseArea { x: 600; width: 200; height: 80 }
    }
    Rectangle { id: cue; objectName: "moreBands"; x: 310; y: 310; width: 20; height: 80; color: "grey" }
    // A row of tabs whose last is cut at the view's edge, with no cue.
    Flickable {
        objectName: "cutTabs"
        x: 320; y: 100; width: 250; height: 56
        contentWidth: 400
        contentHeight: height
        clip: true
        MouseArea { x: 0; width: 200; height: 56 }
        MouseArea { x: 200; width: 100; height: 56 }
    }
    Text { objectName: "tabLabel"; x: 400; y: 20; width: 60; elide: Text.ElideRight; text: "Compressor" }
    Text {
        objectName: "channelName"
        property bool mayElide: true
        x: 400; y: 60; width: 60
        elide: Text.ElideRight
        text: "Lead vocal left"
    }
}
