import QtQuick
import QtTest

Item {
    width: 320
    height: 240

    ListView {
        id: view
        anchors.fill: parent
        model: drivers
        delegate: Text {
            readonly property var driver: model.qtObject
            readonly property int shown: model.value
            height: 40
            text: "Ch " + (index + 5) + ": " + model.value
        }
    }

    TestCase {
        name: "DriverList"
        when: windowShown

        function init() {
            compare(view.count, 3)
            hub.clearFrames()
        }

        // Console -> dispatch thread -> recipient -> driver -> queued notify
        // -> dataChanged -> the delegate's model.value.
        function test_consoleMessageReachesTheDelegate() {
            hub.startDispatch()
            var untouched = view.itemAtIndex(0).shown
            verify(view.itemAtIndex(1).shown !== 0x1234)
            verify(hub.post("07 07 0E 06 20 34 12"))
            tryCompare(view.itemAtIndex(1), "shown", 0x1234, 2000)
            compare(view.itemAtIndex(1).driver.value, 0x1234)
            verify(hub.waitDispatched())
            compare(view.itemAtIndex(0).shown, untouched)
            compare(hub.frameCount(), 0)
        }

        // A write through model.qtObject goes out at the next tick A.
        function test_writeThroughQtObjectIsSentAtTickA() {
            var row = view.itemAtIndex(2)
            verify(row.shown !== 0x2345)
            row.driver.value = 0x2345
            compare(row.shown, 0x2345)
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0E 07 20 45 23"])
            compare(hub.nvValue(7, 14, 7, 32), 0x2345)
        }
    }
}
