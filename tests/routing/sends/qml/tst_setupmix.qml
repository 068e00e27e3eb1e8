import QtQuick
import QtTest
import PersistentLocalSettingsSingleton 1.0
import "../../../../qml/pages"

// The Setup page's "Master fader" and "Reset mix..." entries over the
// offline hub: the listen mode written into the mirror at the tick and
// nothing sent (online kept in the local setting); a reset confirmed sends the role's reset (with the offline
// model, or 1 online), refused sends nothing, and offline the monitor
// role's defaults make the master fader the listen level.
Item {
    id: world
    width: 1280
    height: 800

    SetupPage {
        id: setup
        anchors.fill: parent
        root: setupRoot
    }

    TestCase {
        name: "SetupMix"
        when: windowShown

        function item(name) { return findChild(setup, name) }
        // Scrolls the page so that the item is in view.
        function reveal(name) {
            const scroll = item("setupScroll")
            const target = item(name)
            scroll.contentY = 0
            const y = target.mapToItem(scroll.contentItem, 0, 0).y
            scroll.contentY = Math.min(y, scroll.contentHeight - scroll.height)
            return target
        }

        function init() {
            setupRoot.setOnline(false)
            hub.tickA()
            hub.clearFrames()
        }

        function test_masterFaderWritesTheMirrorOffline() {
            const button = reveal("masterFaderButton")
            const mode = setupRoot.monitorFaderModeDriver
            const listen = mode.modeIsListenLevel
            compare(button.text, listen ? "Master fader: listen level" : "Master fader: Main LR")
            mouseClick(button)
            compare(mode.modeIsListenLevel, !listen)
            compare(button.text, listen ? "Master fader: Main LR" : "Master fader: listen level")
            hub.tickA()
            compare(setupRoot.masterFaderBits(), listen ? 0 : 0x10)
            compare(hub.frames(), [])
            mouseClick(button)
            hub.tickA()
            compare(setupRoot.masterFaderBits(), listen ? 0x10 : 0)
            compare(mode.modeIsListenLevel, listen)
        }

        // Online the choice is the local setting: nothing sent, the
        // mirror left alone.
        function test_masterFaderOnlinePersistsTheChoice() {
            setupRoot.setOnline(true)
            const button = reveal("masterFaderButton")
            const mode = setupRoot.monitorFaderModeDriver
            const setting = PersistentLocalSettings.masterFaderListenMode
            const bits = setupRoot.masterFaderBits()
            const listen = mode.modeIsListenLevel
            compare(setting.value, listen)
            mouseClick(button)
            compare(mode.modeIsListenLevel, !listen)
            compare(setting.value, !listen)
            hub.tickA()
            compare(hub.frames(), [])
            compare(setupRoot.masterFaderBits(), bits)
            mouseClick(button)
            compare(setting.value, listen)
        }

        function test_resetRefusedSendsNothing() {
            mouseClick(reveal("resetMix_STANDARD"))
            verify(item("question").visible)
            mouseClick(item("no"))
            verify(!item("question").visible)
            hub.tickA()
            compare(hub.frames(), [])
        }

        function test_resetBoxIdOnline() {
            setupRoot.setOnline(true)
            mouseClick(reveal("resetMix_STANDARD"))
            mouseClick(item("yes"))
            compare(setupRoot.lastReset, [0, 1])
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 1D 00 00 00 00"])
        }

        function test_resetMonitorOfflineMakesTheListenLevel() {
            hub.startDispatch()
            const mode = setupRoot.monitorFaderModeDriver
            if (mode.modeIsListenLevel) {
                mouseClick(reveal("masterFaderButton"))
                hub.tickA()
            }
            verify(!mode.modeIsListenLevel)
            mouseClick(reveal("resetMix_MONITOR"))
            compare(item("question").text, "Reset the whole mix to the MONITOR defaults?")
            mouseClick(item("yes"))
            compare(setupRoot.lastReset, [1, PersistentLocalSettings.offlineBoxID])
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 1D 01 00 00 00"])
            tryVerify(() => mode.modeIsListenLevel)
            compare(setupRoot.masterFaderBits(), 0x10)
            compare(reveal("masterFaderButton").text, "Master fader: listen level")
        }
    }
}
