import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 680

    MetersPage {
        id: meters
        anchors.fill: parent
        channelManager: manager
    }

    TestCase {
        name: "MetersPage"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize() {
            compare(layoutCheck.atSizes(world), "")
        }

        function test_oneMeterPerStripTwoForStereo() {
            var input1 = findChild(meters, "meters_Ip1")
            verify(input1)
            verify(!findChild(input1, "rightMeter").visible)
            compare(findChild(input1, "meter").driver, manager.inputChannels.get(0).meterDriver)
            var main = findChild(meters, "meters_MainLR")
            verify(main)
            verify(findChild(main, "rightMeter").visible)
            compare(findChild(main, "meter").driver, manager.mainLRChannel.leftMeterDriver)
            compare(findChild(main, "rightMeter").driver, manager.mainLRChannel.rightMeterDriver)
            compare(findChild(meters, "bridge_Inputs").children.length - 1, manager.configuredInputChannels.count)
        }
    }
}
