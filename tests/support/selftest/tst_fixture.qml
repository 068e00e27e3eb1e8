import QtQuick
import QtTest
import controls

TestCase {
    name: "QmlHubFixture"

    function init() { hub.clearFrames() }

    function test_sentMessageReachesTheHookAsAShortFrame() {
        hub.send("07 07 0E 05 20 00 80")
        compare(hub.frames(), ["F7 07 07 0E 05 20 00 80"])
    }

    function test_consoleMessageIsNotSentBack() {
        hub.deliver("07 07 0E 05 20 00 80")
        hub.tickA()
        compare(hub.frameCount(), 0)
    }

    function test_postedMessageIsDispatchedByTheDispatchThread() {
        hub.startDispatch()
        verify(hub.post("07 07 0E 05 20 34 12"))
        tryVerify(function() { return hub.nvValue(7, 14, 5, 32) === 0x1234 }, 2000)
        verify(hub.waitDispatched())
        compare(hub.frameCount(), 0)
    }

    function test_themeIsShared() {
        verify(Theme.touch >= 48)
        compare(Theme.fontFamily, "DejaVu Sans")
    }
}
