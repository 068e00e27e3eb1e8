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
    property var firmwareBefore: null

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
            // The firmware a test changed, read again by the unit.
            if (world.firmwareBefore) {
                fxBench.setFirmware(world.firmwareBefore[0], world.firmwareBefore[1], world.firmwareBefore[2])
                world.firmwareBefore = null
                openFxReturn(1)
                openFxReturn(2)
            }
            const tab = findChild(processing, "fxTab")
            if (tab) {
                tab.backPanelShown = false
                findChild(tab, "fxProgramArea").contentY = 0
            }
        }

        function test_delayParameterBothWays() {
            const tab = openFxReturn(2)
            compare(findChild(tab, "fxProgramName").text, "Delay")
            const delay = findChild(tab, "fxParam_0")
            verify(delay)
            const knob = delay.children[0]
            compare(knob.label, "Delay left")
            compare(knob.min, 5)
            compare(knob.max, 2700)
            knob.moveTo(1)
            compare(hub.frames(), [])
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 8C 0A"])  // 2700 ms on unit 1, parameter 0
            hub.deliver("17 17 0C 01 00 E8 03")
            compare(knob.driver.value, 1000)
            compare(knob.valueText, "1000 ms")
            hub.deliver("17 17 0C 02 00 F4 01")  // unit 2: not shown
            compare(knob.valueText, "1000 ms")
            // The tap buttons of the delay, each with its lamp.
            verify(findChild(tab, "fxTapLeft").visible)
            verify(findChild(tab, "fxTapGlobal").visible)
        }

        // Each program's controls read in words, not the tables' names
        // ("DlyDampSlpe", "LockGlobal", "BPM/MS MODE", "Attack MultiBC Band
        // 0"): a side or a band after them, the bands numbered as the band
        // buttons are (the three-band compressor's last band is its third).
        // The bucket brigade has a control at the places the tap tables give
        // (delays 0 and 1, link 4, mode 13, notes 14 and 15, lock 16) only.
        function test_labelsInWords_data() {
            return [{ tag: "Delay", type: 35, labels: {
                          0: "Delay left", 1: "Delay right", 2: "Delay mode", 3: "Regeneration", 4: "Width",
                          5: "Input high-pass", 6: "Input low-pass", 7: "Damping", 8: "Damping slope",
                          9: "[Link]", 10: "[Lock to global]", 11: "Note left", 12: "Note right",
                          13: "[BPM mode]", 14: "Note mode" } },
                    { tag: "Bucket Brigade", type: 34, labels: {
                          0: "Delay left", 1: "Delay right", 4: "[Link]", 13: "[BPM mode]", 14: "Note left",
                          15: "Note right", 16: "[Lock to global]" } },
                    { tag: "Flanger", type: 7, labels: {
                          0: "LFO shape", 1: "LFO phase", 2: "LFO speed", 3: "Depth", 4: "Width", 5: "Regeneration",
                          6: "Polarity", 8: "Pan speed", 9: "Pan depth", 10: "Mode", 11: "Pre-delay",
                          12: "Manual LFO" } },
                    { tag: "Dynamic EQ 4", type: 28, labels: {
                          24: "[Band 1 in]", 25: "[Band 2 in]", 26: "[Band 3 in]", 27: "[Band 4 in]", 32: "[Bypass]",
                          33: "Trim", 34: "[Side chain]" } },
                    { tag: "MultiBC Four", type: 29, labels: {
                          24: "Trim", 25: "Detector", 26: "[Soft knee]", 27: "[Bypass]", 28: "Band 1 attack",
                          29: "Band 2 attack", 30: "Band 3 attack", 31: "Band 4 attack", 32: "Band 1 release",
                          33: "Band 2 release", 34: "Band 3 release", 35: "Band 4 release", 36: "[Link]" } },
                    { tag: "MultiBCThree", type: 30, labels: {
                          24: "Trim", 25: "Detector", 26: "[Soft knee]", 27: "[Bypass]", 28: "Band 1 attack",
                          29: "Band 2 attack", 30: "Band 3 attack", 32: "Band 1 release", 33: "Band 2 release",
                          34: "Band 3 release", 36: "[Link]" } }]
        }
        function test_labelsInWords(data) {
            fxBench.loadProgram(1, data.type)
            const tab = openFxReturn(2)
            const labels = {}
            for (let i = 0; i < 48; ++i) {
                const item = findChild(tab, "fxParam_" + i)
                if (item)
                    labels[i] = item.modelData.isSwitch ? "[" + item.modelData.label + "]" : item.children[0].label
            }
            compare(labels, data.labels)
        }

        // Every knob of the delay moves its value, which is sent and is
        // still there once the tab is shown again.
        // The delay's 1 ms steps over 5 to 2700 ms, finer than a drag lands
        // on: "-" and "+" under the knob move it one step a tap and stop at
        // the ends; held, they repeat.
        function test_delayStepButtons_data() {
            return [{ tag: "minus to 6 and 5 ms", bytes: "07 00", button: "stepDown", taps: [6, 5, 5],
                      frame: "F7 17 17 0C 01 00 05 00" },
                    { tag: "plus to 2699 and 2700 ms", bytes: "8A 0A", button: "stepUp", taps: [2699, 2700, 2700],
                      frame: "F7 17 17 0C 01 00 8C 0A" },
                    { tag: "plus held repeats", bytes: "E8 03", button: "stepUp", held: 1003 },
                    { tag: "minus held stops at 5 ms", bytes: "0C 00", button: "stepDown", held: 5 }]
        }
        function test_delayStepButtons(data) {
            const tab = openFxReturn(2)
            const knob = findChild(tab, "fxParam_0").children[0]
            hub.deliver("17 17 0C 01 00 " + data.bytes)
            const button = findChild(knob, data.button)
            verify(button && button.visible && button.enabled)
            verify(button.width >= 56 && button.height >= 56, button.width + " x " + button.height)
            hub.tickA()
            hub.clearFrames()
            if (data.taps) {
                for (const ms of data.taps) {
                    mouseClick(button)
                    compare(knob.driver.value, ms)
                    compare(knob.valueText, ms + " ms")
                    wait(Qt.styleHints.mouseDoubleClickInterval + 1)
                }
                compare(button.enabled, false)
                hub.tickA()
                compare(hub.frames(), [data.frame])
                return
            }
            mousePress(button)
            tryVerify(() => data.button === "stepUp" ? knob.driver.value >= data.held : knob.driver.value === data.held,
                      5000, String(knob.driver.value))
            mouseRelease(button)
            const held = knob.driver.value
            wait(300)
            compare(knob.driver.value, held)
            if (data.button === "stepDown")
                compare(button.enabled, false)
        }
        function test_everyDelayKnobMovesAndStays_data() {
            // Each to the top of its range: the last choice, 100 %, 2 kHz
            // (high-pass), 20 kHz (low-pass, damping), the dotted whole.
            return [{ tag: "Delay Left", index: 0, value: 2700, frame: "F7 17 17 0C 01 00 8C 0A" },
                    { tag: "Delay Right", index: 1, value: 2700, frame: "F7 17 17 0C 01 01 8C 0A" },
                    { tag: "Delay Mode", index: 2, value: 32800, frame: "F7 17 17 0C 01 02 20 80" },
                    { tag: "Delay Regen", index: 3, value: 34368, frame: "F7 17 17 0C 01 03 40 86" },
                    { tag: "Delay Width", index: 4, value: 34368, frame: "F7 17 17 0C 01 04 40 86" },
                    { tag: "DelayInHPF", index: 5, value: 41314, frame: "F7 17 17 0C 01 05 62 A1" },
                    { tag: "DelayInLPF", index: 6, value: 56622, frame: "F7 17 17 0C 01 06 2E DD" },
                    { tag: "DlyDampFreq", index: 7, value: 56622, frame: "F7 17 17 0C 01 07 2E DD" },
                    { tag: "DlyDampSlpe", index: 8, value: 32784, frame: "F7 17 17 0C 01 08 10 80" },
                    { tag: "Note Left", index: 11, value: 32992, frame: "F7 17 17 0C 01 0B E0 80" },
                    { tag: "Note Right", index: 12, value: 32992, frame: "F7 17 17 0C 01 0C E0 80" },
                    { tag: "NoteMode", index: 14, value: 32800, frame: "F7 17 17 0C 01 0E 20 80" }]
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

        // The console's values read in the unit of each parameter's type:
        // times in ms, notes in beats, regeneration and width in %, filters
        // in Hz, modes by name; never the code the console holds.
        function test_delayValuesReadInTheirUnits_data() {
            return [{ tag: "Left 454 ms", index: 0, bytes: "C6 01", text: "454 ms" },
                    { tag: "Right 2700 ms", index: 1, bytes: "8C 0A", text: "2700 ms" },
                    { tag: "Mode ping-pong", index: 2, bytes: "10 80", text: "Ping-Pong" },
                    { tag: "Regen 30 %", index: 3, bytes: "E0 81", text: "30 %" },
                    { tag: "Regen below its range", index: 3, bytes: "55 35", text: "0 %" },
                    { tag: "Width 80 %", index: 4, bytes: "00 85", text: "80 %" },
                    { tag: "InHPF 100 Hz", index: 5, bytes: "97 53", text: "100 Hz" },
                    { tag: "InHPF 20 Hz", index: 5, bytes: "CB 29", text: "20.0 Hz" },
                    { tag: "InLPF 10 kHz", index: 6, bytes: "2F CB", text: "10.0 kHz" },
                    { tag: "Damping 8 kHz", index: 7, bytes: "62 C5", text: "8.00 kHz" },
                    { tag: "Damping slope", index: 8, bytes: "10 80", text: "12 dB/oct" },
                    { tag: "Note dotted eighth", index: 11, bytes: "60 80", text: "3/4 beat" },
                    { tag: "Note quarter", index: 12, bytes: "70 80", text: "1 beat" },
                    { tag: "Note mode", index: 14, bytes: "10 80", text: "Left" }]
        }
        function test_delayValuesReadInTheirUnits(data) {
            const tab = openFxReturn(2)
            const knob = findChild(tab, "fxParam_" + data.index).children[0]
            hub.deliver("17 17 0C 01 " + ("0" + data.index.toString(16).toUpperCase()).slice(-2) + " " + data.bytes)
            compare(knob.valueText, data.text)
        }

        // Every knob of every program with listed parameters reads in a
        // unit or by name, whatever the unit holds; a switch reads On or Off.
        function test_everyProgramReadsInUnits_data() {
            return [{ tag: "Flanger", type: 7, count: 12 }, { tag: "Dynamic EQ 4", type: 28, count: 7 },
                    { tag: "MultiBC Four", type: 29, count: 13 }, { tag: "MultiBCThree", type: 30, count: 11 },
                    { tag: "Bucket Brigade", type: 34, count: 7 }, { tag: "Delay", type: 35, count: 15 }]
        }
        function test_everyProgramReadsInUnits(data) {
            fxBench.loadProgram(1, data.type)
            const tab = openFxReturn(2)
            const bare = []
            let count = 0
            for (let i = 0; i < 48; ++i) {
                const item = findChild(tab, "fxParam_" + i)
                if (!item)
                    continue
                ++count
                const text = item.modelData.isSwitch ? item.children[1].children[1].text : item.children[0].valueText
                if (item.modelData.isSwitch ? (text !== "On" && text !== "Off") : (text === "" || /^-?[0-9]+$/.test(text)))
                    bare.push(item.modelData.label + ": " + text)
            }
            compare(count, data.count)
            compare(bare, [])
        }

        // A factory multiband preset recalled offline onto unit 1: the
        // dynamics pass their processed signal alone at 0 dB, and trim,
        // attack and release read in dB and as multipliers.
        function test_multibandPresetRecall_data() {
            return [{ tag: "IEM Glue", index: 66, program: "MultiBC Four", attacks: [28, 29, 30, 31],
                      releases: [32, 33, 34, 35] },
                    { tag: "Vocal", index: 108, program: "MultiBC Four", attacks: [28, 29, 30, 31],
                      releases: [32, 33, 34, 35] },
                    { tag: "IEM Help", index: 67, program: "MultiBCThree", attacks: [28, 29, 30],
                      releases: [32, 33, 34] }]
        }
        function test_multibandPresetRecall(data) {
            const tab = openFxReturn(2)
            hub.send("04 04 0F 01 00 " + ("0" + data.index.toString(16).toUpperCase()).slice(-2) + " 00")
            compare(findChild(tab, "fxProgramName").text, data.program)
            // The preset's name comes through the name driver's queued path.
            tryCompare(findChild(tab, "fxPresetName"), "text", data.tag)
            compare(findChild(tab, "fxDry").valueText, "-90.0 dB")
            compare(findChild(tab, "fxWet").valueText, "0.0 dB")
            const trim = findChild(tab, "fxParam_24").children[0]
            compare(trim.label, "Trim")
            compare(trim.valueText, "0.0 dB")
            for (const i of data.attacks)
                compare(findChild(tab, "fxParam_" + i).children[0].valueText, "\u00d70.50")
            for (const i of data.releases)
                compare(findChild(tab, "fxParam_" + i).children[0].valueText, "\u00d71.00")
            verify(findChild(tab, "fxParam_26").modelData.isSwitch)  // soft knee
            compare(findChild(tab, "fxParam_26").children[1].children[1].text, "On")
        }

        // A console on firmware 1.4.0 or 1.4.1 has neither the bands'
        // release nor their link: the multiband programs offer neither there
        // and say why; on a later firmware both are offered.  The attacks
        // stay in every case.
        function test_multibandLinkAndReleaseFollowTheFirmware_data() {
            return [{ tag: "1.4.1, four bands", firmware: [1, 4, 1], program: 29, offered: false,
                      releases: [32, 33, 34, 35] },
                    { tag: "1.4.0, three bands", firmware: [1, 4, 0], program: 30, offered: false,
                      releases: [32, 33, 34] },
                    { tag: "1.4.2, four bands", firmware: [1, 4, 2], program: 29, offered: true,
                      releases: [32, 33, 34, 35] },
                    { tag: "1.6.1, three bands", firmware: [1, 6, 1], program: 30, offered: true,
                      releases: [32, 33, 34] }]
        }
        function test_multibandLinkAndReleaseFollowTheFirmware(data) {
            world.firmwareBefore = fxBench.firmware()
            fxBench.setFirmware(data.firmware[0], data.firmware[1], data.firmware[2])
            fxBench.loadProgram(1, data.program)
            // The holder reads the firmware when the unit is selected.
            openFxReturn(1)
            const tab = openFxReturn(2)
            for (const i of data.releases)
                compare(findChild(tab, "fxParam_" + i) !== null, data.offered, "release " + i)
            compare(findChild(tab, "fxParam_36") !== null, data.offered, "link")
            verify(findChild(tab, "fxParam_28") !== null)
            compare(findChild(tab, "fxLinkReleaseNote").visible, !data.offered)
            compare(layoutCheck.text(world), "")
        }

        // The tab fits at every standard size with the delay's knobs and
        // with a recalled multiband preset: nothing overlaps or is cut.  The
        // programs whose knobs have "-" and "+" fit in both editor placements.
        function test_layoutAtEverySize_data() {
            return [{ tag: "Delay", recall: -1 }, { tag: "IEM Glue", recall: 66 },
                    { tag: "Delay beside the strips", recall: -1, bar: "middle" },
                    { tag: "Bucket Brigade", recall: -1, program: 34 },
                    { tag: "Bucket Brigade beside the strips", recall: -1, program: 34, bar: "middle" },
                    { tag: "Flanger", recall: -1, program: 7 },
                    { tag: "Flanger beside the strips", recall: -1, program: 7, bar: "middle" }]
        }
        function test_layoutAtEverySize(data) {
            if (data.program)
                fxBench.loadProgram(1, data.program)
            if (data.bar)
                pageMenu.barPosition = data.bar
            const tab = openFxReturn(2)
            if (data.recall >= 0)
                hub.send("04 04 0F 01 00 " + data.recall.toString(16).toUpperCase() + " 00")
            compare(layoutCheck.strictAtSizes(world), "")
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
            // Scrolled into view: the knobs above it may fill the page.
            const area = findChild(tab, "fxProgramArea")
            area.contentY = Math.max(0, Math.min(lock.mapToItem(area.contentItem, 0, 0).y,
                                                 area.contentHeight - area.height))
            waitForRendering(tab)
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

        // Each side of the delay shows its tempo: the side's delay is its
        // note at that tempo (a quarter of 500 ms, a dotted eighth of
        // 375 ms and an eighth triplet of 167 ms are 120 BPM).
        function test_tapSidesShowTheirTempo_data() {
            return [{ tag: "left quarter 500 ms", side: "Left", delay: "00 F4 01", note: "0B 70 80", text: "120 BPM" },
                    { tag: "right dotted eighth 375 ms", side: "Right", delay: "01 77 01", note: "0C 60 80",
                      text: "120 BPM" },
                    { tag: "left eighth triplet 167 ms", side: "Left", delay: "00 A7 00", note: "0B 20 80",
                      text: "120 BPM" },
                    { tag: "right quarter 1000 ms", side: "Right", delay: "01 E8 03", note: "0C 70 80",
                      text: "60 BPM" }]
        }
        function test_tapSidesShowTheirTempo(data) {
            const tab = openFxReturn(2)
            hub.deliver("17 17 0C 01 " + data.note)
            hub.deliver("17 17 0C 01 " + data.delay)
            const bpm = findChild(findChild(tab, "fxTap" + data.side), "tapBpm")
            compare(bpm.text, data.text)
            verify(bpm.visible)
            compare(findChild(findChild(tab, "fxTapGlobal"), "tapBpm").text, "")
            // A program without notes shows no tempo.
            fxBench.loadProgram(1, 3)
            fxBench.loadProgram(1, 35)
            compare(findChild(findChild(tab, "fxTap" + data.side), "tapBpm").text, data.text)
        }

        // The four-band and the three-band compressor, at each standard
        // size, over the page and beside the strips: nothing overlaps, is cut
        // or elided (every label and value whole), and where its crossovers
        // lie below the fold the cue says so.
        function test_wholeMultibandAtEachSize_data() {
            return [{ tag: "four bands over the page", program: 29, name: "MultiBC Four", crossovers: 3, bar: "bottom" },
                    { tag: "four bands beside the strips", program: 29, name: "MultiBC Four", crossovers: 3,
                      bar: "middle" },
                    { tag: "three bands over the page", program: 30, name: "MultiBCThree", crossovers: 2,
                      bar: "bottom" },
                    { tag: "three bands beside the strips", program: 30, name: "MultiBCThree", crossovers: 2,
                      bar: "middle" }]
        }
        function test_wholeMultibandAtEachSize(data) {
            fxBench.loadProgram(1, data.program)
            pageMenu.barPosition = data.bar
            const tab = openFxReturn(2)
            compare(findChild(tab, "fxProgramName").text, data.name)
            verify(findChild(tab, "crossover_" + (data.crossovers - 1)) !== null)
            compare(layoutCheck.strictAtSizes(world), "")
            const area = findChild(tab, "fxProgramArea")
            for (const size of [[1024, 768], [1024, 749], [1280, 800], [1920, 1200]]) {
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
