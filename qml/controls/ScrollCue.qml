// The cue of a Flickable that scrolls up and down: along its right edge a
// bar showing which part of the content is in view, with an arrow at the
// bottom while more lies below (and at the top while more lies above).  It
// takes no input (a finger flicks the view), so it covers no control; the
// Flickable names it in its `scrollCue` property.  Declare it beside the
// Flickable (a sibling, after it), or on the Flickable itself, never in its
// content:
//     ScrollCue { target: view }
//     ScrollCue { parent: view; target: view }
// Where the view keeps the cue's width clear of its content (a lane of its
// own, no control under it), the arrows are buttons (`pages`): a tap pages
// the view that way, by `step` (0: most of the view's height), coming to
// rest on a multiple of `snap` where one is given (whole rows of buttons,
// so that paging back from the end lands on the first row, not just short
// of it).  Such a cue stands on the Flickable itself.
import QtQuick

Item {
    id: cue

    property Flickable target: null
    readonly property bool needed: target !== null && target.contentHeight > target.height + 1
    readonly property bool moreBelow: needed && !target.atYEnd
    readonly property bool moreAbove: needed && !target.atYBeginning
    property bool pages: false
    property real step: 0
    property real snap: 0

    // Pages the view up (-1) or down (+1), within its ends.
    function page(direction) {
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
            visible: cue.pages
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
