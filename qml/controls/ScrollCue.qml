// The cue of a Flickable that scrolls up and down: along its right edge a
// bar showing which part of the content is in view, with an arrow at the
// bottom while more lies below (and at the top while more lies above).  It
// takes no input (a finger flicks the view), so it covers no control; the
// Flickable names it in its `scrollCue` property.  Declare it beside the
// Flickable (a sibling, after it), or on the Flickable itself, never in its
// content:
//     ScrollCue { target: view }
//     ScrollCue { parent: view; target: view }
import QtQuick

Item {
    id: cue

    property Flickable target: null
    readonly property bool needed: target !== null && target.contentHeight > target.height + 1
    readonly property bool moreBelow: needed && !target.atYEnd
    readonly property bool moreAbove: needed && !target.atYBeginning

    visible: needed && target.visible
    // On the Flickable itself rather than beside it (read again on a new
    // parent: a binding misses the parent a declaration sets).
    property bool placedOnTarget: false
    function place() { placedOnTarget = target !== null && parent === target }
    onParentChanged: place()
    onTargetChanged: place()
    Component.onCompleted: place()
    // Over the view's right edge.
    x: !target ? 0 : placedOnTarget ? target.width - width : target.x + target.width - width
    y: !target || placedOnTarget ? 0 : target.y
    height: target ? target.height : 0
    width: 22
    z: target ? target.z + 1 : 0

    // The part in view.
    Rectangle {
        objectName: "scrollThumb"
        anchors.right: parent.right
        anchors.rightMargin: 2
        width: 5
        y: cue.target ? cue.target.visibleArea.yPosition * cue.height : 0
        height: cue.target ? Math.max(Theme.touch / 2, cue.target.visibleArea.heightRatio * cue.height) : 0
        radius: 2
        antialiasing: false
        color: Theme.accent
        opacity: 0.8
    }
    component Arrow: Rectangle {
        property alias text: glyph.text
        anchors.right: parent.right
        width: 22
        height: 22
        radius: 11
        antialiasing: false
        color: Theme.accent
        Text {
            id: glyph
            anchors.centerIn: parent
            color: Theme.background
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
        }
    }
    Arrow {
        objectName: "moreAbove"
        anchors.top: parent.top
        visible: cue.moreAbove
        text: "▲"
    }
    Arrow {
        objectName: "moreBelow"
        anchors.bottom: parent.bottom
        visible: cue.moreBelow
        text: "▼"
    }
}
