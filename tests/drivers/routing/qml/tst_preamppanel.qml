import QtQuick
import QtTest
import controls

Item {
    id: root
    width: 360
    height: 600

    PreampPanel {
        id: panel
        anchors.fill: parent
        title: "Input 41/42"
        gainDriver: owner.gainDriver
        padDriver: owner.padDriver
        phantomDriver: owner.phantomDriver
    }
    // A plain binding on the owner's property, read after the owner cleans.
    Text {
        id: probe
        text: owner.gainDriver ? "gain " + owner.gainDriver.value : "none"
    }

    SignalSpy {
        id: sourceSpy
        target: owner.gainDriver
        signalName: "sourceChanged"
    }

    TestCase {
        name: "PreampPanel"
        when: windowShown

        function init() { hub.clearFrames() }

        function test_1_gainWriteDrivesBothSocketsOfThePair() {
            compare(owner.gainDriver.value, 0x9C00)
            compare(routes.index(owner.gainDriver.source), 2)
            compare(routes.type(owner.gainDriver.source), 1)
            compare(findChild(panel, "gainReadout").text, "+28.0 dB")
            mouseClick(findChild(panel, "gainUp"))
            compare(owner.gainDriver.value, 0x9D00)
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["F7 0C 0C 0C 02 01 00 9D", "F7 0C 0C 0C 03 01 00 9D"])
            compare(hub.nvValue(12, 12, 3, 1), 0x9D00)
            compare(findChild(panel, "gainReadout").text, "+29.0 dB")
            hub.tickA()
            compare(hub.frameCount(), 2)
        }

        function test_2_padAndPhantomSwitches() {
            mouseClick(findChild(panel, "padButton"))
            mouseClick(findChild(panel, "phantomButton"))
            verify(panel.padOn)
            verify(panel.phantomOn)
            hub.tickA()
            compare(hub.frames().sort(), ["F7 0C 0C 0D 02 01 01 00", "F7 0C 0C 0D 03 01 01 00",
                                          "F7 0C 0C 0E 02 01 01 00", "F7 0C 0C 0E 03 01 01 00"])
        }

        function test_3_consoleRePatchMovesTheControlsToTheNewSocket() {
            hub.startDispatch()
            // The console sets socket 6's gain, then patches socket 6 to input 40.
            verify(hub.post("0C 0C 0C 06 01 00 A0"))
            verify(hub.waitDispatched())
            compare(owner.gainDriver.value, 0x9D00)
            sourceSpy.clear()
            verify(hub.post("0B 0B 0D 06 01 28 20"))
            tryCompare(sourceSpy, "count", 1, 2000)
            compare(routes.index(owner.gainDriver.source), 6)
            compare(routes.type(owner.gainDriver.source), 1)
            tryCompare(findChild(panel, "gainReadout"), "text", "+32.0 dB", 2000)
            compare(owner.gainDriver.value, 0xA000)
            verify(!panel.padOn)
            verify(!panel.phantomOn)
            verify(hub.waitDispatched())
            hub.tickA()
            compare(hub.frameCount(), 0)
        }

        function test_9_ownerCleansUnderTheLockAndBindingsReadNull() {
            compare(probe.text, "gain " + 0xA000)
            owner.clean()
            compare(probe.text, "none")
            compare(panel.gainDriver, null)
            verify(!panel.hasGain)
            compare(findChild(panel, "gainReadout").text, "—")
        }
    }
}
