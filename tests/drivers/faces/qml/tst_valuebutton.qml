import QtQuick
import QtTest
import controls

// The test case is invisible: the controls sit beside it in a visible root.
Item {
    width: 300
    height: 200

    ValueButton {
        id: mute
        driver: mutes[5]
        text: "MUTE"
    }
    ValueButton {
        id: pafl
        y: 100
        driver: pafls[5]
        text: "PAFL"
        latching: false
    }

    TestCase {
        name: "ValueButton"
        when: windowShown

        function init() {
            hub.tickA()
            hub.clearFrames()
        }

        function test_a_latchingSwitchesBothWays() {
            const wasOn = mute.on
            mouseClick(mute)
            compare(mute.on, !wasOn)
            hub.tickA()
            compare(hub.frames(), [wasOn ? "F7 07 07 0C 05 00 00 00" : "F7 07 07 0C 05 00 01 00"])
            mouseClick(mute)
            compare(mute.on, wasOn)
            hub.tickA()
            compare(hub.frameCount(), 2)
        }

        function test_b_consoleLightsTheButton() {
            hub.startDispatch()
            verify(hub.post(mute.on ? "07 07 0C 05 00 00 00" : "07 07 0C 05 00 01 00"))
            const target = !mute.on
            tryCompare(mute, "on", target, 2000)
            compare(mute.lit, target)
            verify(hub.waitDispatched())
            hub.tickA()
            compare(hub.frameCount(), 0)
        }

        function test_c_paflTriggersEveryPress() {
            mousePress(pafl)
            verify(pafl.lit)
            mouseRelease(pafl)
            verify(!pafl.lit)
            compare(pafl.driver.value, 0)
            hub.tickA()
            compare(hub.frames(), ["F7 15 15 0C 05 00 00 00"])
            mouseClick(pafl)
            hub.tickA()
            compare(hub.frames(), ["F7 15 15 0C 05 00 00 00", "F7 15 15 0C 05 00 00 00"])
        }

        function test_z_withoutADriverItRestsQuietly() {
            mute.driver = null
            verify(!mute.on)
            mouseClick(mute)
            hub.tickA()
            compare(hub.frameCount(), 0)
            mute.driver = mutes[5]
        }
    }
}
