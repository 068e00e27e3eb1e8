import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

// Every knob of the processing tabs: the gate's knobs keep their settings
// when dragged, no knob of any tab (input, aux, FX return, Main LR, each
// compressor model, the FX programs of the factory libraries) reads a range
// of zero width, and walking the tabs after a scene recall logs nothing of
// warning or error level.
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
        name: "Knobs"
        when: windowShown

        function select(kind) {
            const lists = { "input": manager.inputChannels, "aux": manager.mixChannels, "fx": manager.fxReturns,
                            "main": manager.mainLRChannels }
            manager.selected.setChannelWithStrip(lists[kind].get(0), false)
        }
        function openTab(typeId) {
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(typeId)
        }
        function hex16(v) {
            const b = x => (x & 0xFF).toString(16).toUpperCase().padStart(2, "0")
            return b(v) + " " + b(v >> 8)
        }
        // Every shown rotary under an item.
        function rotaries(item, out) {
            if (!item || !item.visible)
                return out
            if (item.dragTravel !== undefined && item.positionDriver !== undefined)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                rotaries(item.children[i], out)
            if (item.contentItem !== undefined && item.contentItem !== null && item.contentItem.parent !== item)
                rotaries(item.contentItem, out)
            return out
        }
        // The knobs bound to a parameter whose range has no width, as
        // "where: label min..max".
        function zeroWidth(where) {
            waitForRendering(processing)
            const bad = []
            for (const r of rotaries(processing, []))
                if (r.driver !== null && !(r.max > r.min))
                    bad.push(where + ": " + r.label + " " + r.min + ".." + r.max)
            return bad
        }
        // A value text in its unit: dB, or seconds for a time.
        function amount(text) {
            const m = /^(-?[0-9.]+) (dB|\u00b5s|ms|s)$/.exec(text)
            if (m === null)
                return NaN
            const scale = { "dB": 1, "\u00b5s": 1e-6, "ms": 1e-3, "s": 1 }
            return Number(m[1]) * scale[m[2]]
        }
        function drag(knob, dy) {
            const x = knob.width / 2, y = knob.height / 2
            mousePress(knob, x, y)
            mouseMove(knob, x, y + dy / 2)
            mouseMove(knob, x, y + dy)
            mouseRelease(knob, x, y + dy)
        }

        function init() {
            pageMenu.barPosition = "bottom"
            select("input")
            // The gate at its power-on settings.
            hub.deliver("0F 0F 0E 00 00 00 62")
            hub.deliver("0F 0F 0F 00 00 00 94")
            hub.deliver("0F 0F 10 00 00 A6 32")
            hub.deliver("0F 0F 12 00 00 78 78")
            hub.deliver("0F 0F 11 00 00 60 7B")
            hub.deliver("13 13 0D 00 00 01 00")
            hub.tickA()
            hub.clearFrames()
            logWatch.clear()
        }

        function test_gateKnobsFollowTheDrag_data() {
            return [
                { tag: "threshold", name: "gateThreshold", param: "0E", start: "-30.0 dB", up: "-14.0 dB", down: "-30.0 dB" },
                { tag: "depth", name: "gateDepth", param: "0F", start: "20.0 dB", up: "35.0 dB", down: "20.0 dB" },
                { tag: "attack", name: "gateAttack", param: "10", start: "150 \u00b5s", up: "1.50 ms", down: "150 \u00b5s" },
                { tag: "hold", name: "gateHold", param: "12", start: "150 ms", up: "710 ms", down: "150 ms" },
                { tag: "release", name: "gateRelease", param: "11", start: "200 ms", up: "504 ms", down: "200 ms" },
            ]
        }
        function test_gateKnobsFollowTheDrag(data) {
            openTab(ProcessingType.GATE)
            const tab = findChild(processing, "gateTab")
            const knob = findChild(tab, data.name)
            verify(knob.max > knob.min, knob.min + ".." + knob.max)
            compare(knob.valueText, data.start)
            // A quarter of the travel up, then back down.
            for (const step of [{ dy: -knob.dragTravel / 4, text: data.up, sign: 1 },
                                { dy: knob.dragTravel / 4, text: data.down, sign: -1 }]) {
                const before = amount(knob.valueText)
                const position = knob.position
                drag(knob, step.dy)
                fuzzyCompare(knob.position - position, step.sign * 0.25, 0.01)
                verify(step.sign * (amount(knob.valueText) - before) > 0, knob.valueText)
                fuzzyCompare(amount(knob.valueText), amount(step.text), Math.abs(amount(step.text)) * 0.01)
                hub.tickA()
                compare(hub.frames(), ["F7 0F 0F " + data.param + " 00 00 " + hex16(knob.driver.value)])
                hub.clearFrames()
            }
        }

        // A nudge of 5 pixels moves the hold a little, and the face agrees
        // with the value.
        function test_holdNudge() {
            openTab(ProcessingType.GATE)
            const knob = findChild(findChild(processing, "gateTab"), "gateHold")
            drag(knob, -5)
            fuzzyCompare(knob.position, (0x7878 - 0x5d18) / (0x9be8 - 0x5d18) + 5 / knob.dragTravel, 0.005)
            const ms = amount(knob.valueText) * 1000
            verify(ms > 150 && ms < 200, knob.valueText)
        }

        function test_noKnobReadsAZeroWidthRange() {
            let bad = []
            for (const kind of ["input", "aux", "fx", "main"]) {
                select(kind)
                for (let i = 0; i < pageMenu.processingTypeList.count; ++i) {
                    pageMenu.selectedProcessingIndex = i
                    const type = pageMenu.processingTypeList.get(i)
                    bad = bad.concat(zeroWidth(kind + " " + type.buttonText))
                    if (kind === "input" && type.typeId === ProcessingType.COMPRESSOR) {
                        for (let model = 0; model < 10; ++model) {
                            hub.deliver("13 13 0D 00 00 0" + model + " 00")
                            bad = bad.concat(zeroWidth("input compressor model " + model))
                        }
                        hub.deliver("13 13 0D 00 00 01 00")
                    }
                }
            }
            compare(bad, [])
        }

        // The FX unit tab of FX return 1 with each factory library of the
        // dynamic-EQ and multiband programs recalled onto unit 1.
        function test_factoryFxLibrariesOnTheFxTab_data() {
            // Factory FX library indexes, the table being ordered by name.
            return [
                { tag: "Bass fix", index: 6 }, { tag: "Kick help", index: 69 }, { tag: "IEM Glue", index: 66 },
                { tag: "Vocal", index: 108 }, { tag: "Honky Bass", index: 65 },
            ]
        }
        function test_factoryFxLibrariesOnTheFxTab(data) {
            select("fx")
            hub.send("04 04 0F 00 00 " + hex16(data.index))
            openTab(ProcessingType.CHANNEL)
            const tab = findChild(processing, "fxTab")
            verify(tab && tab.visible)
            compare(zeroWidth(data.tag), [])
            compare(logWatch.lines(), [])
        }

        function test_quietLog() {
            compare(logWatch.bootLines(), [])
            logWatch.clear()
            // Store scene 5 and recall it, as the console does offline.
            hub.send("02 02 0C 05 00 00 00")
            hub.send("02 02 13 05 00 00 00")
            for (const kind of ["input", "aux", "fx", "main"]) {
                select(kind)
                for (let i = 0; i < pageMenu.processingTypeList.count; ++i) {
                    pageMenu.selectedProcessingIndex = i
                    waitForRendering(processing)
                }
            }
            compare(logWatch.lines(), [])
        }
    }
}
