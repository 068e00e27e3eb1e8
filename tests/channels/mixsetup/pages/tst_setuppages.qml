import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    MixerConfigPage {
        id: mixerPage
        anchors.fill: parent
        manager: mixerConfig
    }
    GangingPage {
        id: gangPage
        anchors.fill: parent
        visible: false
        manager: gang
    }
    AmmPage {
        id: ammPage
        anchors.fill: parent
        visible: false
        manager: amm
        channels: channelManager
    }

    TestCase {
        name: "SetupPages"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize_data() {
            return [{ "tag": "mixer", "shown": mixerPage }, { "tag": "ganging", "shown": gangPage },
                    { "tag": "amm", "shown": ammPage },
                    { "tag": "amm lists down to the inputs", "shown": ammPage, "room": true }]
        }
        function test_layoutAtEachSize(data) {
            mixerPage.visible = false
            data.shown.visible = true
            if (data.room) {
                // Less than a row (48 and 4 between) left empty above the
                // inputs' margin at each size.
                showAmms()
                for (const size of [[1024, 768], [1024, 749], [1280, 800], [1920, 1200]]) {
                    world.width = size[0]
                    world.height = size[1]
                    layoutCheck.waitForLayout(ammPage)
                    const list = findChild(ammPage, "ammList1")
                    const inputs = findChild(ammPage, "ammInputs")
                    const empty = inputs.mapToItem(world, 0, 0).y - list.mapToItem(world, 0, list.height).y - 24
                    verify(empty >= 0 && empty < 52, size + ": " + empty + " px empty below the rows")
                }
                world.width = 1280
                world.height = 800
                return
            }
            if (data.tag !== "amm") {
                compare(layoutCheck.atSizes(world), "")
                return
            }
            // Both AMMs, each with an input, beside each other and whole.
            showAmms()
            ammPage.assign(0, 0, 0)
            ammPage.assign(0, 1, 7)
            hub.tickA()
            compare(layoutCheck.strictAtSizes(world), "")
        }

        function cleanup() {
            gangPage.visible = false
            ammPage.visible = false
            mixerPage.visible = true
        }

        // Presses the middle of `from`, moves with the button down in ten
        // steps to the middle of `to` and, unless `hold`, releases there.
        // Returns where the finger is.
        function drag(from, to, hold) {
            var a = from.mapToItem(world, from.width / 2, from.height / 2)
            var b = to.mapToItem(world, to.width / 2, to.height / 2)
            mousePress(world, a.x, a.y)
            for (var s = 1; s <= 10; ++s)
                mouseMove(world, a.x + (b.x - a.x) * s / 10, a.y + (b.y - a.y) * s / 10, -1, Qt.LeftButton)
            // The drop targets hear of the move on the next event round.
            wait(20)
            if (!hold)
                mouseRelease(world, b.x, b.y)
            return b
        }
        function showAmms() {
            mixerPage.visible = false
            ammPage.visible = true
            amm.ammCount = 2
            hub.tickA()
            amm.AssignResetSlot(2)
            amm.clearAMMs(0)
            amm.clearAMMs(1)
            hub.tickA()
            hub.clearFrames()
        }
        function ammRow(name) {
            var row = null
            tryVerify(function () { row = findChild(ammPage, name); return row !== null }, 2000, name)
            return row
        }
        // The console empties gang g.
        function emptyGang(g) {
            hub.deliver("2F 2F 0C 0" + g + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")
        }
        function showGang(g) {
            mixerPage.visible = false
            gangPage.visible = true
            emptyGang(g)
            gang.cancel()
            findChild(gangPage, "gang_" + g).clicked()
            compare(gang.gangIndex, g)
            hub.clearFrames()
        }
        // A page's item by name, once the views have laid it out.
        function item(page, name) {
            var found = null
            tryVerify(function () { found = findChild(page, name); return found !== null }, 2000, name)
            return found
        }
        function memberNames() {
            var names = []
            for (var r = 0; r < gang.gangMemberModel.count; ++r) {
                var c = gang.gangMemberModel.get(r)
                if (c.uiChannelType === 0)
                    names.push(c.shortDesignator)
            }
            return names
        }

        function test_inputPairsApplyAsOneFrame() {
            var pair1 = findChild(mixerPage, "inputPair_0")
            var pair2 = findChild(mixerPage, "inputPair_1")
            var apply = findChild(mixerPage, "inputApply")
            compare(pair1.text, "1/2")
            compare(pair2.text, "3/4")
            verify(!apply.enabled)
            verify(!pair1.highlighted)
            verify(findChild(mixerPage, "inputPair_20").highlighted)
            mouseClick(pair1)
            mouseClick(pair2)
            verify(pair1.highlighted)
            verify(mixerConfig.ipStConfigDiff)
            verify(apply.enabled)
            hub.clearFrames()
            // The new links ask first (focus on No); No sends nothing.
            mouseClick(apply)
            var confirm = findChild(mixerPage, "confirm")
            verify(confirm.visible)
            compare(findChild(confirm, "question").text, "Link input 1/2, 3/4 as stereo? Linking centres the pans of "
                    + "the first input of each pair and silences the sends of the second.")
            verify(findChild(confirm, "no").activeFocus)
            mouseClick(findChild(confirm, "no"))
            hub.tickA()
            compare(hub.frames(), [])
            mouseClick(apply)
            mouseClick(findChild(confirm, "yes"))
            hub.tickA()
            // The template links 41/42 to 47/48 (bits 20-23): the two new
            // links go with them, the 32-bit value in bytes 3-6.
            compare(hub.frames(), ["F7 01 01 0D 03 00 F0 00"])
        }

        function test_pairToggledTwiceIsNoEdit() {
            var pair = findChild(mixerPage, "inputPair_2")
            compare(pair.text, "5/6")
            var before = mixerConfig.ipStConfigDiff
            mouseClick(pair)
            verify(mixerConfig.ipStConfigDiff)
            mouseClick(pair)
            compare(mixerConfig.ipStConfigDiff, before)
        }

        // Tap input 8, then row 1 of AMM 2: AMM channel 24 takes input 8.
        function test_ammInputTappedOntoARow() {
            showAmms()
            var input = item(ammPage, "ammInput_7")
            compare(input.text, "Ip8")
            mouseClick(input)
            compare(ammPage.picked, 7)
            var row = null
            tryVerify(function () { row = findChild(ammPage, "amm2Row_0"); return row !== null }, 2000, "amm2Row_0")
            hub.clearFrames()
            mouseClick(row)
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0D 18 00 07 00"])
            compare(ammPage.picked, -1)
            // Clearing AMM 2 unassigns only its one used position.
            hub.clearFrames()
            mouseClick(findChild(ammPage, "clear2"))
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0E 18 00 00 00"])
        }

        // Inputs 9, 2 and 5 tapped in: the members in that order until
        // applied.
        function test_gangMembersTappedInAndApplied() {
            gangPage.visible = true
            mixerPage.visible = false
            findChild(gangPage, "gang_1").clicked()
            compare(gang.gangIndex, 1)
            for (const i of [8, 1, 4])
                mouseClick(findChild(gangPage, "gangInput_" + i))
            verify(gang.isDirty)
            compare([0, 1, 2].map(function (r) { return gang.gangMemberModel.get(r).shortDesignator }), ["Ip9", "Ip2", "Ip5"])
            verify(!item(gangPage, "gangInput_8").enabled)
            hub.clearFrames()
            mouseClick(findChild(gangPage, "gangApply"))
            hub.tickA()
            // Gang 2's settings, then its three members (channel indexes 8, 1
            // and 4) in the order they were added.
            compare(hub.frames(), ["7F 08 1B 00 00 00 2F 2F 0C 01 00 00 00 00 00 00 00 03 08 01 04 00 00 00 00 00 00 00 00 00 00 00 00"])
        }

        // Input 8 dragged onto row 7 of AMM 2: while held the chip follows
        // the finger and the row lights; dropped, AMM channel 30 takes it.
        function test_ammInputDraggedOntoARow() {
            showAmms()
            var input = item(ammPage, "ammInput_7")
            var chip = findChild(input, "chip")
            compare(input.text, "Ip8")
            var row = ammRow("amm2Row_6")
            verify(!row.dropTarget)
            var at = drag(input, row, true)
            verify(input.dragging)
            verify(row.dropTarget)
            compare(row.border.color, Theme.accent)
            var centre = chip.mapToItem(world, chip.width / 2, chip.height / 2)
            fuzzyCompare(centre.x, at.x, 2)
            fuzzyCompare(centre.y, at.y, 2)
            verify(!ammRow("amm2Row_5").dropTarget)
            mouseRelease(world, at.x, at.y)
            verify(!input.dragging)
            verify(!row.dropTarget)
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0D 1E 00 07 00"])
            compare(amm.getAmmChannel(30).inputChannel.shortDesignator, "Ip8")
            // On an AMM now: it stays put, and its chip is home again.
            verify(!input.enabled)
            tryVerify(function () { return chip.parent === input })
            centre = chip.mapToItem(input, chip.width / 2, chip.height / 2)
            fuzzyCompare(centre.x, input.width / 2, 1)
            fuzzyCompare(centre.y, input.height / 2, 1)
        }

        // Held over a used row the row warns; dropped, the new input takes
        // the AMM channel and the old one is free again.
        function test_ammDropOnAUsedRowReplacesItsInput() {
            showAmms()
            var row = ammRow("amm1Row_2")
            var ip8 = item(ammPage, "ammInput_7")
            var ip9 = item(ammPage, "ammInput_8")
            drag(ip8, row)
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0D 02 00 07 00"])
            verify(!ip8.enabled)
            hub.clearFrames()
            var at = drag(ip9, row, true)
            verify(row.dropTarget)
            compare(row.border.color, Theme.active)
            mouseRelease(world, at.x, at.y)
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0D 02 00 08 00"])
            compare(amm.getAmmChannel(2).inputChannel.shortDesignator, "Ip9")
            verify(ip8.enabled)
            verify(!ip9.enabled)
        }

        // An input already on an AMM does not move, a stereo input (the
        // console takes mono ones only) does not either, and an input
        // dropped beside the rows flies home: nothing is sent.
        function test_ammInputsThatStay() {
            showAmms()
            var row = ammRow("amm1Row_4")
            var ip8 = item(ammPage, "ammInput_7")
            drag(ip8, ammRow("amm1Row_0"))
            hub.tickA()
            hub.clearFrames()
            drag(ip8, row)
            verify(!ip8.dragging)
            var list = findChild(ammPage, "ammInputs")
            list.positionViewAtIndex(40, ListView.Center)
            var ip41 = item(ammPage, "ammInput_40")
            // Named as its strip names it: the name, the designator under it.
            compare(ip41.text, "ST1")
            compare(findChild(ip41, "chipDesignator").text, "Ip41/42")
            verify(!ip41.enabled)
            drag(ip41, row)
            verify(!ip41.dragging)
            mouseClick(ip41)
            compare(ammPage.picked, -1)
            list.positionViewAtIndex(0, ListView.Beginning)
            var ip10 = item(ammPage, "ammInput_9")
            drag(ip10, findChild(ammPage, "followFader"))
            hub.tickA()
            compare(hub.frames(), [])
            verify(ip10.enabled)
            tryVerify(function () { var c = findChild(ip10, "chip"); return c !== null && c.parent === ip10 }, 2000, "chip home")
        }

        // The input strip pages with its arrows, not under the finger.
        function test_ammInputsPaged() {
            showAmms()
            var list = findChild(ammPage, "ammInputs")
            var back = findChild(ammPage, "inputsBack")
            var on = findChild(ammPage, "inputsOn")
            list.positionViewAtBeginning()
            verify(!list.interactive)
            verify(!back.enabled)
            verify(on.enabled)
            var start = list.contentX
            mouseClick(on)
            compare(list.contentX, start + list.pageStep)
            compare(item(ammPage, "ammInput_10").mapToItem(list, 0, 0).x, 0)
            verify(back.enabled)
            for (var i = 0; i < 10 && on.enabled; ++i)
                mouseClick(on)
            verify(list.atXEnd)
            verify(!on.enabled)
            mouseClick(back)
            verify(!list.atXEnd)
            list.positionViewAtBeginning()
        }

        // The console assigns input 4 to AMM channel 5 and sets its
        // priority: the row shows both; the page's priority step goes back
        // as a frame; the console's unassignment empties the row.
        function test_ammFollowsTheConsole() {
            showAmms()
            var row = ammRow("amm1Row_5")
            hub.deliver("16 16 0D 05 00 03 00")
            compare(amm.getAmmChannel(5).inputChannel.shortDesignator, "Ip4")
            verify(row.assigned)
            verify(!item(ammPage, "ammInput_3").enabled)
            hub.deliver("16 16 11 05 00 00 85")
            compare(amm.getAmmChannel(5).priorityLevel, 0x8500)
            compare(findChild(row, "priority").text, "+5 dB")
            // The row's controls show up laid out on the next frame.
            waitForRendering(ammPage)
            mouseClick(findChild(row, "priorityUp"))
            compare(findChild(row, "priority").text, "+6 dB")
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 11 05 00 00 86"])
            hub.deliver("16 16 0E 05 00 00 00")
            verify(!row.assigned)
            verify(item(ammPage, "ammInput_3").enabled)
        }

        // The priority stays within -15 dB and +15 dB: at an end its
        // button is greyed.
        function test_ammPriorityLimits() {
            showAmms()
            var row = ammRow("amm1Row_1")
            hub.deliver("16 16 0D 01 00 02 00")
            hub.deliver("16 16 11 01 00 00 8F")
            compare(findChild(row, "priority").text, "+15 dB")
            waitForRendering(ammPage)
            verify(!findChild(row, "priorityUp").enabled)
            verify(findChild(row, "priorityDown").enabled)
            mouseClick(findChild(row, "priorityUp"))
            compare(amm.getAmmChannel(1).priorityLevel, 36608)
            hub.deliver("16 16 11 01 00 00 71")
            compare(findChild(row, "priority").text, "-15 dB")
            verify(findChild(row, "priorityUp").enabled)
            verify(!findChild(row, "priorityDown").enabled)
            mouseClick(findChild(row, "priorityDown"))
            compare(amm.getAmmChannel(1).priorityLevel, 28928)
            hub.tickA()
            compare(hub.frames(), [])
        }

        // Inputs 3, 7 and 1 dragged onto the members land in the first free
        // rows, lit while held; applied, gang 4 goes with input 3 first.
        function test_gangInputsDraggedOntoTheMembers() {
            showGang(3)
            var ip3 = item(gangPage, "gangInput_2")
            var target = item(gangPage, "member_5")
            var at = drag(ip3, target, true)
            verify(ip3.dragging)
            verify(item(gangPage, "member_0").landing)
            verify(!target.landing)
            mouseRelease(world, at.x, at.y)
            verify(!item(gangPage, "member_0").landing)
            verify(gang.isDirty)
            verify(!ip3.enabled)
            drag(item(gangPage, "gangInput_6"), item(gangPage, "member_0"))
            drag(item(gangPage, "gangInput_0"), target)
            compare(memberNames(), ["Ip3", "Ip7", "Ip1"])
            mouseClick(findChild(gangPage, "gangApply"))
            hub.tickA()
            compare(hub.frames(), ["7F 08 1B 00 00 00 2F 2F 0C 03 00 00 00 00 00 00 00 03 02 00 06 00 00 00 00 00 00 00 00 00 00 00 00"])
            compare(memberNames(), ["Ip1", "Ip3", "Ip7"])
            verify(!gang.isDirty)
            emptyGang(3)
        }

        // A full gang offers no input to drag and lights no row.
        function test_fullGangTakesNoMore() {
            showGang(5)
            for (var i = 0; i < 12; ++i)
                gang.addChannel(0, i)
            verify(gang.isFull)
            var ip13 = item(gangPage, "gangInput_12")
            verify(!ip13.enabled)
            var at = drag(ip13, item(gangPage, "member_11"), true)
            verify(!ip13.dragging)
            verify(!item(gangPage, "member_11").landing)
            mouseRelease(world, at.x, at.y)
            compare(memberNames().length, 12)
            gang.cancel()
        }

        // The inputs page by whole rows with the buttons, not under the
        // finger.
        function test_gangInputsPaged() {
            showGang(0)
            var grid = findChild(gangPage, "gangInputs")
            var up = findChild(gangPage, "inputsUp")
            var down = findChild(gangPage, "inputsDown")
            verify(!grid.interactive)
            verify(!up.enabled)
            verify(down.enabled)
            // Ten rows of three a page; the 44 inputs take fifteen rows, so
            // the second page shows the last ten, from input 16.
            compare(grid.rows, 10)
            mouseClick(down)
            compare(item(gangPage, "gangInput_15").mapToItem(grid, 0, 0).y, 0)
            verify(grid.atYEnd)
            verify(!down.enabled)
            verify(up.enabled)
            mouseClick(up)
            compare(item(gangPage, "gangInput_0").mapToItem(grid, 0, 0).y, 0)
            verify(!up.enabled)
            grid.positionViewAtBeginning()
        }

        // The console redefines the gang being edited: the pending member
        // goes, the console's members show in channel order with its
        // controls, and they are in use.
        function test_gangFollowsTheConsole() {
            showGang(6)
            mouseClick(item(gangPage, "gangInput_0"))
            compare(memberNames(), ["Ip1"])
            verify(gang.isDirty)
            hub.deliver("2F 2F 0C 06 00 00 00 80 01 00 00 03 09 02 05 00 00 00 00 00 00 00 00 00 00 00 00")
            verify(!gang.isDirty)
            compare(memberNames(), ["Ip3", "Ip6", "Ip10"])
            verify(findChild(gangPage, "setting_7").highlighted)
            verify(findChild(gangPage, "setting_8").highlighted)
            verify(!findChild(gangPage, "setting_0").highlighted)
            verify(item(gangPage, "gangInput_0").enabled)
            verify(!item(gangPage, "gangInput_2").enabled)
            verify(!item(gangPage, "gangInput_9").enabled)
            emptyGang(6)
        }

        // A 32-bit value as the four bytes of a message, low first.
        function wide(v) {
            var bytes = []
            for (var i = 0; i < 4; ++i)
                bytes.push(("0" + ((v >>> (8 * i)) & 0xFF).toString(16)).slice(-2))
            return bytes.join(" ")
        }

        // The console's group count and input links reach the page with
        // the state update that follows them.
        function test_mixerConfigFollowsTheConsole() {
            var groups = mixerConfig.mixerConfigDriver.value
            var links = mixerConfig.inputStereoDriver.value
            verify(groups !== 5)
            hub.deliver("01 01 0C 05 00 00 00")
            hub.deliver("01 01 0D 21 00 F0 00")
            hub.deliver("00 00 13 00 00 00 00")
            compare(findChild(mixerPage, "groupCount").text, "5 groups")
            compare(findChild(mixerPage, "auxCount").text, "7 auxes")
            verify(findChild(mixerPage, "inputPair_0").highlighted)
            verify(!findChild(mixerPage, "inputPair_1").highlighted)
            verify(findChild(mixerPage, "inputPair_5").highlighted)
            verify(findChild(mixerPage, "inputPair_20").highlighted)
            verify(!mixerConfig.ipStConfigDiff)
            hub.deliver("01 01 0C " + wide(groups))
            hub.deliver("01 01 0D " + wide(links))
            hub.deliver("00 00 13 00 00 00 00")
            compare(mixerConfig.mixerConfigDriver.value, groups)
            compare(mixerConfig.inputStereoDriver.value, links)
        }

        function test_gangSettingsAndInputs() {
            gangPage.visible = true
            mixerPage.visible = false
            compare(findChild(gangPage, "setting_0").text, "Trim")
            compare(findChild(gangPage, "setting_11").text, "DirectOut")
            var fader = findChild(gangPage, "setting_7")
            mouseClick(fader)
            verify(gang.isDirty)
            verify(findChild(gangPage, "gangApply").enabled)
            mouseClick(fader)
            verify(!gang.isDirty)
            gangPage.visible = false
            mixerPage.visible = true
        }
    }
}
