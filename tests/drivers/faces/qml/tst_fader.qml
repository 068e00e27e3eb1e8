import QtQuick
import QtTest
import controls

// The test case is invisible: the controls sit beside it in a visible root.
Item {
    width: 200
    height: 560

    Fader {
        id: fader
        driver: faders[5]
        label: "In 6"
        height: 540
    }

    TestCase {
        id: test
        name: "Fader"
        when: windowShown

        function init() {
            hub.tickA()
            hub.clearFrames()
        }

        function near(a, b) { return Math.abs(a - b) < 1e-6 }

        function test_a_zeroDecibelsGoesOutAtTickA() {
            fader.moveTo(fader.driver.getFloatValueForDBValue(0))
            compare(fader.valueText, "0.0")
            verify(near(fader.position, 196 / 255))
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0E 05 20 00 80"])
            hub.tickA()
            compare(hub.frameCount(), 1)
            compare(hub.nvValue(7, 14, 5, 32), 0x8000)
        }

        function test_b_consoleMovesTheFaderAndNothingGoesBack() {
            hub.startDispatch()
            verify(hub.post("07 07 0E 05 20 00 7F"))
            // The face changes on the dispatch thread; the cap follows queued.
            tryVerify(function() { return near(fader.position, 189 / 255) }, 2000)
            compare(fader.valueText, "-0.9")  // the breakpoint the position stands on
            verify(hub.waitDispatched())
            hub.tickA()
            compare(hub.frameCount(), 0)
        }

        function test_c_dragUpRaisesTheFader() {
            const before = fader.position
            const cap = fader.height - 80
            mousePress(fader, fader.width / 2, cap)
            for (let i = 1; i <= 5; ++i)
                mouseMove(fader, fader.width / 2, cap - 20 * i)
            mouseRelease(fader, fader.width / 2, cap - 100)
            verify(fader.position > before)
            hub.tickA()
            compare(hub.frameCount(), 1)
            verify(hub.frames()[0].startsWith("F7 07 07 0E 05 20"))
        }

        function test_d_noSignalReadsMinusInfinity() {
            fader.moveTo(0)
            compare(fader.gainCode, 0)
            compare(fader.valueText, "-Inf")
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0E 05 20 00 00"])
        }

        // The scale's labels, top to bottom, with their centres.
        function scaleMarks() {
            const marks = []
            for (let i = 0; i < fader.children.length; ++i)
                if (fader.children[i].marks !== undefined)
                    marks.push(...fader.children[i].marks)
            marks.sort((a, b) => a.y - b.y)
            return marks
        }

        function test_e_aShortFaderLeavesOutCrowdedMarks() {
            compare(scaleMarks().map(m => m.db), [10, 5, 0, -5, -10, -20, -30, -40, -60])
            fader.height = 220
            const marks = scaleMarks()
            for (let i = 1; i < marks.length; ++i)
                verify(marks[i].y - marks[i - 1].y >= 15, "marks " + marks[i - 1].db + " and " + marks[i].db)
            verify(marks.some(m => m.db === 0))
            verify(marks.some(m => m.db === -60))
            verify(marks.length < 9)
            fader.height = 540
            compare(scaleMarks().length, 9)
        }

        function test_z_withoutADriverItRestsQuietly() {
            fader.driver = null
            compare(fader.valueText, "")
            compare(fader.position, 0)
            mouseDrag(fader, fader.width / 2, fader.height - 60, 0, -80)
            hub.tickA()
            compare(hub.frameCount(), 0)
            fader.driver = faders[5]
        }
    }
}
