import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

// The Processing page's editor both ways: the console moves the Preamp tab's
// controls, a reselection rebinds them to the same drivers, a GEQ fader
// sends its band at tick A, a tab is built when first seen and kept, and
// the Surface page sends what it sets.
Item {
    id: world
    width: 1280
    height: 800

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
        menu: pageMenu
        monitorFaderMode: faderMode
    }
    // Setup's master fader mode, as the root's driver offers it.
    QtObject {
        id: faderMode
        property bool modeIsListenLevel: false
    }

    SurfacePage {
        id: surfacePage
        anchors.fill: parent
        visible: false
        holder: surface
    }

    Component {
        id: pageComponent
        ProcessingPage {
            anchors.fill: parent
            channelManager: manager
            menu: pageMenu
        }
    }

    TestCase {
        name: "ProcessingEditor"
        when: windowShown

        function select(type, n) {
            const lists = { "input": manager.inputChannels, "aux": manager.mixChannels, "fx": manager.fxReturns,
                            "group": manager.groupChannels, "main": manager.mainLRChannels }
            manager.selected.setChannelWithStrip(lists[type].get(n - 1), false)
        }
        function openTab(typeId) {
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(typeId)
        }
        function drivers() { return manager.selected.channelDrivers }

        function init() {
            faderMode.modeIsListenLevel = false
            pageMenu.barPosition = "bottom"
            surfacePage.visible = false
            hub.tickA()
            hub.clearFrames()
        }

        // Each tab fits at every standard size, alone and beside the strips:
        // nothing overlaps, is cut, or lies where no scrolling brings it
        // (what scrolls sideways shows its arrows).
        function test_layoutOfEachTab_data() {
            const tabs = [["input", ProcessingType.CHANNEL, "preamp"], ["aux", ProcessingType.CHANNEL, "mix ext in"],
                          ["aux", ProcessingType.GEQ, "geq"]]
            const rows = []
            for (const t of tabs)
                for (const bar of ["bottom", "middle"])
                    rows.push({ "tag": t[2] + " " + bar, "type": t[0], "tab": t[1], "bar": bar })
            return rows
        }
        function test_layoutOfEachTab(data) {
            select(data.type, 1)
            pageMenu.barPosition = data.bar
            openTab(data.tab)
            compare(layoutCheck.strictAtSizes(world), "")
        }

        // The bands that do not fit beside one another are paged by the
        // arrows beside them, whole bands at a time: at 1280 x 800, alone
        // and beside the strips, no band in view is cut by the view's edge
        // (nor its value), at the start, after each page and at the end.
        function test_geqArrowsPageTheBands_data() {
            return [{ "tag": "bottom", "bar": "bottom" }, { "tag": "middle", "bar": "middle" }]
        }
        function test_geqArrowsPageTheBands(data) {
            select("aux", 1)
            pageMenu.barPosition = data.bar
            openTab(ProcessingType.GEQ)
            const tab = findChild(processing, "geqTab")
            const bands = findChild(tab, "geqBands")
            const back = findChild(tab, "geqBandsBack"), forward = findChild(tab, "geqBandsForward")
            const cut = () => {
                const found = []
                for (let i = 0; i < 31; ++i) {
                    const band = findChild(tab, "geqBand_" + i)
                    const left = band.x - bands.contentX, right = left + band.width
                    if (right > 0 && left < bands.width && (left < 0 || right > bands.width))
                        found.push(i)
                }
                return found.join(" ")
            }
            bands.contentX = 0
            verify(forward.visible && forward.enabled)
            verify(back.visible && !back.enabled)
            compare(bands.scrollCue, forward)
            compare(cut(), "")
            mouseClick(forward)
            verify(bands.contentX > 0.5 * bands.width)
            verify(back.enabled)
            compare(cut(), "")
            while (forward.enabled) {
                mouseClick(forward)
                compare(cut(), "")
            }
            verify(bands.atXEnd)
            verify(findChild(tab, "geqBand_30").visible)
            mouseClick(back)
            compare(cut(), "")
            bands.contentX = 0
        }

        // The Preamp tab's panels page whole: at 1280 x 800 and 1024 x 768,
        // alone and beside the strips, no panel (nor its title) in view is
        // cut by the view's edge, at the start, after each page forward and
        // back again.
        function test_preampPanelsPageWhole_data() {
            const rows = []
            for (const size of [[1280, 800], [1024, 768]])
                for (const bar of ["bottom", "middle"])
                    for (const type of ["input", "aux"])
                        rows.push({ "tag": size.join("x") + " " + bar + " " + type, "width": size[0],
                                    "height": size[1], "bar": bar, "type": type })
            return rows
        }
        function test_preampPanelsPageWhole(data) {
            world.width = data.width
            world.height = data.height
            select(data.type, 1)
            pageMenu.barPosition = data.bar
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const view = findChild(tab, "preampPanels")
            const back = findChild(tab, "preampBack"), forward = findChild(tab, "preampForward")
            view.contentX = 0
            const cut = () => {
                const found = []
                const row = view.contentItem.children[0]
                for (let i = 0; i < row.children.length; ++i) {
                    const panel = row.children[i]
                    const left = panel.x - view.contentX, right = left + panel.width
                    if (panel.visible && right > 0.5 && left < view.width - 0.5
                            && (left < -0.5 || right > view.width + 0.5))
                        found.push(panel.objectName)
                }
                return found.join(" ")
            }
            // The row places its panels when it is next polished.
            tryVerify(() => !isPolishScheduled(view.contentItem.children[0]))
            compare(cut(), "")
            let pages = 0
            while (forward.visible && forward.enabled && pages < 10) {
                mouseClick(forward)
                ++pages
                compare(cut(), "")
            }
            verify(view.atXEnd)
            while (back.visible && back.enabled && pages > -10) {
                mouseClick(back)
                --pages
                compare(cut(), "")
            }
            compare(view.contentX, 0)
            world.width = 1280
            world.height = 800
        }

        // At 1024 x 749 beside the strips the Gate's five knobs stand in
        // one row above the fold: each readout can be read while its knob
        // turns.
        function test_gateReadoutsInView() {
            world.width = 1024
            world.height = 749
            select("input", 1)
            pageMenu.barPosition = "middle"
            openTab(ProcessingType.GATE)
            const scroll = findChild(processing, "gateScroll")
            tryVerify(() => !isPolishScheduled(findChild(scroll, "gateControls")))
            const cut = []
            for (const name of ["gateThreshold", "gateDepth", "gateAttack", "gateHold", "gateRelease"]) {
                const knob = findChild(scroll, name)
                if (knob.mapToItem(scroll, 0, knob.height).y > scroll.height)
                    cut.push(name)
            }
            compare(cut.join(" "), "")
            world.width = 1280
            world.height = 800
        }

        function test_consoleDelayMovesItsControl() {
            select("input", 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            verify(tab.visible)
            const rotary = findChild(tab, "delayRotary")
            verify(rotary.driver !== null)
            hub.deliver("14 14 0D 00 00 00 00")
            const rest = rotary.position
            hub.deliver("14 14 0D 00 00 C0 03")  // 960 samples at 96 kHz
            verify(rotary.position > rest)
            compare(rotary.driver.value, 960)
            compare(rotary.valueText, "10.0 ms")
            hub.deliver("14 14 0D 01 00 E0 01")  // input 2's delay: not shown
            compare(rotary.valueText, "10.0 ms")
        }

        // A tenth of a millisecond either side of the knob: from 9.9 ms
        // "+0.1" sends 10 ms, 960 samples at 96 kHz, and "-0.1" goes back.
        function test_delaySetToTenMilliseconds() {
            select("input", 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const rotary = findChild(tab, "delayRotary")
            hub.deliver("14 14 0D 00 00 B7 03")  // 951 samples
            compare(rotary.valueText, "9.9 ms")
            hub.clearFrames()
            mouseClick(findChild(tab, "delayUp"))
            hub.tickA()
            compare(hub.frames(), ["F7 14 14 0D 00 00 C0 03"])
            compare(rotary.valueText, "10.0 ms")
            hub.clearFrames()
            mouseClick(findChild(tab, "delayDown"))
            hub.tickA()
            compare(hub.frames(), ["F7 14 14 0D 00 00 B7 03"])
            compare(rotary.valueText, "9.9 ms")
            // From nothing, a tap is a tenth: 10 samples.
            hub.deliver("14 14 0D 00 00 00 00")
            verify(!findChild(tab, "delayDown").enabled)
            mouseClick(findChild(tab, "delayUp"))
            compare(rotary.driver.value, 10)
            compare(rotary.valueText, "0.1 ms")
        }

        // Held, "+0.1" of a delay (input and Mix Ext In) and "+1" of the
        // gain step again and again: 2 s on the button's clock take more
        // than ten steps, the release none; with a send tick at every look
        // of the button the console hears every code of the run, each one
        // step on from the last (the frames end in the code, low byte
        // first): a tenth of a millisecond (9 or 10 samples at 96 kHz), or
        // 1 dB (256).
        function test_heldButtonRepeats_data() {
            return [{ "tag": "preamp delay", "type": "input", "button": "delayUp", "probe": "delayRotary",
                      "driver": "driver", "start": 0, "most": 10, "codes": [10, 20, 29, 39, 48, 58, 68, 77, 87, 96, 106] },
                    { "tag": "mix ext in delay", "type": "aux", "button": "delayUp", "probe": "delayRotary",
                      "driver": "driver", "start": 0, "most": 10, "codes": [10, 20, 29, 39, 48, 58, 68, 77, 87, 96, 106] },
                    { "tag": "preamp gain", "type": "input", "button": "gainUp", "probe": "preampPanel",
                      "driver": "gainDriver", "start": 0x8000, "most": 256,
                      "codes": [0x8100, 0x8200, 0x8300, 0x8400, 0x8500, 0x8600, 0x8700, 0x8800, 0x8900, 0x8A00, 0x8B00] }]
        }
        function test_heldButtonRepeats(data) {
            select(data.type, 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const button = findChild(tab, data.button)
            const driver = findChild(tab, data.probe)[data.driver]
            driver.value = data.start
            hub.tickA()
            hub.clearFrames()
            let now = 1000
            button.clock = () => { hub.tickA(); return now }
            mousePress(button)
            now += 2000
            tryVerify(() => driver.value > data.codes[10], 3000, String(driver.value))
            mouseRelease(button)
            const held = driver.value
            button.clock = null
            hub.tickA()
            compare(driver.value, held)
            const codes = []
            for (const frame of hub.frames()) {
                const bytes = frame.split(" ")
                const code = parseInt(bytes[bytes.length - 1] + bytes[bytes.length - 2], 16)
                if (codes.length === 0 || codes[codes.length - 1] !== code)
                    codes.push(code)
            }
            compare(codes.slice(0, 11), data.codes)
            compare(codes[codes.length - 1], held)
            for (let i = 1; i < codes.length; ++i)
                verify(codes[i] > codes[i - 1] && codes[i] - codes[i - 1] <= data.most, codes.join(" "))
            driver.value = data.start
            hub.tickA()
        }

        // The knob reaches the channel's longest delay at 96 kHz: 0.3413 s
        // on an input, 0.6826 s on a mix.
        function test_delayReachesTheLongest_data() {
            return [{ tag: "input", type: "input", samples: 32764, text: "341.2 ms" },
                    { tag: "aux", type: "aux", samples: 65529, text: "682.5 ms" }]
        }
        function test_delayReachesTheLongest(data) {
            select(data.type, 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const rotary = findChild(tab, "delayRotary")
            rotary.moveTo(1)
            hub.tickA()
            compare(rotary.driver.value, data.samples)
            compare(rotary.valueText, data.text)
            verify(!findChild(tab, "delayUp").enabled)
            if (data.type === "input")
                compare(hub.frames(), ["F7 14 14 0D 00 00 FC 7F"])
            rotary.moveTo(0)
            hub.tickA()
        }

        // The stereo mode of input 1's pair is a mode number stepped one at
        // a time, both ways: "+" sends mode 1, the console's mode 3 shows.
        function test_stereoModeBothWays() {
            select("input", 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const mode = findChild(tab, "stereoMode")
            verify(mode.visible)
            hub.deliver("0C 0C 11 00 00 00 00")
            compare(findChild(mode, "stereoModeText").text, "Mode 0")
            verify(!findChild(mode, "stereoModeDown").enabled)
            hub.clearFrames()
            mouseClick(findChild(mode, "stereoModeUp"))
            hub.tickA()
            compare(hub.frames(), ["F7 0C 0C 11 00 00 01 00"])
            compare(findChild(mode, "stereoModeText").text, "Mode 1")
            hub.deliver("0C 0C 11 00 00 03 00")
            compare(findChild(mode, "stereoModeText").text, "Mode 3")
            verify(findChild(mode, "stereoModeDown").enabled)
        }

        function test_selectingInput2RebindsWithoutANewDriver() {
            select("input", 1)
            openTab(ProcessingType.CHANNEL)
            const delay = drivers().preampDriverHolder.delayDriver
            hub.deliver("14 14 0D 01 00 60 00")  // input 2: 96 samples
            select("input", 2)
            const rotary = findChild(processing, "delayRotary")
            compare(drivers().preampDriverHolder.delayDriver, delay)
            compare(rotary.driver, delay)
            compare(rotary.valueText, "1.0 ms")
        }

        function test_geqFaderSendsItsBandAtTickA() {
            select("aux", 1)
            openTab(ProcessingType.GEQ)
            const tab = findChild(processing, "geqTab")
            verify(tab.visible)
            const fader = findChild(tab, "geqBand_5")
            verify(fader)
            compare(fader.label, "63")
            fader.moveTo(0.75)
            compare(hub.frames(), [])
            hub.tickA()
            compare(hub.frames(), ["F7 12 12 0E 58 05 00 86"])
            compare(fader.valueText, "+6.0")
        }

        // "Flatten" asks first, as PEQ "Flat" does, the focus on No: nothing
        // is sent until Yes; No (a tap, Return or Escape) keeps the bands, and
        // a question asked for one channel goes when another is chosen; Yes
        // sends 0 dB (0x8000) to each band that was not flat.
        function test_geqFlattenAsksFirst_data() {
            return [{ "tag": "tap No", "answer": "no" }, { "tag": "Return", "answer": "return" },
                    { "tag": "Escape", "answer": "escape" }, { "tag": "another channel", "answer": "reselect" }]
        }
        function test_geqFlattenAsksFirst(data) {
            select("aux", 1)
            openTab(ProcessingType.GEQ)
            const tab = findChild(processing, "geqTab")
            const confirm = findChild(tab, "geqFlattenConfirm")
            hub.deliver("12 12 0E 58 05 00 86")  // band 5 at +6 dB
            hub.deliver("12 12 0E 58 0C 00 7D")  // band 12 at -3 dB
            hub.tickA()
            hub.clearFrames()
            verify(!confirm.visible)
            mouseClick(findChild(tab, "flattenButton"))
            verify(confirm.visible)
            compare(findChild(confirm, "question").text, "Set every band of the EQ flat?")
            verify(findChild(confirm, "no").activeFocus)
            hub.tickA()
            compare(hub.frames(), [])
            compare(findChild(tab, "geqBand_5").valueText, "+6.0")
            if (data.answer === "no")
                mouseClick(findChild(confirm, "no"))
            else if (data.answer === "return")
                keyClick(Qt.Key_Return)
            else if (data.answer === "escape")
                keyClick(Qt.Key_Escape)
            else
                select("aux", 2)
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), [])
            select("aux", 1)
            compare(findChild(tab, "geqBand_5").valueText, "+6.0")
            compare(findChild(tab, "geqBand_12").valueText, "-3.0")
            hub.tickA()
            hub.clearFrames()

            mouseClick(findChild(tab, "flattenButton"))
            verify(confirm.visible)
            mouseClick(findChild(confirm, "yes"))
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames().sort(), ["F7 12 12 0E 58 05 00 80", "F7 12 12 0E 58 0C 00 80"])
            compare(findChild(tab, "geqBand_5").valueText, "0.0")
            compare(findChild(tab, "geqBand_12").valueText, "0.0")
        }

        function test_aTabIsBuiltWhenFirstSeenAndKept() {
            select("input", 1)
            openTab(ProcessingType.CHANNEL)
            pageMenu.barPosition = "top"
            const page = createTemporaryObject(pageComponent, world)
            compare(findChild(page, "preampTab"), null)
            pageMenu.barPosition = "bottom"
            verify(findChild(page, "preampTab").visible)
            compare(findChild(page, "gateTab"), null)
            compare(findChild(page, "geqTab"), null)
            openTab(ProcessingType.GATE)
            const gate = findChild(page, "gateTab")
            verify(gate.visible)
            openTab(ProcessingType.CHANNEL)
            verify(!gate.visible)
            compare(gate.holder, null)
            openTab(ProcessingType.GATE)
            compare(findChild(page, "gateTab"), gate)
            compare(gate.holder, drivers().gateDriverHolder)
        }

        function test_geqBandBothWays() {
            select("aux", 1)
            openTab(ProcessingType.GEQ)
            const tab = findChild(processing, "geqTab")
            const bank = findChild(tab, "geqFaderBank")
            const area = findChild(tab, "geqBandArea_5")
            verify(bank && area)
            // The console moves the cap: +12 dB at the top of the track,
            // -12 dB a cap's height (44) above its bottom.
            hub.deliver("12 12 0E 58 05 00 8C")
            compare(bank.capY(5), area.y)
            hub.deliver("12 12 0E 58 05 00 74")
            compare(bank.capY(5), area.y + area.height - 44)
            // Past the fader's ends the cap stays at its end and reads the
            // gain the console holds.
            const cap = findChild(tab, "geqBandValue_5")
            hub.deliver("12 12 0E 58 05 00 90")
            compare(cap.text, "+16.0")
            compare(bank.capY(5), area.y)
            hub.deliver("12 12 0E 58 05 00 70")
            compare(cap.text, "-16.0")
            compare(bank.capY(5), area.y + area.height - 44)
            hub.deliver("12 12 0E 58 05 00 80")
            compare(bank.capY(5), area.y + (area.height - 44) / 2)
            compare(findChild(tab, "geqBand_5").valueText, "0.0")
            // A touch away from the cap moves nothing; a quarter of the
            // travel up from there is +6 dB on band 5 alone.
            hub.tickA()
            hub.clearFrames()
            const x = area.width / 2
            const y = area.height - 20
            mousePress(area, x, y)
            hub.tickA()
            compare(hub.frames(), [])
            mouseMove(area, x, y - (area.height - 44) / 8)
            mouseMove(area, x, y - (area.height - 44) / 4)
            mouseRelease(area, x, y - (area.height - 44) / 4)
            hub.tickA()
            compare(hub.frames(), ["F7 12 12 0E 58 05 00 86"])
            compare(findChild(tab, "geqBand_5").valueText, "+6.0")
            compare(bank.capY(5), area.y + (area.height - 44) / 4)
            compare(bank.capY(4), bank.capY(6))
            // A band outside the bank changes nothing.
            const vertices = bank.vertexCount
            bank.setBand(31, 1, true)
            bank.setBand(-1, 1, true)
            compare(bank.capY(31), -1)
            compare(bank.capY(-1), -1)
            compare(bank.vertexCount, vertices)
            compare(bank.capY(5), area.y + (area.height - 44) / 4)
            hub.deliver("12 12 0E 58 05 00 80")
        }

        function test_geqBandsOutOfViewDrawNothing() {
            select("aux", 1)
            openTab(ProcessingType.GEQ)
            const tab = findChild(processing, "geqTab")
            const bands = findChild(tab, "geqBands")
            const bank = findChild(tab, "geqFaderBank")
            verify(findChild(tab, "geqBand_0").visible)
            verify(!findChild(tab, "geqBand_30").visible)
            // The bank builds only the bands in view.
            tryVerify(() => bank.vertexCount > 0)
            const inView = bank.vertexCount
            bank.viewWidth = 0
            tryVerify(() => bank.vertexCount > inView)
            verify(inView < 0.7 * bank.vertexCount)
            bank.viewWidth = Qt.binding(() => bands.width)
            tryCompare(bank, "vertexCount", inView)
            // Scrolled to the end, the last band shows and the first not.
            bands.contentX = bands.contentWidth - bands.width
            verify(findChild(tab, "geqBand_30").visible)
            verify(!findChild(tab, "geqBand_0").visible)
            tryVerify(() => bank.vertexCount > 0 && bank.vertexCount <= inView + 100)
            bands.contentX = 0
        }

        // Every tab names the channel it edits, in the channel's colour:
        // Aux 1 and Main LR, with the same tabs, are told apart.
        function test_headerNamesTheChannel_data() {
            return [{ tag: "input 3, preamp", type: "input", n: 3, tab: ProcessingType.CHANNEL, text: "Ip3" },
                    { tag: "input 3, gate", type: "input", n: 3, tab: ProcessingType.GATE, text: "Ip3" },
                    { tag: "aux 1, PEQ", type: "aux", n: 1, tab: ProcessingType.PEQ, text: "Aux1" },
                    { tag: "main LR, PEQ", type: "main", n: 1, tab: ProcessingType.PEQ, text: "MainLR" },
                    { tag: "FX return 2", type: "fx", n: 2, tab: ProcessingType.CHANNEL, text: "FX2 Return" }]
        }
        function test_headerNamesTheChannel(data) {
            if (data.type === "main")
                manager.selected.setChannelWithStrip(manager.mainLRChannel, true)
            else
                select(data.type, data.n)
            openTab(data.tab)
            const channel = manager.selected.channel
            compare(findChild(processing, "editorChannelDesignator").text, data.text)
            compare(findChild(processing, "editorChannelColour").color, channel.channelColor)
            verify(findChild(processing, "editorChannel").visible)
            compare(findChild(processing, "editorNotice").visible, false)
        }

        function test_fxChannelTabIsTheFxUnit() {
            select("fx", 1)
            openTab(ProcessingType.CHANNEL)
            verify(findChild(processing, "fxTab").visible)
            verify(!findChild(processing, "tabName").visible)
            const preamp = findChild(processing, "preampTab")
            verify(preamp === null || !preamp.visible)
        }

        // A mix's own editor: the signal generator's feed into the mix
        // (DEST_ROUTER 14 of the mix) and, for a stereo mix, its balance
        // (DEST_MIXER 17, 0 to 74), both ways.
        function test_mixOutputBothWays_data() {
            return [{ "tag": "aux 1", "type": "aux", "ch": "58", "stereo": false },
                    { "tag": "group 1", "type": "group", "ch": "48", "stereo": true },
                    { "tag": "Main LR", "type": "main", "ch": "68", "stereo": true }]
        }
        function test_mixOutputBothWays(data) {
            select(data.type, 1)
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "preampTab")
            const panel = findChild(tab, "mixOutputPanel")
            verify(panel.visible)
            hub.deliver("0B 0B 0E " + data.ch + " 00 00 00")
            hub.clearFrames()
            const feed = findChild(panel, "mixSigGenButton")
            tryVerify(() => !isPolishScheduled(feed.parent))
            verify(!feed.on)
            mouseClick(feed)
            hub.tickA()
            compare(hub.frames(), ["F7 0B 0B 0E " + data.ch + " 00 01 00"])
            verify(feed.on)
            hub.deliver("0B 0B 0E " + data.ch + " 00 00 00")
            verify(!feed.on)
            const balance = findChild(panel, "outputBalanceRotary")
            compare(balance.visible, data.stereo)
            if (!data.stereo)
                return
            hub.deliver("07 07 11 " + data.ch + " 00 25 00")
            compare(balance.valueText, "0")
            hub.clearFrames()
            balance.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 11 " + data.ch + " 00 4A 00"])
            compare(balance.valueText, "R 37")
            hub.deliver("07 07 11 " + data.ch + " 00 20 00")
            compare(balance.valueText, "L 5")
        }

        // In Setup's listen level mode Main LR's master strip moves the
        // monitor fader (DEST_MONITOR 24, the listen output level, a wide
        // parameter) and reads the console's level;
        // in the Main LR mode it is Main LR's fader again.
        function test_masterStripIsTheMonitorFaderInTheListenMode() {
            pageMenu.barPosition = "top"
            manager.selected.mix = manager.mainLRChannel
            const master = findChild(processing, "masterStrip")
            verify(findChild(master, "monitorFader") === null)
            faderMode.modeIsListenLevel = true
            const fader = findChild(master, "monitorFader")
            verify(fader !== null)
            compare(fader.driver, manager.mainLRChannel.monitorFaderDriver)
            hub.deliver("15 15 18 00 80 00 00")  // a wide parameter: 0x8000 in bytes 3 to 6
            compare(fader.valueText, "0.0dB")
            hub.clearFrames()
            fader.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 15 15 18 00 8A 00 00"])
            compare(fader.valueText, "10.0dB")
            // Another mix on the master strip has its own fader.
            manager.selected.mix = manager.mixChannels.get(0)
            verify(findChild(master, "monitorFader") === null)
            manager.selected.mix = manager.mainLRChannel
            faderMode.modeIsListenLevel = false
            verify(findChild(master, "monitorFader") === null)
            compare(findChild(master, "fader").driver, manager.mainLRChannel.faderDriver)
        }

        function test_surfaceSliderSendsItsOption() {
            surfacePage.visible = true
            const balance = findChild(surfacePage, "barBalance")
            const area = findChild(balance, "sliderArea")
            // The console never reports the option: no number until set here.
            compare(findChild(balance, "readout").text, "Not set")
            mouseClick(area, area.width / 2, area.height / 2)
            compare(surface.barBalance.value, 0.5)
            hub.tickA()
            compare(hub.frames(), ["F7 24 24 10 FF 7F 00 00"])
            compare(findChild(balance, "readout").text, "50 %")
        }
    }
}
