// Meter.qml on input meter drivers: console message -> hub -> driver ->
// (update tick) -> gain -> currentDb -> the clip item's mask.
import QtQuick
import QtTest
import TDQml 1.0
import metering

Item {
    width: 300
    height: 300

    Meter {
        id: meter
        width: 20
        height: 200
        driver: meters.inputs[3]
    }
    Meter {
        id: idle
        x: 40
        width: 20
        height: 200
    }

    TestCase {
        name: "Meter"

        function clip(m) { return findChild(m, "clip") }

        function init() {
            meter.offset = 0
            meter.metersEnabled = true
            meter.visible = true
            meters.deliverInput(3, 0x8000)
            meters.tick()
        }

        function test_followsTheDriver() {
            compare(meter.currentDb, 0)
            compare(clip(meter).clipHeight, 75)   // 0 dB on -30..+18 dB
            meters.deliverInput(3, 0x7A00)        // -6 dB
            compare(meter.currentDb, 0)           // not before the update tick
            meters.tick()
            compare(meters.inputs[3].gain, -1536)
            compare(meter.currentDb, -1536)
            compare(clip(meter).clipHeight, 100)  // ratio 0.5
            meters.deliverInput(3, 0)             // no signal: masked whole
            meters.tick()
            compare(meter.currentDb, -32767)
            compare(clip(meter).clipHeight, 200)
        }

        function test_otherChannelsStay() {
            meters.deliverInput(4, 0x9000)
            meters.tick()
            compare(meter.currentDb, 0)
            compare(meters.inputs[4].gain, 4096)
        }

        function test_offsetInDb() {
            meters.deliverInput(3, 0x7A00)
            meters.tick()
            meter.offset = 6
            compare(meter.currentDb, 0)
            meter.offset = -1.5
            compare(meter.currentDb, -1536 - 384)
        }

        function test_restsAtTheMinimum() {
            meter.metersEnabled = false
            compare(meter.currentDb, -7680)
            compare(clip(meter).clipHeight, 200)
            meter.metersEnabled = true
            compare(meter.currentDb, 0)
            meter.visible = false
            compare(meter.currentDb, -7680)
            meter.visible = true
            meter.minDb = -3840
            compare(clip(meter).minDb, -3840)
            meter.metersEnabled = false
            compare(meter.currentDb, -3840)
            meter.minDb = -7680
        }

        function test_noDriver() {
            compare(idle.currentDb, -7680)
            compare(clip(idle).clipHeight, 200)
        }

        function test_clipBindings() {
            const c = clip(meter)
            compare(c.maxDb, 4608)
            compare(c.radius, meter.radius)
            verify(Qt.colorEqual(c.color, Qt.rgba(0, 0, 0, 0.85)))
            meter.maxDb = 0
            compare(c.maxDb, 0)
            meter.maxDb = 4608
        }
    }
}
