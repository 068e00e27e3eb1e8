import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/processing"

// The multiband view of FX return 2 (unit 1) both ways: its controls send
// the unit's program parameters at tick A, the console's values move the
// controls and recompute the bands and curves.
Item {
    id: world
    width: 1100
    height: 620

    FxMbcView {
        id: view
        anchors.fill: parent
        holder: mbc
    }

    TestCase {
        name: "FxMbcView"
        when: windowShown

        function graph() { return view.backEnd }

        function init() {
            view.threeBand = false
            view.chosenBand = 0
            hub.deliver("17 17 0C 01 14 96 53")  // crossovers 100 Hz, 1 kHz, 5 kHz
            hub.deliver("17 17 0C 01 15 62 8F")
            hub.deliver("17 17 0C 01 16 2D B9")
            hub.deliver("17 17 0C 01 17 20 80")
            for (let b = 0; b < 4; ++b) {
                hub.deliver("17 17 0C 01 0" + b + " 00 80")
                hub.deliver("17 17 0C 01 0" + (4 + b) + " 10 80")
                hub.deliver("17 17 0C 01 " + (8 + b).toString(16).padStart(2, "0") + " 00 80")
                hub.deliver("17 17 0C 01 " + (12 + b).toString(16).padStart(2, "0") + " 60 81")
            }
            hub.tickA()
            hub.clearFrames()
        }

        function test_layout() {
            compare(layoutCheck.text(view), "")
            view.threeBand = true
            compare(layoutCheck.text(view), "")
        }

        function test_controlsSendAtTickA() {
            mouseClick(findChild(view, "chooseBand_2"))
            const ratio = findChild(view, "ratioStepper")
            compare(findChild(ratio, "valueText").text, "2 : 1")
            mouseClick(findChild(ratio, "up"))
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 0E 70 81"])
            hub.clearFrames()
            mouseClick(findChild(view, "slope_0"))
            mouseClick(findChild(view, "bandInButton"))
            hub.tickA()
            compare(hub.frames().sort(), ["F7 17 17 0C 01 06 00 80", "F7 17 17 0C 01 17 00 80"])
            verify(findChild(view, "slope_0").highlighted)
        }

        function test_consoleRecomputesBandsAndCurves() {
            tryVerify(() => graph().computations > 0)
            const band = graph().bandList[0]
            const curve = findChild(view, "bandCurve_0")
            tryVerify(() => curve.vertexCount > 0)
            const computations = graph().computations
            const points = Array.from(band.bandCurve.y)
            const column = Math.round(graph().width / 3)
            hub.deliver("17 17 0C 01 14 62 8F")  // crossover 1 to 1 kHz
            compare(findChild(view, "crossover_0").valueText, "1.00 kHz")
            tryVerify(() => graph().computations > computations)
            // The band recomputes on its queued update, which may come after
            // the curves' next computation on a loaded machine.
            tryVerify(() => band.bandCurve.y[column] < points[column] - 1)
            hub.deliver("17 17 0C 01 0C 40 83")  // band 1 ratio 20 : 1
            compare(findChild(findChild(view, "ratioStepper"), "valueText").text, "20 : 1")
        }

        // A band threshold the console holds reads so, signed as every gain
        // (-64 dB, below the old -60 dB end, and +14 dB past the 0 dB end);
        // a tap steps from there within the ends.
        function test_thresholdAsTheConsoleHoldsIt_data() {
            return [{ "tag": "-64 dB", "value": "20 7D", "text": "-64 dB", "frame": "10 7D", "after": "-65 dB" },
                    { "tag": "+14 dB", "value": "00 82", "text": "+14 dB", "frame": "20 81", "after": "0 dB" }]
        }
        function test_thresholdAsTheConsoleHoldsIt(data) {
            hub.deliver("17 17 0C 01 00 " + data.value)  // band 1 threshold
            hub.deliver("17 17 0C 01 0C 40 83")  // band 1 ratio 20 : 1
            const threshold = findChild(view, "thresholdStepper")
            compare(findChild(threshold, "valueText").text, data.text)
            mouseClick(findChild(threshold, "down"))
            hub.tickA()
            compare(hub.frames(), ["F7 17 17 0C 01 00 " + data.frame])
            compare(findChild(threshold, "valueText").text, data.after)
        }

        // A held stepper repeats, faster the longer it is held: 2 s of
        // hold takes the threshold more than 10 dB; the release adds no
        // step.  On the button's own clock, so that a loaded machine holds
        // as long.  With a send tick at every look of the button, each
        // step reaches the console: every code of the run, 1 dB apart.
        function test_heldStepperRepeats() {
            const threshold = findChild(view, "thresholdStepper")
            const down = findChild(threshold, "down")
            compare(findChild(threshold, "valueText").text, "-18 dB")
            let now = 1000
            down.clock = () => { hub.tickA(); return now }
            mousePress(down)
            now += 2000
            tryVerify(() => threshold.index < -10)
            const held = threshold.index
            mouseRelease(down)
            down.clock = null
            compare(threshold.index, held)
            verify(held < -10 && held > -62, String(held))
            hub.tickA()
            const sent = hub.frames()
            compare(sent.length, -held)
            compare(sent[0], "F7 17 17 0C 01 00 F0 7F")  // -19 dB
            compare(sent[1], "F7 17 17 0C 01 00 E0 7F")  // -20 dB
            compare(sent[10], "F7 17 17 0C 01 00 50 7F")  // -29 dB
        }

        function test_threeBandProgram() {
            view.threeBand = true
            compare(graph().type, MBCBackEnd.THREE_BAND)
            compare(findChild(view, "bandChooser").count, 3)
            compare(findChild(view, "crossoverKnobs").count, 2)
            compare(findChild(view, "bandCurves").count, 3)
            const computations = graph().computations
            tryVerify(() => graph().computations > computations)
            verify(graph().grPoints.x.length > 2)
        }
    }
}
