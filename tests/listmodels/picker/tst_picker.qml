import QtQuick
import QtTest
import controls

Item {
    width: 400
    height: 400

    Picker {
        id: picker
        width: 360
        menuModel: owner.menu
    }

    // Names that wrap: rows of one height, paged whole.
    Picker {
        id: wrapped
        x: 0
        y: 0
        width: 160
        height: 330
        visible: false
        wrapText: true
    }

    // Names in one line, paged.
    Picker {
        id: oneLine
        width: 360
        visible: false
    }

    TestCase {
        name: "Picker"
        when: windowShown

        // The pickers make no rows ahead of their view: a row still being
        // made when the next test's reset leaves three would be cancelled out
        // of the menu's range (a warning).
        function initTestCase() {
            for (const shown of [picker, wrapped, oneLine])
                for (let i = 0; i < shown.children.length; ++i)
                    if (shown.children[i].scrollCue)
                        shown.children[i].cacheBuffer = 0
        }

        function init() {
            owner.reset()
            tryCompare(picker, "count", 3)
            waitForRendering(picker)
        }

        function rowText(row) {
            var item = picker.rowAt(row)
            return item ? item.text : undefined
        }

        function test_showsTheRowsOfTheMenu() {
            compare(picker.count, 3)
            compare(rowText(0), "Stereo")
            compare(picker.rowAt(0).subtext, "2 tracks")
            compare(rowText(1), "Multitrack")
            // A channel as the strips name it.
            compare(rowText(2), "Vox (Input 3)")
            compare(picker.currentIndex, -1)
            verify(!picker.rowAt(0).selected)
        }

        function test_clickingARowSetsTheCurrentIndex() {
            mouseClick(picker.rowAt(1))
            compare(owner.menu.currentIndex, 1)
            verify(picker.rowAt(1).selected)
            compare(owner.menu.itemAtCurrentIndex.buttonText, "Multitrack")
            mouseClick(picker.rowAt(2))
            compare(owner.menu.currentIndex, 2)
            verify(!picker.rowAt(1).selected)
        }

        function test_disabledRowIgnoresClicks() {
            owner.disableRow(0)
            mouseClick(picker.rowAt(0))
            compare(owner.menu.currentIndex, -1)
        }

        function test_ownerMovesTheHighlight() {
            owner.select(2)
            verify(picker.rowAt(2).selected)
            verify(!picker.rowAt(0).selected)
            owner.select(0)
            verify(picker.rowAt(0).selected)
            verify(!picker.rowAt(2).selected)
            owner.select(-1)
            verify(!picker.rowAt(0).selected)
        }

        function test_renamedChannelUpdatesItsRow() {
            owner.renameChannel("Lead")
            compare(rowText(2), "Lead (Input 3)")
            owner.renameChannel("")
            compare(rowText(2), "Input 3")
        }

        // Paging up from the last page rests on the same rows as paging
        // down did, each at a whole row: names that wrap, names in one line,
        // and from where a lit row far down the list brought the view (row
        // 20 of 31: the view does not start at the top).
        function test_rowsPageTheSameWaysBothWays_data() {
            return [{ tag: "wrapped", wraps: true, lit: -1 }, { tag: "one line", wraps: false, lit: -1 },
                    { tag: "lit row 20", wraps: false, lit: 20 }]
        }
        function test_rowsPageTheSameWaysBothWays(data) {
            var shown = data.wraps ? wrapped : oneLine
            owner.fill(31)
            // The menu only while paged: the next test's menu of three rows
            // finds no row of this one's still being made.
            shown.menuModel = owner.menu
            shown.visible = true
            tryCompare(shown, "count", 31)
            waitForRendering(shown)
            if (data.lit >= 0) {
                owner.select(data.lit)
                waitForRendering(shown)
                verify(shown.rowAt(data.lit).selected)
            }
            var view = null
            for (var i = 0; i < shown.children.length; ++i)
                if (shown.children[i].scrollCue)
                    view = shown.children[i]
            verify(view !== null)
            var cue = view.scrollCue
            verify(cue.needed)
            var pitch = shown.rowAt(Math.max(0, data.lit)).height + view.spacing
            var down = [view.contentY]
            for (var guard = 0; guard < 40 && !view.atYEnd; ++guard) {
                cue.page(1)
                down.push(view.contentY)
            }
            verify(view.atYEnd)
            var up = [view.contentY]
            for (guard = 0; guard < 40 && !view.atYBeginning; ++guard) {
                cue.page(-1)
                up.push(view.contentY)
            }
            shown.visible = false
            shown.menuModel = null
            verify(down.length > 2, JSON.stringify(down))
            if (data.lit >= 0)
                verify(down[0] > 0, JSON.stringify(down))
            // Up past where the walk started, where that was not the top.
            up.reverse()
            compare(JSON.stringify(up.slice(up.length - down.length)), JSON.stringify(down))
            for (i = 0; i < down.length; ++i)
                fuzzyCompare(down[i] / pitch, Math.round(down[i] / pitch), 0.01)
        }

        function test_itemRemovedWhileShown() {
            owner.select(2)
            owner.removeRow(1)
            compare(picker.count, 2)
            compare(rowText(1), "Vox (Input 3)")
            compare(owner.menu.currentIndex, 1)
            verify(picker.rowAt(1).selected)
            // The removed item is deleted on the next turn of the event loop.
            tryVerify(function() { return owner.liveItems() === 2 }, 2000)
        }
    }
}
