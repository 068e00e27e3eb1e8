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
