// The cue of a Flickable that scrolls up and down: along its right edge a
// lane with a bar showing which part of the content is in view, an arrow at
// the bottom while more lies below (and at the top while more lies above).
// The cue takes every tap in its lane itself, so nothing under it is ever
// tapped through it: a tap on an arrow pages the view that way, a tap in the
// lane above or below the bar pages it towards the tap, and a flick of the
// view still moves it.  The view keeps the lane clear of its controls (its
// content narrower by the cue's width while the cue is shown).  The
// Flickable names it in its `scrollCue` property.  Declare it on the
// Flickable itself, or beside it (a sibling, after it), never in its
// content:
//     ScrollCue { parent: view; target: view }
//     ScrollCue { target: view }
// A page moves by `step` (0: most of the view's height), coming to rest on a
// multiple of `snap` where one is given (whole rows of buttons, so that
// paging back from the end lands on the first row, not just short of it).
import QtQuick

Item {
    id: cue

    property Flickable target: null
    readonly property bool needed: target !== null && target.contentHeight > target.height + 1
    readonly property bool moreBelow: needed && !target.atYEnd
    readonly property bool moreAbove: needed && !target.atYBeginning
    property real step: 0
    property real snap: 0
    // The room the view keeps clear of its controls at its right edge while
    // the cue is there: its content is that much narrower.
    readonly property real lane: needed ? width + 2 : 0

    // Pages the view up (-1) or down (+1), within its ends.
    function page(direction) {
        if (!needed)
            return
        const by = step > 0 ? step : Math.max(Theme.touch, 0.8 * target.height)
        const last = target.originY + target.contentHeight - target.height
        let to = target.contentY - target.originY + direction * by
        if (snap > 0)
            to = (direction > 0 ? Math.ceil(to / snap - 0.001) : Math.floor(to / snap + 0.001)) * snap
        target.contentY = Math.max(target.originY, Math.min(last, target.originY + to))
    }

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

    // The lane: a tap above the bar pages up, below it down, on it nothing.
    MouseArea {
        objectName: "scrollLane"
        anchors.fill: parent
        onClicked: (mouse) => {
            if (mouse.y < thumb.y)
                cue.page(-1)
            else if (mouse.y > thumb.y + thumb.height)
                cue.page(1)
        }
    }
    // The part in view.
    Rectangle {
        id: thumb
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
        id: arrow
        property alias text: glyph.text
        property int direction: 1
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
        // The lane's width and a touch target's height from the view's end.
        MouseArea {
            x: arrow.width - cue.width
            y: arrow.direction < 0 ? 0 : arrow.height - height
            width: cue.width
            height: Math.min(Theme.touch, cue.height / 2)
            onClicked: cue.page(arrow.direction)
        }
    }
    Arrow {
        objectName: "moreAbove"
        anchors.top: parent.top
        visible: cue.moreAbove
        direction: -1
        text: "▲"
    }
    Arrow {
        objectName: "moreBelow"
        anchors.bottom: parent.bottom
        visible: cue.moreBelow
        direction: 1
        text: "▼"
    }
}
