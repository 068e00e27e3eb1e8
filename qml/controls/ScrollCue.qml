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
// A page moves by `step` (0: most of the view's height) and comes to rest
// with a whole row at the view's top: on a multiple of `snap` where one is
// given (rows of one height, such as the mix column's buttons, so that
// paging back from the end lands on the first row, not just short of it),
// else, in a list or grid view, on the top of the row the page would cut.
// A view that pages by rows is as high as the whole rows that fit in its
// room (`fit`), so that no row is cut at its bottom edge either, and its
// last page ends with its last row whole and its first whole too:
//     ListView { height: cue.fit(parent.height, Theme.touch + spacing) ... }
import QtQuick

Item {
    id: cue

    property Flickable target: null
    // (A view of whole controls, as high as they take, pages where its
    // content is higher than its room.)
    readonly property bool needed: target !== null && target.contentHeight > (room >= 0 ? room : target.height) + 1
    readonly property bool moreBelow: needed && !target.atYEnd
    readonly property bool moreAbove: needed && !target.atYBeginning
    property real step: 0
    property real snap: 0
    // The gap between one row and the next (a list's spacing).
    property real gap: target && typeof target.spacing === "number" ? target.spacing : 0
    // The room the view keeps clear of its controls at its right edge while
    // the cue is there: its content is that much narrower.
    readonly property real lane: needed ? width + 2 : 0

    // The height of the whole rows that fit in `room`, each `pitch` (a row
    // and the gap after it; `snap` when not given) from the next: at least
    // one row, and the whole room where no pitch is known.
    function fit(room, pitch) {
        const p = pitch !== undefined ? pitch : snap
        if (!(p > gap) || room < p - gap)
            return room
        return Math.floor((room + gap) / p + 0.001) * p - gap
    }

    // A view given the `room` it may take rests and pages on the controls
    // and readings of its content, each whole in view or wholly out of it
    // (a knob with its value and its buttons, a button, a nested view, a
    // text of its own, a row of `rows`, an item read as one, which says so
    // in its `pagedWhole`: a graph, a column of meters): it rests with one
    // at its top, is as high as the whole ones below it that fit in the room
    // (`shown`, its height), and a page moves on to the first one not
    // shown; paging back up rests on the places paging down did, and the
    // last page ends with the content's end:
    //     Flickable { id: view; height: cue.shown ... }
    //     ScrollCue { target: view; room: view.parent.height }
    property real room: -1
    readonly property bool wholeControls: room >= 0
    // Where the view rests (its contentY less its originY).
    property real restAt: 0
    // Worked out once the content is laid out (from the places of all it
    // holds, which a binding would read as they are being laid out).
    readonly property real shown: Math.max(0, Math.min(settled, room))
    property real settled: Infinity
    function settle() {
        if (wholeControls)
            settled = wholeFrom(restAt)
    }
    onRestAtChanged: Qt.callLater(settle)
    onRoomChanged: Qt.callLater(restOnAPage)
    // After a new size or new content the view rests on the place a page
    // would (the one at or above where it stood).
    function restOnAPage() {
        if (!wholeControls || !target || target.moving)
            return
        const at = target.contentY - target.originY
        const all = stops()
        let to = 0
        for (let i = 0; i < all.length; ++i)
            if (all[i] <= at + 0.5)
                to = all[i]
        rest(to)
    }

    // The top and bottom, in the content, of each control and reading (a
    // nested view as one, but of a row that scrolls only sideways, such as
    // the channel strips, those in its sight each).  A section's heading (a
    // text, or a row of items, with a `heading` property set) and the first
    // control under it are one: no page ends on a heading.
    function spans() {
        const out = []
        if (!target)
            return out
        // Whether the item is a heading (pushed as a unit of its own).
        const walk = function (item, top) {
            if (!item.visible || item.opacity <= 0)
                return false
            const sized = item.width > 0 && item.height > 0
            if (sized && item.contentItem !== undefined && item.flickableDirection === Flickable.HorizontalFlick) {
                const row = item.contentItem
                for (let i = 0; i < row.children.length; ++i) {
                    const child = row.children[i]
                    const x = row.x + child.x
                    if (x < item.width - 1 && x + child.width > 1)
                        walk(child, top + row.y + child.y)
                }
                return false
            }
            // A row of `rows` is whole or wholly out of view as one (a
            // switch's box with its caption and its button).
            const input = item.parent === cue.rows || item.pagedWhole === true || item.dragTravel !== undefined
                          || (item.acceptedButtons !== undefined && item.acceptedButtons !== Qt.NoButton)
                          || item.flickableDirection !== undefined || item.cursorPosition !== undefined
            if (sized && input) {
                out.push([top, top + item.height])
                return false
            }
            if (sized && typeof item.text === "string" && item.text !== "" && item.elide !== undefined) {
                const h = Math.min(item.height, item.contentHeight)
                const off = item.verticalAlignment === Text.AlignVCenter ? (item.height - h) / 2
                          : item.verticalAlignment === Text.AlignBottom ? item.height - h : 0
                out.push([top + off, top + off + h])
                return item.heading === true
            }
            const children = item.children
            // The unit of the heading just walked, or -1.
            let heading = -1
            const start = out.length
            for (let i = 0; i < children.length; ++i) {
                const first = out.length
                const isHeading = walk(children[i], top + children[i].y)
                if (out.length === first)
                    continue
                // What stands under the heading: it reaches down to the
                // bottom of the first control there.
                if (heading >= 0 && top + children[i].y >= out[heading][1] - 0.5) {
                    let low = Infinity
                    for (let k = first; k < out.length; ++k)
                        low = Math.min(low, out[k][1])
                    out[heading][1] = Math.max(out[heading][1], low)
                }
                heading = isHeading ? first : -1
            }
            // A heading of several items (a title beside its state lights)
            // is one unit.
            if (item.heading === true && out.length > start) {
                let high = Infinity
                let low = -Infinity
                for (let k = start; k < out.length; ++k) {
                    high = Math.min(high, out[k][0])
                    low = Math.max(low, out[k][1])
                }
                out.splice(start, out.length - start, [high, low])
                return true
            }
            return false
        }
        walk(target.contentItem, 0)
        return out
    }
    // The line `y` of the content cuts none of `units`.
    function clear(units, y) {
        for (let i = 0; i < units.length; ++i)
            if (units[i][0] < y - 0.5 && units[i][1] > y + 0.5)
                return false
        return true
    }
    // The height of the whole controls that fit in the room from `at`.
    function wholeFrom(at) {
        if (!target || !target.visible || target.contentHeight <= room + 0.5)
            return room
        const end = at + room
        if (target.contentHeight <= end + 0.5)
            return target.contentHeight - at
        const units = spans()
        let best = -1
        for (let i = 0; i < units.length; ++i)
            for (let k = 0; k < 2; ++k) {
                const y = units[i][k]
                if (y > at + 0.5 && y <= end + 0.5 && y > best && clear(units, y))
                    best = y
            }
        return best > at ? best - at : room
    }
    // Where each page rests: from the first, each the first control the
    // one before did not show, and the last the highest line cutting none
    // from which the rest of the content fits.
    function stops() {
        const out = [0]
        if (!target || !(room > 0))
            return out
        const all = target.contentHeight
        const units = spans()
        while (out[out.length - 1] + room < all - 0.5 && out.length < 200) {
            const at = out[out.length - 1]
            const next = at + wholeFrom(at)
            if (next + room >= all - 0.5) {
                let last = next
                for (let i = 0; i < units.length; ++i)
                    for (let k = 0; k < 2; ++k) {
                        const y = units[i][k]
                        if (y > at + 0.5 && y >= all - room - 0.5 && y < last && clear(units, y))
                            last = y
                    }
                out.push(last)
                break
            }
            out.push(next)
        }
        return out
    }
    function rest(at) {
        restAt = at
        target.contentY = target.originY + at
        settle()
    }
    // The controls of the content may move without the content's height
    // changing (another model's knobs in the same rows).
    Connections {
        target: cue.wholeControls && cue.target ? cue.target.contentItem : null
        function onChildrenRectChanged() { Qt.callLater(cue.restOnAPage) }
    }
    Connections {
        target: cue.wholeControls ? cue.target : null
        function onContentHeightChanged() { Qt.callLater(cue.restOnAPage) }
        function onWidthChanged() { Qt.callLater(cue.restOnAPage) }
        function onVisibleChanged() { Qt.callLater(cue.settle) }
        function onContentYChanged() {
            if (!cue.target.moving)
                cue.restAt = cue.target.contentY - cue.target.originY
        }
        // A flick comes to rest on the control its top would cut.
        function onMovementEnded() {
            const at = cue.target.contentY - cue.target.originY
            const units = cue.spans()
            let line = 0
            for (let i = 0; i < units.length; ++i)
                for (let k = 0; k < 2; ++k) {
                    const y = units[i][k]
                    if (y <= at + 0.5 && y > line && cue.clear(units, y))
                        line = y
                }
            cue.rest(line)
        }
    }

    // Pages the view up (-1) or down (+1), within its ends.
    function page(direction) {
        if (!needed)
            return
        if (wholeControls) {
            const at = target.contentY - target.originY
            const all = stops()
            // The next place a page rests on either way (from elsewhere, after
            // a flick or a new size, the page down shows nothing twice and
            // skips nothing: the next place is a line within its room).
            let to = at
            for (let i = 0; i < all.length; ++i)
                if (direction < 0 ? all[i] < at - 0.5 : all[i] > at + 0.5 && to === at)
                    to = all[i]
            rest(to)
            return
        }
        const by = step > 0 ? step : Math.max(Theme.touch, 0.8 * target.height)
        const first = target.originY
        const last = first + target.contentHeight - target.height
        const from = target.contentY
        if (snap > 0) {
            // Whole rows a page, on the same places either way: a multiple
            // of the page from the top, or the last place.
            const unit = Math.max(1, Math.ceil(by / snap - 0.001)) * snap
            const at = from - first
            const end = last - first
            let stop = direction > 0 ? Math.floor(at / unit + 0.001) * unit + unit
                                     : Math.ceil(at / unit - 0.001) * unit - unit
            if (direction > 0 && stop > end - 0.5)
                stop = end
            target.contentY = Math.max(first, Math.min(last, first + stop))
            return
        }
        let to = Math.max(first, Math.min(last, from + direction * by))
        target.contentY = to
        // The row the top cuts is shown whole, or, paging down where that
        // would not move the view on, the row after it.
        const row = rowAt(to + 0.5)
        if (!row || row.y >= to - 0.5)
            return
        to = direction > 0 && row.y <= from + 0.5 ? row.y + row.height + gap : row.y
        target.contentY = Math.max(first, Math.min(last, to))
    }
    // Where a view paged by `snap` rests to show the content's height `y`
    // (from its top): the place a page rests on (a multiple of the page, or
    // the last place) that holds it.
    function placeHolding(y) {
        const by = step > 0 ? step : Math.max(Theme.touch, 0.8 * target.height)
        const unit = Math.max(1, Math.ceil(by / snap - 0.001)) * snap
        const end = target.contentHeight - target.height
        return Math.max(0, Math.min(end, Math.floor(y / unit + 0.001) * unit))
    }
    // After a new size (or rows of a new height) a view paged by `snap`
    // rests on the place a page would that holds its top: its pages are
    // another height now.
    function restOnASnapPage() {
        if (!target || target.moving || !(snap > 0) || wholeControls)
            return
        const at = target.contentY - target.originY
        const to = placeHolding(at)
        if (Math.abs(to - at) > 0.5)
            target.contentY = target.originY + to
    }
    Connections {
        target: cue.snap > 0 && !cue.wholeControls ? cue.target : null
        function onHeightChanged() { Qt.callLater(cue.restOnASnapPage) }
    }
    onSnapChanged: Qt.callLater(restOnASnapPage)
    // The item of the view's content whose rows the view pages (a Column of
    // sections), where it is no list or grid view.
    property Item rows: null
    // The row at content height `y` ({y, height} in the content), or null:
    // a list's or grid's delegate (made for the view's new place), or a
    // child of `rows`.
    function rowAt(y) {
        if (typeof target.itemAt === "function") {
            target.forceLayout()
            const item = target.itemAt(target.contentX + 1, y)
            return item ? { y: item.y, height: item.height } : null
        }
        if (!rows)
            return null
        const top = rows.mapToItem(target.contentItem, 0, 0).y
        for (let i = 0; i < rows.children.length; ++i) {
            const child = rows.children[i]
            if (child.visible && child.height > 0 && y >= top + child.y && y < top + child.y + child.height)
                return { y: top + child.y, height: child.height }
        }
        return null
    }

    visible: needed && target.visible
    // On the Flickable itself rather than beside it (read again on a new
    // parent: a binding misses the parent a declaration sets).
    property bool placedOnTarget: false
    function place() { placedOnTarget = target !== null && parent === target }
    onParentChanged: place()
    onTargetChanged: place()
    Component.onCompleted: {
        place()
        Qt.callLater(settle)
    }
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
