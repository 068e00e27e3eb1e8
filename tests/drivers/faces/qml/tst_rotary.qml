import QtQuick
import QtTest
import controls

// The test case is invisible: the controls sit beside it in a visible root.
Item {
    width: 200
    height: 200

    Rotary {
        id: rotary
        driver: pans[5]
        label: "Pan"
    }

    TestCase {
        name: "Rotary"
        when: windowShown

        function init() {
            hub.tickA()
            hub.clearFrames()
        }

        function near(a, b) { return Math.abs(a - b) < 1e-6 }

        function test_a_rangeComesFromTheFace() {
            compare(rotary.min, 0)
            compare(rotary.max, 74)
        }

        function test_b_turnGoesOutAtTickA() {
            rotary.moveTo(0.25)
            // 0.25 x 74 = 18.5, truncated: 18; the translator then shows 18/74.
            compare(rotary.valueText, "18")
            verify(near(rotary.position, 18 / 74))
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 10 05 20 12 00"])
            hub.tickA()
            compare(hub.frameCount(), 1)
        }

        function test_c_consoleTurnsTheRotaryAndNothingGoesBack() {
            hub.startDispatch()
            verify(hub.post("07 07 10 05 20 25 00"))
            tryVerify(function() { return near(rotary.position, 0.5) }, 2000)
            verify(rotary.centered)
            compare(rotary.valueText, "37")
            verify(hub.post("07 07 10 05 20 3C 00"))
            tryVerify(function() { return near(rotary.position, 60 / 74) }, 2000)
            verify(!rotary.centered)
            verify(hub.waitDispatched())
            hub.tickA()
            compare(hub.frameCount(), 0)
        }

        function test_d_dragUpTurnsRight() {
            const before = rotary.position
            mousePress(rotary, rotary.width / 2, rotary.height / 2)
            for (let i = 1; i <= 4; ++i)
                mouseMove(rotary, rotary.width / 2, rotary.height / 2 - 10 * i)
            mouseRelease(rotary, rotary.width / 2, rotary.height / 2 - 40)
            verify(rotary.position > before)
            hub.tickA()
            compare(hub.frameCount(), 1)
        }

        function test_z_withoutADriverItRestsQuietly() {
            rotary.driver = null
            compare(rotary.valueText, "")
            mouseDrag(rotary, rotary.width / 2, rotary.height / 2, 0, -40)
            hub.tickA()
            compare(hub.frameCount(), 0)
            rotary.driver = pans[5]
        }
    }
}
