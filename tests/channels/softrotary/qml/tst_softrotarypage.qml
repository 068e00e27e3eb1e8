import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    SoftRotaryPage {
        id: page
        anchors.fill: parent
        manager: rotaries
        channelManager: channels
    }

    // A model without soft rotaries (DI-5, KX-R): its configured list is empty.
    SoftRotaryPage {
        id: none
        x: world.width  // beside the window, out of the way
        width: 1280
        height: 800
        channelManager: QtObject {
            property var configuredSoftRotaryChannels: ListModel {}
        }
    }

    TestCase {
        name: "SoftRotaryPage"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size
        // (the page without rotaries, beside the window, set aside).
        function test_layoutAtEachSize() {
            none.visible = false
            compare(layoutCheck.atSizes(world), "")
            none.visible = true
        }

        function strip(i) { return findChild(page, "rotary_" + i) }
        function picker(name) { return findChild(page, name) }
        function lines(i) {
            var s = strip(i)
            return [s.channel.typeString, s.line1, s.line2, s.line3].join("/")
        }

        function init() { rotaries.resetCache() }

        function test_1_wholeEditAndApply() {
            compare(findChild(page, "rotaryStrips").count, 8)
            verify(!findChild(page, "noRotaries").visible)
            var apply = findChild(page, "applyRotaries")
            verify(!apply.enabled)

            mouseClick(strip(2))
            compare(page.rotary, 2)
            verify(!picker("subtypePicker").enabled)
            // "Send Level Fader" is row 16, below the picker's fold.
            picker("typePicker").picked(16)
            compare(rotaries.softRotaryTypeModel.currentIndex, 16)
            verify(picker("subtypePicker").enabled)
            mouseClick(picker("subtypePicker").rowAt(1))
            mouseClick(picker("valuePicker").rowAt(1))
            mouseClick(picker("keyFunctionPicker").rowAt(1))
            compare(picker("valuePicker").currentIndex, 1)
            compare(picker("valuePicker").rowAt(1).text, "Aux1")
            verify(strip(2).channel.isModified)
            compare(strip(2).border.color, Theme.active)
            verify(apply.enabled)

            hub.clearFrames()
            mouseClick(apply)
            verify(!apply.enabled)
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["7F 08 08 00 00 00 21 21 0E 02 03 00 10 01"])
            compare(lines(2), "Send Level Fader/Ip1/Aux1/Assign")
            verify(!strip(2).channel.isModified)
            // The page showed the rotary again after the reset.
            tryCompare(rotaries.softRotaryKeyFuncModel, "currentIndex", 1)
        }

        function test_2_cancelDiscards() {
            mouseClick(strip(4))
            picker("typePicker").picked(0)  // "Unassigned": the stored type, no edit
            verify(!rotaries.cacheModified)
            picker("typePicker").picked(7)  // "Main Level Fader"
            verify(rotaries.cacheModified)
            // Main LR, far down the list, is lit and scrolled into view.
            var sub = picker("subtypePicker")
            tryVerify(function () { return sub.rowAt(sub.currentIndex) !== null })
            compare(sub.rowAt(sub.currentIndex).text, "MainLR")
            mouseClick(findChild(page, "cancelRotaries"))
            verify(!rotaries.cacheModified)
            verify(!strip(4).channel.isModified)
            tryCompare(rotaries.softRotaryTypeModel, "currentIndex", 0)
            compare(rotaries.softRotarySubtypeModel, null)
        }

        function test_0_modelWithoutRotariesSaysSo() {
            verify(findChild(none, "noRotaries").visible)
            verify(!findChild(none, "applyRotaries").parent.visible)
            verify(!findChild(page, "noRotaries").visible)
        }

        function test_3_consoleChangeReachesTheStrip() {
            hub.startDispatch()
            verify(hub.post("21 21 0E 03 01 68 00 02"))
            verify(hub.waitDispatched())
            tryCompare(strip(3), "line3", "PAFL")
            compare(lines(3), "Main Level Fader/MainLR//PAFL")
        }
    }
}
