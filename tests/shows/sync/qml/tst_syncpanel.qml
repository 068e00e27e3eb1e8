import QtQuick
import QtTest
import controls
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    ConfirmPanel {
        id: confirmPanel
        anchors.fill: parent
        z: 1
    }

    Component {
        id: panelComponent
        SyncPanel {
            anchors.fill: parent
            syncManager: theSyncManager
        }
    }

    TestCase {
        name: "SyncPanel"
        when: windowShown

        property var panel: null

        function init() {
            syncBench.setReady(true)
            syncBench.setAck(true)
            syncBench.setCorrupt([], false)
            syncBench.clearResults()
            panel = createTemporaryObject(panelComponent, world)
            hub.clearFrames()
        }
        function cleanup() {
            theSyncManager.resetSyncOperation()
            syncBench.play(3)
            hub.clearFrames()
        }
        function status() {
            return findChild(panel, "status").text
        }

        // Push: the button sends the readiness request; the console's 13
        // through the hub moves the panel on; the push completes.
        function test_1_pushBothWays() {
            syncBench.storeScene(0, "Opening")
            mouseClick(findChild(panel, "pushButton"))
            syncBench.tick(2)
            compare(hub.frames(), ["F7 05 05 0E 00 00 00 00"])
            compare(status(), "Waiting for the console to enter sync mode")
            verify(findChild(panel, "cancelButton").visible)
            verify(!findChild(panel, "pushButton").enabled)
            hub.deliver("05 05 0D 00 00 00 00")
            syncBench.tick(1)
            tryCompare(panel, "phase", "syncing")
            verify(!findChild(panel, "cancelButton").visible)
            hub.clearFrames()
            compare(syncBench.play(60), [15, 17, 21, 19, 18, 31])
            tryCompare(panel, "phase", "pushed")
            compare(status(), "Push Complete")
            compare(findChild(panel, "progress").value, 1)
            verify(findChild(panel, "pullButton").enabled)
            compare(layoutCheck.atSizes(world), "")
        }

        // Cancel while waiting: 31 at the next tick, the buttons back.
        function test_2_cancel() {
            syncBench.setReady(false)
            mouseClick(findChild(panel, "pullButton"))
            syncBench.play(3)
            mouseClick(findChild(panel, "cancelButton"))
            hub.clearFrames()
            syncBench.tick(1)
            compare(hub.frames(), ["F7 05 05 1F 00 00 00 00"])
            compare(panel.phase, "idle")
            verify(findChild(panel, "pushButton").enabled)
        }

        // A progress bar on the item in flight with its name.
        function test_3_midPush() {
            syncBench.storeScene(0, "Opening")
            syncBench.storeScene(1, "Verse")
            syncBench.storeScene(2, "Chorus")
            mouseClick(findChild(panel, "pushButton"))
            syncBench.playUntil(21, 2)
            tryCompare(panel, "phase", "syncing")
            var bar = findChild(panel, "progress")
            tryCompare(bar, "text", "Verse")
            // Scene 2 of 3 in flight: one of the run's four items (three
            // scenes and the state) is through.
            compare(bar.value.toFixed(3), "0.250")
            compare(status(), "Pushing 25 %")
        }

        // A pull with a damaged scene and a damaged state lists both.
        function test_4_pullWithFailures() {
            syncBench.cacheScenes([0, 1, 2])
            syncBench.setCorrupt([1], true)
            mouseClick(findChild(panel, "pullButton"))
            syncBench.play(80)
            tryCompare(panel, "phase", "pulled")
            compare(status(), "Pull Complete - Some: scene, current-state files failed to sync.")
            verify(findChild(panel, "failedFile_0").text.startsWith("1. "))
            compare(findChild(panel, "failedFile_1").text, "2. Current state corrupt")
        }

        // The console refuses a scene: its reason, in the warning colour.
        function test_5_failure() {
            syncBench.storeScene(0, "Opening")
            syncBench.setResult(21, 5)
            mouseClick(findChild(panel, "pushButton"))
            syncBench.play(20)
            tryCompare(panel, "phase", "failed")
            compare(status(), "Scene CRC failure\nThe push did not complete: the console may hold only part of the show.")
            compare(findChild(panel, "progress").fillColor, Theme.warning)
        }

        // Push and pull ask first, naming the console and what they
        // replace; "No" sends nothing.  Then the page's preparation (the
        // working copy saved) must succeed, or nothing starts.
        function test_7_confirmAndPrepare() {
            var prepared = []
            panel.confirm = confirmPanel
            panel.consoleName = "FOH desk"
            panel.prepare = function(push) { prepared.push(push); return prepared.length === 1 ? "Cannot save" : "" }
            mouseClick(findChild(panel, "pushButton"))
            verify(confirmPanel.visible)
            compare(findChild(confirmPanel, "question").text,
                    "Push to FOH desk? Its show (current state, scenes and libraries) is replaced by the offline work.")
            mouseClick(findChild(confirmPanel, "no"))
            syncBench.tick(3)
            compare(hub.frames(), [])
            compare(panel.phase, "idle")
            compare(prepared, [])

            mouseClick(findChild(panel, "pullButton"))
            compare(findChild(confirmPanel, "question").text,
                    "Pull from FOH desk? The offline work (current state, scenes and libraries) is replaced by the console's show.")
            mouseClick(findChild(confirmPanel, "yes"))
            syncBench.tick(3)
            compare(hub.frames(), [])
            compare(panel.phase, "failed")
            compare(status(), "Cannot save")

            mouseClick(findChild(panel, "pullButton"))
            mouseClick(findChild(confirmPanel, "yes"))
            compare(prepared, [false, false])
            compare(panel.phase, "waiting")
        }

        // A pull whose operation is reset mid-run (its link ended): cut,
        // and the panel says the show was kept.
        function test_8_cutPull() {
            syncBench.cacheScenes([0, 1, 2])
            mouseClick(findChild(panel, "pullButton"))
            syncBench.playUntil(27, 2)
            tryCompare(panel, "phase", "syncing")
            theSyncManager.resetSyncOperation()
            syncBench.play(3)
            tryCompare(panel, "phase", "cut")
            compare(status(), "The pull did not complete: the show was kept as it was.")
            compare(findChild(panel, "progress").fillColor, Theme.warning)
        }

        // Every item stored, but no acknowledgement of the end: the panel
        // says exactly that; an item the console never answered is a
        // transfer that timed out.
        function test_6_timeOut() {
            syncBench.setAck(false)
            mouseClick(findChild(panel, "pushButton"))
            syncBench.playUntil(31, 1)
            syncBench.tick(252)
            tryCompare(panel, "phase", "failed")
            compare(status(), "Every item was stored; the console did not confirm the end.\nCheck the show on the console before using it.")
            compare(findChild(panel, "progress").value, 1)

            syncBench.setAck(true)
            syncBench.storeScene(0, "Opening")
            mouseClick(findChild(panel, "pushButton"))
            syncBench.playUntil(21, 1)
            syncBench.tick(252)
            tryCompare(panel, "phase", "failed")
            compare(status(), "Transfer timed out!\nThe push did not complete: the console may hold only part of the show.")
        }

        // A pull: every item arrived, the end not confirmed; the show is
        // kept as it was.
        function test_6b_pullEndNotConfirmed() {
            syncBench.setAck(false)
            syncBench.cacheScenes([0])
            mouseClick(findChild(panel, "pullButton"))
            syncBench.playUntil(31, 1)
            syncBench.tick(252)
            tryCompare(panel, "phase", "failed")
            compare(status(), "Every item arrived; the console did not confirm the end.\nThe pull did not complete: the show was kept as it was.")
        }

        // A push of a show of one model to a console of another asks first,
        // naming both models, and so does a pull; the same model asks as
        // always.
        function test_9_pushToAnotherModelAsks() {
            panel.confirm = confirmPanel
            panel.consoleName = "FOH desk (192.168.1.20)"
            panel.showModel = 1
            panel.consoleModel = 3
            mouseClick(findChild(panel, "pushButton"))
            verify(confirmPanel.visible)
            compare(findChild(confirmPanel, "question").text,
                    "Push a DI-5 show to a RO-7 console? FOH desk (192.168.1.20) is a RO-7; the offline show was made "
                    + "for a DI-5. Its show (current state, scenes and libraries) is replaced by the offline work.")
            mouseClick(findChild(confirmPanel, "no"))
            syncBench.tick(3)
            compare(hub.frames(), [])
            compare(panel.phase, "idle")
            // A pull names both too: the offline work becomes a RO-7 show.
            mouseClick(findChild(panel, "pullButton"))
            compare(findChild(confirmPanel, "question").text,
                    "Pull a RO-7 show from FOH desk (192.168.1.20)? FOH desk (192.168.1.20) is a RO-7; the offline "
                    + "show was made for a DI-5. The offline work (current state, scenes and libraries) is replaced "
                    + "by the console's RO-7 show.")
            mouseClick(findChild(confirmPanel, "no"))
            panel.consoleModel = 1
            mouseClick(findChild(panel, "pushButton"))
            compare(findChild(confirmPanel, "question").text,
                    "Push to FOH desk (192.168.1.20)? Its show (current state, scenes and libraries) is replaced by the offline work.")
            mouseClick(findChild(confirmPanel, "no"))
            mouseClick(findChild(panel, "pullButton"))
            compare(findChild(confirmPanel, "question").text,
                    "Pull from FOH desk (192.168.1.20)? The offline work (current state, scenes and libraries) is replaced by the console's show.")
            mouseClick(findChild(confirmPanel, "no"))
        }
    }
}
