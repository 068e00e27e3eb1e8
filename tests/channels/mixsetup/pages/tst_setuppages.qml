import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    MixerConfigPage {
        id: mixerPage
        anchors.fill: parent
        manager: mixerConfig
    }
    GangingPage {
        id: gangPage
        anchors.fill: parent
        visible: false
        manager: gang
    }
    AmmPage {
        id: ammPage
        anchors.fill: parent
        visible: false
        manager: amm
        channels: channelManager
    }

    TestCase {
        name: "SetupPages"
        when: windowShown

        function test_inputPairsApplyAsOneFrame() {
            var pair1 = findChild(mixerPage, "inputPair_0")
            var pair2 = findChild(mixerPage, "inputPair_1")
            var apply = findChild(mixerPage, "inputApply")
            compare(pair1.text, "1/2")
            compare(pair2.text, "3/4")
            verify(!apply.enabled)
            verify(!pair1.highlighted)
            verify(findChild(mixerPage, "inputPair_20").highlighted)
            mouseClick(pair1)
            mouseClick(pair2)
            verify(pair1.highlighted)
            verify(mixerConfig.ipStConfigDiff)
            verify(apply.enabled)
            hub.clearFrames()
            mouseClick(apply)
            hub.tickA()
            // The template links 41/42 to 47/48 (bits 20-23): the two new
            // links go with them, the 32-bit value in bytes 3-6.
            compare(hub.frames(), ["F7 01 01 0D 03 00 F0 00"])
        }

        function test_pairToggledTwiceIsNoEdit() {
            var pair = findChild(mixerPage, "inputPair_2")
            compare(pair.text, "5/6")
            var before = mixerConfig.ipStConfigDiff
            mouseClick(pair)
            verify(mixerConfig.ipStConfigDiff)
            mouseClick(pair)
            compare(mixerConfig.ipStConfigDiff, before)
        }

        function test_gangSettingsAndInputs() {
            gangPage.visible = true
            mixerPage.visible = false
            compare(findChild(gangPage, "setting_0").text, "Trim")
            compare(findChild(gangPage, "setting_11").text, "DirectOut")
            var fader = findChild(gangPage, "setting_7")
            mouseClick(fader)
            verify(gang.isDirty)
            verify(findChild(gangPage, "gangApply").enabled)
            mouseClick(fader)
            verify(!gang.isDirty)
            gangPage.visible = false
            mixerPage.visible = true
        }
    }
}
