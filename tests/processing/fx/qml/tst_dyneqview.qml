import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/processing"

// The dynamic EQ view of FX return 2 (unit 1) both ways: its controls send
// the unit's program parameters at tick A, the console's values move the
// controls and the graph; the graph's fifth band reaches nothing.
Item {
    id: world
    width: 1100
    height: 600

    FxDynEqView {
        id: view
        anchors.fill: parent
        holder: dynEq
    }

    TestCase {
        name: "FxDynEqView"
        when: windowShown

        function graph() { return findChild(view, "dynEqGraph") }

        function init() {
            view.chosenBand = 0
            for (let b = 0; b < 4; ++b) {
                const hex = v => (v & 0xFF).toString(16).padStart(2, "0") + " " + (v >> 8).toString(16).padStart(2, "0")
                const mix = i => i.toString(16).padStart(2, "0")
                hub.deliver("17 17 0C 01 " + mix(b) + " " + hex(0x8050))
                hub.deliver("17 17 0C 01 " + mix(4 + b) + " " + hex(20000 + 8000 * b))
                hub.deliver("17 17 0C 01 " + mix(8 + b) + " " + hex(0x8250))
                hub.deliver("17 17 0C 01 " + mix(12 + b) + " " + hex(0x7F40))
                hub.deliver("17 17 0C 01 " + mix(16 + b) + " " + hex(0x8000))
                hub.deliver("17 17 0C 01 " + mix(24 + b) + " " + hex(0x8010))
            }
            hub.deliver("17 17 0C 01 20 00 80")
            hub.tickA()
            hub.clearFrames()
        }

        // The controls (the graph's handles lie over its own mouse area by
        // design, so it is left out).
        function test_layout() {
            compare(layoutCheck.text(findChild(view, "dynEqTopRow")), "")
            for (let b = 0; b < 4; ++b) {
                view.chosenBand = b
                compare(layoutCheck.text(findChild(view, "dynEqBandPanel")), "")
            }
            const graph = findChild(view, "dynEqGraph")
            const panel = findChild(view, "dynEqBandPanel")
            verify(graph.x + graph.width <= panel.x)
        }

        function test_controlsSendAtTickA() {
            mouseClick(findChild(view, "chooseBand_1"))
            const threshold = findChild(view, "thresholdStepper")
            compare(findChild(threshold, "valueText").text, "-30 dB")
            mouseClick(findChild(threshold, "up"))
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 0D 50 7F"])
            hub.clearFrames()
            mouseClick(findChild(view, "aboveBelowButton"))
            mouseClick(findChild(view, "bypassButton"))
            hub.tickA()
            compare(hub.frames().sort(), ["F7 17 17 0C 01 11 10 80", "F7 17 17 0C 01 20 10 80"])
            compare(findChild(view, "aboveBelowButton").text, "Above")
            compare(findChild(findChild(view, "ratioStepper"), "valueText").text, "2 : 1")
        }

        function test_consoleMovesControlsAndGraph() {
            mouseClick(findChild(view, "chooseBand_1"))
            const rotary = findChild(view, "freqRotary")
            compare(rotary.valueText, "270 Hz")
            const band = graph().graphItem.bandList[1]
            tryVerify(() => band.graphDragPoint.x > 0)
            const before = band.graphDragPoint.x
            hub.deliver("17 17 0C 01 05 30 75")
            compare(rotary.valueText, "365 Hz")
            tryVerify(() => band.graphDragPoint.x > before + 20)
            hub.deliver("17 17 0C 01 01 00 80")
            compare(findChild(findChild(view, "widthStepper"), "valueText").text, "Shelf")
            hub.deliver("17 17 0C 01 19 00 80")
            verify(band.bypassed)
        }

        // A band's width reads in octaves by its index (0 is a shelf), both
        // ways: the console's index and a step of the stepper.
        function test_widthsInOctaves_data() {
            return [{ tag: "shelf", bytes: "00 80", text: "Shelf" },
                    { tag: "index 1", bytes: "10 80", text: "2.1 oct" },
                    { tag: "index 11", bytes: "B0 80", text: "1 oct" },
                    { tag: "index 15", bytes: "F0 80", text: "0.88 oct" },
                    { tag: "index 19", bytes: "30 81", text: "3/4 oct" },
                    { tag: "index 26", bytes: "A0 81", text: "1/3 oct" },
                    { tag: "index 32", bytes: "00 82", text: "1/9 oct" }]
        }
        function test_widthsInOctaves(data) {
            mouseClick(findChild(view, "chooseBand_2"))
            const stepper = findChild(view, "widthStepper")
            hub.deliver("17 17 0C 01 02 " + data.bytes)
            compare(findChild(stepper, "valueText").text, data.text)
        }
        // As the PEQ's width: "+" widens (a lower index, up to the shelf),
        // "-" narrows.
        function test_widthStepsInOctaves() {
            mouseClick(findChild(view, "chooseBand_0"))
            const stepper = findChild(view, "widthStepper")
            const wider = findChild(stepper, "up"), narrower = findChild(stepper, "down")
            compare(wider.text, "+")
            compare(narrower.text, "-")
            hub.deliver("17 17 0C 01 00 B0 80")
            compare(findChild(stepper, "valueText").text, "1 oct")
            mouseClick(wider)
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 A0 80"])
            hub.clearFrames()
            compare(findChild(stepper, "valueText").text, "1.05 oct")
            mouseClick(narrower)
            mouseClick(narrower)
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 C0 80"])
            hub.clearFrames()
            compare(findChild(stepper, "valueText").text, "0.97 oct")
            // The widest is the shelf: "+" goes no further, "-" leaves it.
            hub.deliver("17 17 0C 01 00 10 80")
            mouseClick(wider)
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 00 80"])
            hub.clearFrames()
            compare(findChild(stepper, "valueText").text, "Shelf")
            verify(!wider.enabled)
            mouseClick(narrower)
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 10 80"])
            compare(findChild(stepper, "valueText").text, "2.1 oct")
        }

        // The graph asks its fifth band like the others: nothing answers and
        // a drag of it writes nothing.
        function test_fifthBandReachesNothing() {
            const hpf = graph().graphItem.bandList[4]
            verify(!hpf.drawBand)
            tryVerify(() => graph().graphItem.frames > 0)
            hpf.setDragPos(200, 100)
            hpf.setDragPos(10, 10)
            hub.tickA()
            compare(hub.frames(), [])
            // A drag of band 1 sends its frequency.
            const band = graph().graphItem.bandList[0]
            band.setDragPos(band.graphDragPoint.x + 40, band.graphDragPoint.y)
            hub.tickA()
            const frames = hub.frames()
            compare(frames.length, 1)
            verify(frames[0].startsWith("F7 17 17 0C 01 04"), frames[0])
        }
    }
}
