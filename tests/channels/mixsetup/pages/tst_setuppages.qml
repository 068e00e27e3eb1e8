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

        function cleanup() {
            gangPage.visible = false
            ammPage.visible = false
            mixerPage.visible = true
        }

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

        // Tap input 8, then row 1 of AMM 2: AMM channel 24 takes input 8.
        function test_ammInputTappedOntoARow() {
            mixerPage.visible = false
            ammPage.visible = true
            amm.ammCount = 2
            amm.AssignResetSlot(2)
            var input = findChild(ammPage, "ammInput_7")
            compare(input.text, "Ip8")
            mouseClick(input)
            compare(ammPage.picked, 7)
            var row = null
            tryVerify(function () { row = findChild(ammPage, "amm2Row_0"); return row !== null }, 2000, "amm2Row_0")
            hub.clearFrames()
            mouseClick(row)
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0D 18 00 07 00"])
            compare(ammPage.picked, -1)
            // Clearing AMM 2 unassigns only its one used position.
            hub.clearFrames()
            mouseClick(findChild(ammPage, "clear2"))
            hub.tickA()
            compare(hub.frames(), ["F7 16 16 0E 18 00 00 00"])
        }

        // Inputs 9, 2 and 5 tapped in: the members in that order until
        // applied.
        function test_gangMembersTappedInAndApplied() {
            gangPage.visible = true
            mixerPage.visible = false
            findChild(gangPage, "gang_1").clicked()
            compare(gang.gangIndex, 1)
            for (const i of [8, 1, 4])
                mouseClick(findChild(gangPage, "gangInput_" + i))
            verify(gang.isDirty)
            compare([0, 1, 2].map(function (r) { return gang.gangMemberModel.get(r).shortDesignator }), ["Ip9", "Ip2", "Ip5"])
            verify(!findChild(gangPage, "gangInput_8").enabled)
            hub.clearFrames()
            mouseClick(findChild(gangPage, "gangApply"))
            hub.tickA()
            // Gang 2's settings, then its three members (channel indexes 8, 1
            // and 4) in the order they were added.
            compare(hub.frames(), ["7F 08 1B 00 00 00 2F 2F 0C 01 00 00 00 00 00 00 00 03 08 01 04 00 00 00 00 00 00 00 00 00 00 00 00"])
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
