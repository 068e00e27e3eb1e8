import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

// A strip's own settings opened from its name on the mixing page: each
// control sends its frame on the recording hook, and a console message
// moves it back.
Item {
    id: world
    width: 1280
    height: 680
    // The bench's driver, under a name the page does not have.
    readonly property QtObject benchDriver: copyPasteResetDriver

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
        copyPasteResetDriver: world.benchDriver
    }

    TestCase {
        name: "ChannelOptions"
        when: windowShown

        readonly property var options: findChild(processing, "channelOptions")

        function child(parent, name) {
            const item = findChild(parent, name)
            verify(item !== null, name)
            return item
        }
        // The strip at a row of the strip area (while it is built).
        function strip(row) {
            const place = child(processing, "stripArea").itemAtIndex(row)
            verify(place !== null, "row " + row)
            return place.children[0]
        }
        // Taps as a finger makes them: apart by more than a double click,
        // on what is drawn.  The test's mouse events carry their own time,
        // which moves on by 500 ms after each release, so no tap counts as a
        // double tap without that being waited out in real time.  A panel
        // just shown has its rows placed only when the next frame is
        // prepared: the tap waits for the layout of the item and what places
        // it (and taps even if that is still pending, as a finger would).
        function tap(item, x, y) {
            verify(Qt.styleHints.mouseDoubleClickInterval < 500)
            layoutCheck.waitForLayout(item)
            if (x === undefined)
                mouseClick(item)
            else
                mouseClick(item, x, y)
        }
        // Selects the strip of a row with a tap on its name, unless it is
        // selected, and opens its settings with another.
        function openOn(row) {
            const s = strip(row)
            if (processing.selection.channel !== s.children[0].channel) {
                tap(s, s.width / 2, 20)
                compare(processing.selection.channel, s.children[0].channel)
                verify(!options.visible)
            }
            tap(s, s.width / 2, 20)
            verify(options.visible)
            return s.children[0].channel
        }
        function typeText(t) {
            for (let i = 0; i < t.length; ++i)
                keyClick(t[i])
        }

        function init() {
            hub.clearFrames()
        }
        function cleanup() {
            if (options.visible)
                tap(child(options, "channelOptionsDone"))
            verify(!options.visible)
            verify(child(processing, "stripArea").visible)
        }

        // A tap selects, a second tap on the selected strip's name opens
        // its settings; so does holding any strip's name.
        function test_openedFromTheName() {
            const channel = openOn(2)
            compare(child(options, "channelOptionsTitle").text, "Ip3")
            // The page under it is hidden, so nothing below takes a tap.
            verify(!child(processing, "stripArea").visible)
            verify(!child(processing, "masterStrip").visible)
            compare(layoutCheck.atSizes(world), "")
            tap(child(options, "channelOptionsDone"))
            verify(!options.visible)
            // The last strip in view (four whole strips at 1280 px).
            const fourth = strip(3)
            mousePress(fourth, fourth.width / 2, 20)
            // Held: the settings open while the finger is still down.
            tryVerify(function () { return options.visible }, 5000)
            mouseRelease(fourth, fourth.width / 2, 20)
            verify(options.visible)
            compare(options.channel, manager.configuredInputChannels.get(3))
            compare(child(options, "channelOptionsTitle").text, "Ip4")
        }

        function test_nameBothWays() {
            const channel = openOn(2)
            const field = child(options, "nameField")
            tap(field)
            verify(field.editing)
            typeText("Kick drum")
            compare(field.text, "Kick d")
            keyClick(Qt.Key_Return)
            hub.tickA()
            compare(hub.frames(), ["7F 08 0E 00 00 00 18 18 0C 00 02 00 00 4B 69 63 6B 20 64 00"])
            // The offline console stores it and the strip shows it.
            tryCompare(channel, "displayName", "Kick d")
            compare(findChild(strip(2), "name").text, "Kick d")
            // The console renames the strip while the panel is open.
            hub.deliver("00 00 07 00 02 00 00 42 61 73 73 00 00 00")
            tryCompare(field, "text", "Bass")
            compare(child(options, "channelOptionsTitle").text, "Bass  (Ip3)")
            compare(findChild(strip(2), "name").text, "Bass")
            tap(field)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Return)
            hub.tickA()
            tryCompare(channel, "displayName", "Ip3")
        }

        function test_colourBothWays() {
            const channel = openOn(2)
            const picker = child(options, "colourPicker")
            tap(child(picker, "swatch3"))
            compare(picker.currentIndex, 3)
            hub.tickA()
            compare(hub.frames(), ["7F 08 0F 00 00 00 18 18 0D 00 02 00 00 00 00 FF 00 01 00 00 00"])
            tryCompare(channel, "colorIndex", 3)
            // The console makes it red.
            hub.deliver("18 18 0D 00 02 00 00 FF 00 00 00 01 00 00 00")
            tryCompare(picker, "currentIndex", 1)
            compare(channel.colorIndex, 1)
        }

        function test_assignmentsBothWays_data() {
            return [{ "tag": "DCA", "buttons": "dcaAssign", "param": "1D", "driver": "dcaBfAssignDriver" },
                    { "tag": "mute group", "buttons": "muteGroupAssign", "param": "1B",
                      "driver": "muteGroupBfAssignDriver" }]
        }
        function test_assignmentsBothWays(data) {
            const channel = openOn(2)
            const buttons = child(options, data.buttons)
            const fourth = child(buttons, "group3")
            verify(!fourth.checked)
            tap(fourth)
            verify(fourth.checked)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 " + data.param + " 02 03 01 00"])
            // The console adds group 6 and takes group 4 away.
            hub.deliver("07 07 " + data.param + " 02 05 01 00")
            hub.deliver("07 07 " + data.param + " 02 03 00 00")
            tryVerify(function () { return child(buttons, "group5").checked })
            verify(!fourth.checked)
            compare(channel[data.driver].value, 32)
            tap(child(buttons, "group5"))
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 " + data.param + " 02 03 01 00", "F7 07 07 " + data.param + " 02 05 00 00"])
        }

        // Copy input 3, then paste offered on input 4 but not on aux 1,
        // whose kind the copy does not fit.
        function test_copyPasteReset() {
            openOn(2)
            verify(findChild(options, "scope_sends") === null || !findChild(options, "scope_sends").visible)
            tap(child(options, "scope_channel"))
            const menu = child(options, "copyPasteResetMenu")
            verify(menu.opened)
            verify(menu.canCopy)
            verify(menu.canReset)
            tap(child(menu, "copyEntry"))
            hub.tickA()
            compare(hub.frames(), ["F7 25 25 0F 0B 00 02 00"])
            tryCompare(menu, "notice", "Ip3 copied")
            tap(child(options, "channelOptionsDone"))

            openOn(3)
            tap(child(options, "scope_channel"))
            verify(menu.canPaste)
            hub.clearFrames()
            tap(child(menu, "pasteEntry"))
            // Paste asks first; nothing goes out before Yes.
            compare(menu.asking, "paste")
            verify(child(menu, "no").activeFocus)
            hub.tickA()
            compare(hub.frameCount(), 0)
            tap(child(menu, "yes"))
            hub.tickA()
            compare(hub.frames(), ["F7 25 25 10 0B 00 03 00"])
            tryCompare(menu, "notice", "Ip4 pasted from Ip3")
            tap(child(options, "channelOptionsDone"))

            // Aux 1 from its mix button onto the master strip, then its name.
            tap(child(processing, "mixButton_Aux1"))
            const master = child(processing, "masterSelectArea")
            tap(master)
            tap(master)
            verify(options.visible)
            compare(options.channel.shortDesignator, "Aux1")
            tap(child(options, "scope_channel"))
            verify(menu.canCopy)
            verify(!menu.canPaste)
            hub.clearFrames()
            tap(child(menu, "pasteEntry"))
            verify(menu.opened)
            hub.tickA()
            compare(hub.frameCount(), 0)
            tap(child(options, "scope_sends"))
            compare(menu.title, options.channel.displayName + " sends")
            verify(!menu.canPaste)
            tap(child(menu, "resetEntry"))
            compare(menu.asking, "reset")
            tap(child(menu, "yes"))
            hub.tickA()
            // Aux 1 is channel 88.
            compare(hub.frames(), ["F7 25 25 11 0E 00 58 00"])
            tryCompare(menu, "notice", options.channel.displayName + " sends reset")
            processing.selection.mix = manager.mainLRChannel
        }
    }
}
