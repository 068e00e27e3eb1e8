// FaderMeter.qml: the level and the knob reach the fader clip item.
import QtQuick
import QtTest
import TDQml 1.0
import metering

Item {
    width: 300
    height: 400

    FaderMeter {
        id: meter
        width: 30
        height: 300
        driver: meters.inputs[7]
        knobY: 120
        knobHeight: 40
        knobStripeY: 19
        knobStripeHeight: 2
        knobColor: "#c0c4cc"
    }

    TestCase {
        name: "FaderMeter"

        function test_levelAndKnob() {
            const c = findChild(meter, "clip")
            meters.deliverInput(7, 0x8000)
            meters.tick()
            compare(meter.currentDb, 0)
            compare(c.clipHeight, 112.5)
            meters.deliverInput(7, 0x7A00)
            meters.tick()
            compare(c.clipHeight, 150)
            compare(c.knobYPos, 120)
            compare(c.knobHeight, 40)
            compare(c.knobStripeYPos, 19)
            compare(c.knobStripeHeight, 2)
            verify(Qt.colorEqual(c.knobColor, "#c0c4cc"))
            verify(Qt.colorEqual(c.color, Qt.rgba(0, 0, 0, 0.7)))
            meter.knobY = 10
            compare(c.knobYPos, 10)
            meter.metersEnabled = false
            compare(c.currentDb, -7680)
            compare(c.clipHeight, 300)
        }
    }
}
