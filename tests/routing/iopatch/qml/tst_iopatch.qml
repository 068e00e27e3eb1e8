import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"
import "../../../../qml/channels"

// The I/O Patch page both ways (a tap sends its route at tick A, a console
// route moves the lit cell), the Listen page's external input, and a strip's
// PAFL lamp following the console's indicator state.
Item {
    id: world
    width: 1280
    height: 800

    IOPatchPage {
        id: patchPage
        anchors.fill: parent
        manager: patch
    }
    ListenPage {
        id: listen
        anchors.fill: parent
        visible: false
        model: setup.pafl
    }
    SigGenPage {
        id: sigGen
        anchors.fill: parent
        visible: false
        model: setup.sigGen
        channelManager: manager
    }
    Strip {
        id: strip
        width: 168
        height: 760
        visible: false
        channel: manager.inputChannels.get(2)
        ledDriver: leds
    }

    // An indicator-state message (type 9, 100 bytes) with the given bytes set.
    function indicator(bytes) {
        const all = []
        for (let i = 0; i < 100; ++i)
            all.push(bytes[i] !== undefined ? bytes[i] : 0)
        return all.map(function (b) { return ("0" + b.toString(16)).slice(-2).toUpperCase() }).join(" ")
    }

    TestCase {
        name: "Routing"
        when: windowShown

        function init() {
            patchPage.visible = true
            listen.visible = false
            sigGen.visible = false
            strip.visible = false
            hub.tickA()
            hub.clearFrames()
        }

        // The cell of the row showing destination `row` of the current grid.
        function cell(row, column) {
            const grid = findChild(patchPage, "patchGrid")
            const element = patchPage.destinationModel ? patchPage.destinationModel.elements.get(row) : null
            const rows = grid.contentItem.children
            for (let i = 0; i < rows.length; ++i)
                if (rows[i].objectName === "row" + row && rows[i].qtObject === element)
                    return findChild(rows[i], "cell" + column)
            return null
        }

        function test_inputTapSendsAndConsoleMovesTheCell() {
            patchPage.patchPage = 0  // input patch: Local sockets against input channels
            patchPage.sourceChoice = 2  // USB
            // Laid out: four cells of one touch each before it (the row names
            // stand in a column of their own).
            tryVerify(function () { return cell(0, 4) !== null && cell(0, 4).x === 4 * 56 })
            verify(!cell(0, 4).on)
            mouseClick(cell(0, 4))
            compare(hub.frames(), [])
            hub.tickA()
            compare(hub.frames(), ["F7 0B 0B 0D 04 03 00 20"])
            verify(cell(0, 4).on)
            // The console patches USB 7 to input 1.
            hub.deliver("0B 0B 0D 06 03 00 20")
            tryVerify(function () { return cell(0, 6).on })
            verify(!cell(0, 4).on)
        }

        function test_outputPageShowsLocalOutputs() {
            patchPage.patchPage = 1
            const grid = findChild(patchPage, "patchGrid")
            tryCompare(grid, "count", 20)
            verify(cell(0, 0).height >= 56)
        }

        // An output socket has one source: a tap that takes it from another
        // asks first, the focus on No.  Return (No) sends nothing; Yes routes.
        function test_outputTapThatTakesASocketAsksFirst() {
            patchPage.patchPage = 1
            const confirm = findChild(patchPage, "confirm")
            tryVerify(function () { return cell(0, 1) !== null && cell(0, 1).width > 0 })
            mouseClick(cell(0, 0))
            if (confirm.visible)
                mouseClick(findChild(confirm, "yes"))
            hub.tickA()
            hub.clearFrames()
            verify(cell(0, 0).on)

            mouseClick(cell(0, 1))
            verify(confirm.visible)
            compare(findChild(confirm, "question").text, "Patch Ip2 to Local 1? Ip1 loses it.")
            keyClick(Qt.Key_Return)
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), [])
            verify(cell(0, 0).on)
            verify(!cell(0, 1).on)

            mouseClick(cell(0, 1))
            verify(confirm.visible)
            mouseClick(findChild(confirm, "yes"))
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), ["F7 0B 0B 0D 01 0F 00 1A"])
            verify(cell(0, 1).on)
            verify(!cell(0, 0).on)
        }

        // The input patch library is offered while the input page shows the
        // input channels, also after a switch of page alone.
        function test_libraryFollowsThePage() {
            const cases = [[0, 0, true], [0, 1, false], [0, 0, true], [1, 0, false], [0, 0, true], [2, 0, false]]
            for (const c of cases) {
                patchPage.patchPage = c[0]
                patchPage.destinationChoice = c[1]
                compare(patch.hasLib, c[2], c.join(","))
            }
        }

        function test_externalInputApply() {
            listen.visible = true
            patchPage.visible = false
            compare(setup.pafl.extInSourceMenuModel.modelName, "Empty")
            setup.pafl.extInSourceTypeMenuModel.currentIndex = 3
            setup.pafl.extInSourceMenuModel.currentIndex = 4
            verify(findChild(listen, "extInApply").enabled)
            mouseClick(findChild(listen, "extInApply"))
            hub.tickA()
            compare(hub.frames(), ["F7 0B 0B 0D 04 03 00 28", "F7 0B 0B 0D 04 03 00 29"])
            tryVerify(function () { return !setup.pafl.extInSourceChangesPending })
        }

        function test_paflLampBlinksWithTheShortPhase() {
            strip.visible = true
            const button = findChild(strip, "pafl")
            verify(!button.lit)
            // Input 3 (channel 2): only the second bit, state 2, blinks with
            // the short phase (on 150 ms of every 1000 ms), each phase entered
            // here as its time comes.
            hub.deliver(world.indicator({ 36: 0x04 }), 9)
            flashPhase.enter(0)
            tryVerify(function () { return button.lit }, 3000)
            verify(flash.shortFlashOn)
            flashPhase.enter(1)
            tryVerify(function () { return !button.lit }, 3000)
            verify(!flash.shortFlashOn)
            flashPhase.enter(2)
            verify(!button.lit)
            flashPhase.enter(0)
            verify(button.lit)
            hub.deliver(world.indicator({ 4: 0x04 }), 9)  // steady
            verify(button.lit)
            hub.deliver(world.indicator({}), 9)
            verify(!button.lit)
        }

        // The signal generator page feeds every configured mix: a tap sends
        // DEST_ROUTER 14 of the mix at tick A, the console's answer lights
        // it.  The page fits at each standard size.
        function test_sigGenFeedsEveryMix_data() {
            return [{ "tag": "Aux1", "ch": "58" }, { "tag": "Grp1", "ch": "48" }, { "tag": "MainLR", "ch": "68" },
                    { "tag": "MTX1", "ch": "73" }]
        }
        function test_sigGenFeedsEveryMix(data) {
            patchPage.visible = false
            sigGen.visible = true
            findChild(sigGen, "sigGenScroll").contentY = 0
            const feeds = findChild(sigGen, "sigGenFeeds")
            compare(feeds.children.length - 1, manager.configuredMixChannels.count)  // and the repeater
            hub.deliver("0B 0B 0E " + data.ch + " 00 00 00")
            hub.clearFrames()
            const button = findChild(sigGen, "sigGenFeed_" + data.tag)
            verify(button !== null)
            compare(button.text, data.tag)
            tryVerify(() => !isPolishScheduled(feeds))
            verify(!button.on)
            mouseClick(button)
            hub.tickA()
            compare(hub.frames(), ["F7 0B 0B 0E " + data.ch + " 00 01 00"])
            verify(button.on)
            hub.deliver("0B 0B 0E " + data.ch + " 00 00 00")
            verify(!button.on)
            hub.deliver("0B 0B 0E " + data.ch + " 00 01 00")
            verify(button.on)
        }
        // The frequency belongs to the sine and the band-pass noise: for
        // white and pink noise the knob is greyed and shows none.
        function test_sigGenFrequencyOnlyForSignalsWithOne() {
            patchPage.visible = false
            sigGen.visible = true
            const knob = findChild(sigGen, "sigGenFreq")
            for (const [value, used] of [[1, false], [2, false], [3, true], [0, true]]) {
                hub.deliver("15 15 1B 00 00 0" + value + " 00")  // DEST_MONITOR 27, the signal type
                tryCompare(knob, "enabled", used, 1000, "type " + value)
                if (used)
                    verify(/ k?Hz$/.test(knob.valueText), knob.valueText)
                else
                    compare(knob.valueText, "None")
            }
        }
        // The frequency reads in the form of every other frequency (the
        // PEQ's, the filters'): kHz from 1 kHz on.
        function test_sigGenFrequencyInTheFormOfEveryFrequency_data() {
            return [{ tag: "1 kHz", bytes: "62 8F", text: "1.00 kHz" },
                    { tag: "10 kHz", bytes: "30 CB", text: "10.0 kHz" },
                    { tag: "100 Hz", bytes: "97 53", text: "100 Hz" }]
        }
        function test_sigGenFrequencyInTheFormOfEveryFrequency(data) {
            patchPage.visible = false
            sigGen.visible = true
            hub.deliver("15 15 1B 00 00 00 00")  // a sine
            const knob = findChild(sigGen, "sigGenFreq")
            tryCompare(knob, "enabled", true)
            hub.deliver("15 15 1C 00 00 " + data.bytes)
            compare(knob.valueText, data.text)
        }
        function test_sigGenPageFitsEachSize() {
            patchPage.visible = false
            sigGen.visible = true
            compare(layoutCheck.strictAtSizes(sigGen), "")
            findChild(sigGen, "sigGenScroll").contentY = 0
        }

        // The PAFL delay, for which the console declares no range, turns
        // from 0 to a mix's longest delay (0.6826 s, 65529 samples at
        // 96 kHz) and is sent as the wide parameter it is.
        function test_paflDelayTurns() {
            patchPage.visible = false
            listen.visible = true
            const knob = findChild(listen, "paflDelay")
            verify(knob.visible)
            hub.deliver("14 14 0E B7 03 00 00")  // 951 samples
            compare(knob.valueText, "9.9 ms")
            mouseClick(findChild(listen, "paflDelayUp"))
            hub.tickA()
            compare(hub.frames(), ["F7 14 14 0E C0 03 00 00"])  // 960 samples
            compare(knob.valueText, "10.0 ms")
            hub.clearFrames()
            knob.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 14 14 0E F9 FF 00 00"])
            compare(knob.valueText, "682.5 ms")
            hub.clearFrames()
            knob.moveTo(0)
            hub.tickA()
            compare(hub.frames(), ["F7 14 14 0E 00 00 00 00"])
            compare(knob.valueText, "0.0 ms")
            // Held, "+0.1" steps again and again: 2 s on the button's
            // clock take it more than ten tenths on, the release none, and
            // with a send tick at every look each step reaches the console.
            hub.clearFrames()
            const up = findChild(listen, "paflDelayUp")
            let now = 1000
            up.clock = () => { hub.tickA(); return now }
            mousePress(up)
            now += 2000
            tryVerify(() => knob.driver.value > 100, 3000, String(knob.driver.value))
            mouseRelease(up)
            const held = knob.driver.value
            up.clock = null
            hub.tickA()
            compare(knob.driver.value, held)
            // Each frame a tenth on from the last (9 or 10 samples), the
            // last the value held.
            const sent = hub.frames()
            compare(sent[0], "F7 14 14 0E 0A 00 00 00")  // 0.1 ms
            compare(sent[1], "F7 14 14 0E 14 00 00 00")  // 0.2 ms
            compare(sent[2], "F7 14 14 0E 1D 00 00 00")  // 0.3 ms
            compare(sent[10], "F7 14 14 0E 6A 00 00 00")  // 1.1 ms
            const codes = sent.map(frame => parseInt(frame.split(" ")[5] + frame.split(" ")[4], 16))
            compare(codes[codes.length - 1], held)
            for (let i = 1; i < codes.length; ++i)
                verify(codes[i] - codes[i - 1] === 9 || codes[i] - codes[i - 1] === 10, codes.join(" "))
            knob.moveTo(0)
            hub.tickA()
        }
    }
}
