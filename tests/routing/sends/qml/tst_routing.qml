import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

// The Routing page and the Insert tab both ways: a tap on "Post PEQ" sends
// the direct-out source, a console send level moves its fader, and Apply on
// the Insert tab sends the whole insert.
Item {
    id: world
    width: 1280
    height: 800

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
        menu: pageMenu
    }

    RoutingPage {
        id: routing
        anchors.fill: parent
        visible: false
        channelManager: manager
    }

    TestCase {
        name: "Routing"
        when: windowShown

        function selectInput(n) { manager.selected.setChannelWithStrip(manager.inputChannels.get(n - 1), false) }

        function init() {
            routing.visible = false
            processing.visible = true
            pageMenu.barPosition = "bottom"
            hub.tickA()
            hub.clearFrames()
        }

        function test_directOutSourceSendsAtTickA() {
            selectInput(1)
            processing.visible = false
            routing.visible = true
            const picker = findChild(routing, "sourcePicker")
            verify(picker.visible)
            tryVerify(function () { return picker.rowAt(4) !== null })
            mouseClick(picker.rowAt(4))
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 13 04 00 00 00"])
        }

        // An input's direct-out level (DEST_MIXER 25) on the fader law:
        // the knob turned to its end sends +10 dB, the console's 0 dB reads
        // in dB.
        function test_directOutLevelBothWays() {
            selectInput(1)
            processing.visible = false
            routing.visible = true
            const knob = findChild(routing, "directOutLevel")
            verify(knob.visible)
            compare(knob.label, "Direct out level")
            hub.deliver("07 07 19 00 00 00 80")
            compare(knob.valueText, "0.0 dB")
            hub.clearFrames()
            knob.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 19 00 00 00 8A"])
            compare(knob.valueText, "10.0 dB")
            hub.deliver("07 07 19 00 00 00 00")
            compare(knob.valueText, "-Inf")
            // Not for a mix.
            manager.selected.setChannelWithStrip(manager.mixChannels.get(0), false)
            verify(!knob.visible)
        }

        function test_consoleSendLevelMovesItsFader() {
            selectInput(1)
            processing.visible = false
            routing.visible = true
            const list = findChild(routing, "sendList")
            // Main LR first, then aux 1 (mix 16).
            tryVerify(function () { return list.itemAtIndex(1) !== null })
            const fader = findChild(list.itemAtIndex(1), "sendFader")
            verify(fader.visible)
            hub.deliver("07 07 0E 00 10 00 26")
            const low = fader.position
            hub.deliver("07 07 0E 00 10 00 80")
            tryVerify(function () { return fader.position > low })
        }

        function showRouting(channel) {
            manager.selected.setChannelWithStrip(channel, false)
            processing.visible = false
            routing.visible = true
        }

        // Each of the four buttons sends its one command for aux 1 (mix 16);
        // the offline console's answers, sends changed one by one, light the
        // button that now holds.
        function test_allSwitchesOfAnAuxBothWays_data() {
            return [{ "tag": "all on", "name": "allOn", "frame": "F7 07 07 1F 00 10 00 00", "unlit": "allOff" },
                    { "tag": "all pre", "name": "allPre", "frame": "F7 07 07 20 00 10 01 00", "unlit": "allPost" },
                    { "tag": "all post", "name": "allPost", "frame": "F7 07 07 20 00 10 00 00", "unlit": "allPre" },
                    { "tag": "all off", "name": "allOff", "frame": "F7 07 07 1F 00 10 01 00", "unlit": "allOn" }]
        }
        function test_allSwitchesOfAnAuxBothWays(data) {
            hub.startDispatch()
            showRouting(manager.configuredAuxChannels.get(0))
            const button = findChild(routing, data.name)
            verify(button.visible)
            // The grid places the buttons made for the new mix.
            tryVerify(() => !isPolishScheduled(findChild(routing, "allSwitches")))
            mouseClick(button)
            hub.tickA()
            compare(hub.frames(), [data.frame])
            tryVerify(() => button.lit && !findChild(routing, data.unlit).lit)
        }

        // A group's sends have no pre/post: only all on and all off.
        function test_aGroupHasNoPrePostSwitches() {
            showRouting(manager.configuredGroupChannels.get(0))
            tryVerify(() => findChild(routing, "allOn").visible)
            verify(findChild(routing, "allOff").visible)
            verify(!findChild(routing, "allPre").visible)
            verify(!findChild(routing, "allPost").visible)
        }

        // The Insert tab and the Routing page of each kind of channel fit
        // at each standard size.
        function test_layout_data() {
            return [{ "tag": "insert tab", "list": "inputChannels", "n": 2, "insert": true },
                    { "tag": "insert tab, the lists down to the buttons", "list": "inputChannels", "n": 2,
                      "insert": true, "room": true },
                    { "tag": "input", "list": "inputChannels", "n": 0, "insert": false },
                    { "tag": "aux", "list": "configuredAuxChannels", "n": 0, "insert": false },
                    { "tag": "group", "list": "configuredGroupChannels", "n": 0, "insert": false },
                    { "tag": "matrix", "list": "configuredMatrixChannels", "n": 0, "insert": false }]
        }
        function test_layout(data) {
            if (data.insert) {
                manager.selected.setChannelWithStrip(manager[data.list].get(data.n), false)
                pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.INSERT)
                const insert = manager.selected.channelDrivers.insertDriverHolder.insertDriver
                tryVerify(() => findChild(processing, "insertTab").visible)
                insert.sendLTypeModel.currentIndex = insert.sendLTypeModel.indexForValue(26)
                insert.returnTypeModel.currentIndex = insert.returnTypeModel.indexForValue(1)
            } else {
                showRouting(manager[data.list].get(data.n))
            }
            if (!data.room) {
                compare(layoutCheck.atSizes(world), "")
                return
            }
            // Each column's lists show every row they have, or leave less
            // than a row (56 and 2 between) empty above the buttons' margin.
            const tab = findChild(processing, "insertTab")
            for (const size of [[1024, 768], [1024, 749], [1280, 800]]) {
                world.width = size[0]
                world.height = size[1]
                layoutCheck.waitForLayout(tab)
                const limit = findChild(tab, "insertApply").mapToItem(world, 0, 0).y - 12
                for (const name of ["insertSendL", "insertSendR", "insertReturn"]) {
                    const type = findChild(tab, name + "Type"), socket = findChild(tab, name + "Socket")
                    const last = socket.visible ? socket : type
                    const whole = [type, socket].every(p => !p.visible || p.height >= p.count * 58 + 10)
                    const empty = limit - last.mapToItem(world, 0, last.height).y
                    verify(whole || empty < 58, size + " " + name + ": " + empty + " px empty below the lists")
                }
            }
            world.width = 1280
            world.height = 800
        }

        // "Insert in" only for an insert that can be bypassed; Apply says
        // what it waits for; a socket list shows its chosen row among others.
        function test_insertTabGuidesTheUser() {
            selectInput(4)
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.INSERT)
            const tab = findChild(processing, "insertTab")
            tryVerify(() => tab.visible)
            const insert = manager.selected.channelDrivers.insertDriverHolder.insertDriver
            const insertIn = findChild(tab, "insertInButton")
            const hint = findChild(tab, "insertApplyHint")
            verify(!insert.bypassEnabled)
            verify(!insertIn.enabled)
            mouseClick(insertIn)
            hub.tickA()
            compare(hub.frames(), [])
            compare(hint.text, "Nothing to apply: this is the insert in force")
            insert.sendLTypeModel.currentIndex = insert.sendLTypeModel.indexForValue(28)
            compare(hint.text, "Choose a return")
            verify(!findChild(tab, "insertApply").enabled)
            insert.returnTypeModel.currentIndex = insert.returnTypeModel.indexForValue(1)
            compare(hint.text, "")
            // Socket 20 of the link-port sends: lit, in view, with rows around it.
            insert.sendLIndexModel.currentIndex = 19
            const sockets = findChild(tab, "insertSendLSocket")
            verify(sockets.height >= 5 * 56, "height " + sockets.height)
            tryVerify(() => sockets.rowAt(19) !== null && sockets.rowAt(17) !== null && sockets.rowAt(21) !== null)
            const row = sockets.rowAt(19)
            const top = row.mapToItem(sockets, 0, 0).y
            verify(top >= 0 && top + row.height <= sockets.height, "row 20 at " + top)
            mouseClick(findChild(tab, "insertApply"))
            hub.tickA()
            tryVerify(() => insert.bypassEnabled)
            verify(insertIn.enabled)
            hub.clearFrames()
            mouseClick(insertIn)
            hub.tickA()
            compare(hub.frames().length, 1)
            insert.unassign()
            hub.tickA()
            tryVerify(() => !insert.bypassEnabled)
        }

        function test_applyOnTheInsertTabSendsTheInsert() {
            selectInput(3)
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.INSERT)
            const tab = findChild(processing, "insertTab")
            verify(tab.visible)
            const insert = manager.selected.channelDrivers.insertDriverHolder.insertDriver
            insert.sendLTypeModel.currentIndex = insert.sendLTypeModel.indexForValue(26)
            insert.returnTypeModel.currentIndex = insert.returnTypeModel.indexForValue(1)
            const apply = findChild(tab, "insertApply")
            verify(apply.enabled)
            mouseClick(apply)
            hub.tickA()
            // Channel 2, send left Local socket 0 (26), no right send, return
            // Local socket 0 (1); insert in 0: the new insert can be bypassed
            // and the one before it could not; level "Digital".
            compare(hub.frames(), ["7F 08 17 00 00 00 10 10 0D 02 00 00 00 00 00 1A 00 00 00 00 00 "
                                   + "00 00 01 00 00 00 00 00"])
        }
    }
}
