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
        menuModel: owner.menu
    }

    TestCase {
        name: "Picker"
        when: windowShown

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
        // down did, each at a whole row.
        function test_wrappedRowsPageTheSameWaysBothWays() {
            owner.fill(31)
            wrapped.visible = true
            tryCompare(wrapped, "count", 31)
            waitForRendering(wrapped)
            var view = null
            for (var i = 0; i < wrapped.children.length; ++i)
                if (wrapped.children[i].scrollCue)
                    view = wrapped.children[i]
            verify(view !== null)
            var cue = view.scrollCue
            verify(cue.needed)
            var pitch = wrapped.rowAt(0).height + view.spacing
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
            wrapped.visible = false
            verify(down.length > 2, JSON.stringify(down))
            compare(JSON.stringify(up.reverse()), JSON.stringify(down))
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
