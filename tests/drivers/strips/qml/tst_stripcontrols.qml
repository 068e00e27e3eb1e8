import QtQuick
import QtTest
import controls

Item {
    width: 900
    height: 400

    ChannelNameField {
        id: field
        driver: nameDriver
    }
    ColourPicker {
        id: picker
        y: 80
        driver: colourDriver
        colours: channelColours
    }
    AssignButtons {
        id: dcas
        y: 160
        driver: dcaDriver
        label: "DCA"
    }

    TestCase {
        name: "StripControls"
        when: windowShown

        function init() {
            hub.clearFrames()
        }

        function typeText(t) {
            for (let i = 0; i < t.length; ++i)
                keyClick(t[i])
        }

        // Before any test edits it: the strip's name from the mirror.
        function initTestCase() {
            compare(field.text, "Vox")
            compare(picker.currentIndex, 1)
            verify(findChild(dcas, "group0").checked && findChild(dcas, "group2").checked)
        }

        function test_typingTrumpetSendsTrumpe() {
            mouseClick(field)
            verify(field.editing)
            typeText("Trumpet")
            compare(field.text, "Trumpe")
            keyClick(Qt.Key_Return)
            verify(!field.editing)
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["7F 08 0E 00 00 00 18 18 0C 00 05 00 00 54 72 75 6D 70 65 00"])
            tryCompare(nameDriver, "channelName", "Trumpe")
            compare(field.text, "Trumpe")
            compare(hub.frameCount(), 1)
        }

        function test_nameRules_data() {
            return [
                { tag: "quotes", typed: "\u2018A\u2019", kept: "'A'" },
                { tag: "en dash", typed: "A\u2013B", kept: "A---B" },
                { tag: "em dash", typed: "A\u2014B", kept: "A--B" },
                { tag: "not shown", typed: "Ä#%$<é", kept: "" },
                { tag: "allowed marks", typed: ".*-!&'()+,/:=?_@", kept: ".*-!&'" },
            ]
        }
        function test_nameRules(data) {
            compare(field.cleaned(data.typed), data.kept)
        }

        function test_escapeKeepsTheName() {
            const before = nameDriver.channelName
            mouseClick(field)
            typeText("Bass")
            keyClick(Qt.Key_Escape)
            compare(field.text, before)
            hub.tickA()
            compare(hub.frameCount(), 0)
        }

        function test_pickerShowsTheColourAndWritesIt() {
            compare(picker.currentIndex, colourDriver.value)
            mouseClick(findChild(picker, "swatch3"))
            compare(colourDriver.value, 3)
            compare(picker.currentIndex, 3)
            hub.tickA()
            compare(hub.frames(), ["7F 08 0F 00 00 00 18 18 0D 00 05 00 00 00 00 FF 00 01 00 00 00"])
        }

        function test_swatchesComeFromTheTable() {
            compare(findChild(picker, "swatch7").color, Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1))
            compare(findChild(picker, "swatch8").color, Qt.rgba(42 / 255, 42 / 255, 42 / 255, 1))
            verify(findChild(picker, "swatch9") === null)
        }

        function test_consoleColourMovesTheSelection() {
            hub.startDispatch()
            verify(hub.post("18 18 0D 00 05 00 00 FF FF 00 00 01 00 00 00"))
            tryCompare(picker, "currentIndex", 5)
            verify(findChild(picker, "swatch5").selected)
            verify(!findChild(picker, "swatch3").selected)
            verify(hub.waitDispatched())
            compare(hub.frameCount(), 0)
        }

        function test_assignToggleSendsItsFrame() {
            const button = findChild(dcas, "group3")
            verify(!button.checked)
            mouseClick(button)
            verify(button.checked)
            compare(dcaDriver.value & 8, 8)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 1D 05 03 01 00"])
        }

        function test_consoleDcaMessageChangesTheToggles() {
            hub.startDispatch()
            verify(!findChild(dcas, "group6").checked)
            verify(hub.post("07 07 1D 05 06 01 00"))
            tryVerify(function() { return findChild(dcas, "group6").checked }, 2000)
            verify(hub.post("07 07 1D 05 00 00 00"))
            tryVerify(function() { return !findChild(dcas, "group0").checked }, 2000)
            verify(hub.waitDispatched())
            compare(hub.frameCount(), 0)
        }
    }
}
