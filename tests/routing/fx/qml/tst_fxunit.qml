import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

// The FX Unit tab of FX return 2 (unit 1, the delay) both ways: a parameter
// control sends DEST_FX 12 of its unit at tick A and follows the console,
// the back panel's Apply sends the route frames and shows the console's
// route, and a console program change swaps the page.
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

    TestCase {
        name: "FxUnitTab"
        when: windowShown

        function openFxReturn(n) {
            manager.selected.setChannelWithStrip(manager.fxReturns.get(n - 1), false)
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
            const tab = findChild(processing, "fxTab")
            verify(tab.visible)
            return tab
        }
        function routeFrames() {
            return hub.frames().filter(f => f.startsWith("F7 0B 0B "))
        }

        function init() {
            pageMenu.barPosition = "bottom"
            fxBench.loadProgram(1, 35)
            hub.tickA()
            hub.clearFrames()
        }
        function cleanup() {
            const tab = findChild(processing, "fxTab")
            if (tab)
                tab.backPanelShown = false
        }

        function test_delayParameterBothWays() {
            const tab = openFxReturn(2)
            compare(findChild(tab, "fxProgramName").text, "Delay")
            const delay = findChild(tab, "fxParam_0")
            verify(delay)
            const knob = delay.children[0]
            compare(knob.label, "Delay Left")
            compare(knob.min, 5)
            compare(knob.max, 2700)
            knob.moveTo(1)
            compare(hub.frames(), [])
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 8C 0A"])  // 2700 ms on unit 1, parameter 0
            hub.deliver("17 17 0C 01 00 E8 03")
            compare(knob.driver.value, 1000)
            compare(knob.valueText, "1000")
            hub.deliver("17 17 0C 02 00 F4 01")  // unit 2: not shown
            compare(knob.valueText, "1000")
            // The tap buttons of the delay, each with its lamp.
            verify(findChild(tab, "fxTapLeft").visible)
            verify(findChild(tab, "fxTapGlobal").visible)
        }

        // Two parameters of one name are told apart by their sub-parameter;
        // every other label is the table's own text.
        function test_delayLabels() {
            const tab = openFxReturn(2)
            const labels = []
            for (let i = 0; i < 15; ++i) {
                const item = findChild(tab, "fxParam_" + i)
                labels.push(item ? (item.modelData.isSwitch ? "[" + item.modelData.label + "]"
                                                            : item.children[0].label) : "")
            }
            compare(labels, ["Delay Left", "Delay Right", "Delay Mode", "Delay Regen", "Delay Width", "DelayInHPF",
                             "DelayInLPF", "DlyDampFreq", "DlyDampSlpe", "[DlyLink]", "[LockGlobal]", "Note Left",
                             "Note Right", "[BPM/MS MODE]", "NoteMode"])
        }

        // Every knob of the delay moves its value, which is sent and is
        // still there once the tab is shown again.
        function test_everyDelayKnobMovesAndStays_data() {
            return [{ tag: "Delay Left", index: 0, value: 2700, frame: "F7 17 17 0C 01 00 8C 0A" },
                    { tag: "Delay Right", index: 1, value: 2700, frame: "F7 17 17 0C 01 01 8C 0A" },
                    { tag: "Delay Mode", index: 2, value: 65535, frame: "F7 17 17 0C 01 02 FF FF" },
                    { tag: "Delay Regen", index: 3, value: 65535, frame: "F7 17 17 0C 01 03 FF FF" },
                    { tag: "Delay Width", index: 4, value: 65535, frame: "F7 17 17 0C 01 04 FF FF" },
                    { tag: "DelayInHPF", index: 5, value: 65535, frame: "F7 17 17 0C 01 05 FF FF" },
                    { tag: "DelayInLPF", index: 6, value: 65535, frame: "F7 17 17 0C 01 06 FF FF" },
                    { tag: "DlyDampFreq", index: 7, value: 65535, frame: "F7 17 17 0C 01 07 FF FF" },
                    { tag: "DlyDampSlpe", index: 8, value: 65535, frame: "F7 17 17 0C 01 08 FF FF" },
                    { tag: "Note Left", index: 11, value: 32992, frame: "F7 17 17 0C 01 0B E0 80" },
                    { tag: "Note Right", index: 12, value: 32992, frame: "F7 17 17 0C 01 0C E0 80" },
                    { tag: "NoteMode", index: 14, value: 65535, frame: "F7 17 17 0C 01 0E FF FF" }]
        }
        function test_everyDelayKnobMovesAndStays(data) {
            let tab = openFxReturn(2)
            let knob = findChild(tab, "fxParam_" + data.index).children[0]
            knob.moveTo(0)
            hub.tickA()
            hub.clearFrames()
            const rest = knob.driver.value
            knob.moveTo(1)
            hub.tickA()
            verify(hub.frames().indexOf(data.frame) >= 0, hub.frames().join(" | "))
            compare(knob.driver.value, data.value)
            verify(data.value !== rest)
            // Away to input 1's channel tab and back.
            manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
            tab = openFxReturn(2)
            knob = findChild(tab, "fxParam_" + data.index).children[0]
            compare(knob.driver.value, data.value)
            compare(knob.position, 1)
        }

        // Programs whose parameters the tables do not list say that the
        // console supplies them.
        function test_consoleSuppliedParameters_data() {
            return [{ tag: "Hall", type: 3, note: true }, { tag: "Classic", type: 2, note: true },
                     { tag: "Doubler", type: 9, note: true }, { tag: "Delay", type: 35, note: false },
                     { tag: "Bypass", type: 1, note: false }]
        }
        function test_consoleSuppliedParameters(data) {
            fxBench.loadProgram(1, data.type)
            const tab = openFxReturn(2)
            const note = findChild(tab, "fxConsoleParameters")
            compare(note.visible, data.note)
            if (data.note)
                compare(note.text, "The console supplies the parameters of " + tab.holder.progName
                        + ": here only Dry and Wet can be set.")
        }

        function test_switchParameterSendsOnAndOff() {
            const tab = openFxReturn(2)
            const lock = findChild(tab, "fxParam_10")
            verify(lock)
            const button = lock.children[1].children[1]
            hub.deliver("17 17 0C 01 0A 00 80")  // LockGlobal off
            compare(button.text, "Off")
            mouseClick(button)
            compare(button.text, "On")
            hub.tickA()
            // Offline, the responders then move the tap delays to the global tempo.
            compare(hub.frames()[0], "F7 17 17 0C 01 0A 10 80")
            hub.deliver("17 17 0C 01 0A 00 80")
            compare(button.text, "Off")
        }

        function test_backPanelApplySendsTheRoutes() {
            const tab = openFxReturn(2)
            mouseClick(findChild(tab, "fxBackPanelView"))
            verify(findChild(tab, "fxBackPanel").visible)
            // A tab built just now lays its pickers out in the next frame.
            waitForRendering(tab)
            const panel = tab.panel
            hub.deliver("0B 0B 0D 01 0F 01 2B")  // the direct output of input 2 feeds unit 1
            compare(findChild(tab, "fxInsertInfo").text, "Ip2")
            verify(!findChild(tab, "fxApply").visible)
            const modes = findChild(tab, "fxRoutingModePicker")
            tryVerify(() => modes.rowAt(0) !== null)
            mouseClick(modes.rowAt(0))
            verify(panel.showApplyCancel)
            tryVerify(() => findChild(tab, "fxApply").visible)
            mouseClick(findChild(tab, "fxApply"))
            compare(findChild(tab, "fxInsertInfo").text, "Unassigned")
            verify(!findChild(tab, "fxApply").visible)
            hub.tickA()
            compare(routeFrames(), ["F7 0B 0B 0C 00 00 01 2B", "F7 0B 0B 0C 00 00 41 20"])
            // The console puts the unit in input 5's insert.
            hub.deliver("0B 0B 0D 04 05 01 2B")
            compare(findChild(tab, "fxInsertInfo").text, "Insert - Ip5")
            compare(panel.appliedRoutingMode, QtFxBackPanelDriver.FX_ROUTING_MODE_INSERT)
        }

        function test_consoleProgramChangeSwapsThePage() {
            const tab = openFxReturn(2)
            verify(findChild(tab, "fxParam_0"))
            fxBench.loadProgram(1, 3)  // Hall: no parameters, no tap
            compare(findChild(tab, "fxProgramName").text, "Hall")
            compare(findChild(tab, "fxProgram").color, Qt.rgba(70 / 255, 0, 100 / 255, 1))
            compare(findChild(tab, "fxParam_0"), null)
            compare(findChild(tab, "fxTapLeft"), null)
            fxBench.loadProgram(1, 200)  // outside the program table
            compare(findChild(tab, "fxProgramName").text, "")
            compare(findChild(tab, "fxParam_0"), null)
            fxBench.loadProgram(1, 35)
            compare(findChild(tab, "fxProgramName").text, "Delay")
            verify(findChild(tab, "fxParam_0"))
            verify(findChild(tab, "fxTapLeft"))
        }

        // The four-band compressor, at each standard size, over the page
        // and beside the strips: nothing overlaps or is cut, and where its
        // crossovers lie below the fold the cue says so.
        function test_wholeMultibandAtEachSize_data() {
            return [{ tag: "over the page", bar: "bottom" }, { tag: "beside the strips", bar: "middle" }]
        }
        function test_wholeMultibandAtEachSize(data) {
            fxBench.loadProgram(1, 29)
            pageMenu.barPosition = data.bar
            const tab = openFxReturn(2)
            verify(findChild(tab, "crossover_2") !== null)
            compare(layoutCheck.atSizes(world), "")
            const area = findChild(tab, "fxProgramArea")
            for (const size of [[1024, 768], [1280, 800], [1920, 1200]]) {
                world.width = size[0]
                world.height = size[1]
                layoutCheck.waitForLayout(tab)
                // More below the fold: the cue shows it.
                if (area.contentHeight > area.height + 1)
                    verify(area.scrollCue.visible, size.join("x"))
                // The crossovers' values are read whole at the top of the
                // page.
                const knob = findChild(tab, "crossover_0")
                if (data.bar === "bottom") {
                    const bottom = knob.mapToItem(area, 0, knob.height).y
                    verify(bottom <= area.height + 0.5, size.join("x") + ": crossover bottom " + bottom
                           + " of " + area.height)
                }
            }
            world.width = 1280
            world.height = 800
            area.contentY = 0
            pageMenu.barPosition = "bottom"
            layoutCheck.waitForLayout(tab)
        }
    }
}
