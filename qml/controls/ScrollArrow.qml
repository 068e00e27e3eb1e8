// The cue at one end of a Flickable that scrolls sideways: an arrow that
// shows more lies that way and pages there when tapped (greyed at the
// end).  Shown only while the content is wider than the view; the page
// keeps room for it beside the view, and the Flickable names one arrow in
// its `scrollCue` property.
import QtQuick

TextButton {
    id: arrow

    property Flickable target: null
    // -1 towards the start, +1 towards the end.
    property int direction: 1
    // How far a tap pages; 0: most of the view's width.  A view of items of
    // one width pages by whole items, so that none is left cut.
    property real step: 0
    // A view of items of differing widths turns its pages itself: a
    // function of the direction, called in place of the step.
    property var turn: null
    readonly property bool needed: target !== null && target.contentWidth > target.width + 1

    visible: needed
    width: Theme.touch
    text: direction < 0 ? "◀" : "▶"
    enabled: needed && (direction < 0 ? !target.atXBeginning : !target.atXEnd)
    onClicked: {
        if (arrow.turn) {
            arrow.turn(direction)
            return
        }
        const by = arrow.step > 0 ? arrow.step : Math.max(Theme.touch, 0.8 * target.width)
        const last = target.originX + target.contentWidth - target.width
        target.contentX = Math.max(target.originX, Math.min(last, target.contentX + direction * by))
    }
}
