import QtQuick
import QtTest
import controls
import TDQml 1.0

Item {
    width: 400
    height: 200

    SoftKeyButton {
        id: button
        driver: softKey4
        text: "Key 5"
    }

    // What QML sees of the key's assignment record.
    Connections {
        id: follow
        target: softKey4
        property int count: 0
        function onSoftKeyChanged(record) { count++ }
    }

TestCase {
    name: "SoftKeyButton"
    when: windowShown

    function init() { hub.clearFrames() }

    function test_pressAndReleaseLeaveInOrderAtTickA() {
        mousePress(button)
        verify(button.pressed)
        mouseRelease(button)
        verify(!button.pressed)
        compare(softKey4.value, 0)
        compare(hub.frameCount(), 0)
        hub.tickA()
        compare(hub.frames(), ["F7 20 20 0D 04 00 00 01", "F7 20 20 0D 04 00 00 00"])
        hub.tickA()
        compare(hub.frameCount(), 2)
    }

    function test_consoleAssignmentReachesQmlOnce() {
        hub.startDispatch()
        follow.count = 0
        verify(hub.post("20 20 0C 04 01 00 07"))  // key 4: channel mute of input 8
        tryCompare(follow, "count", 1, 2000)
        verify(hub.waitDispatched())
        wait(0)  // the dispatch is over: anything it queued is delivered now
        compare(follow.count, 1)
        compare(hub.nvValue(32, 12, 4), 0)
        compare(hub.frameCount(), 0)
    }

    function test_buttonWithoutDriverIsInert() {
        var idle = createTemporaryObject(idleButton, button.parent)
        verify(idle !== null)
        mouseClick(idle)
        verify(!idle.pressed)
        hub.tickA()
        compare(hub.frameCount(), 0)
    }

    Component {
        id: idleButton
        SoftKeyButton { x: 200; text: "None" }
    }
}
}
