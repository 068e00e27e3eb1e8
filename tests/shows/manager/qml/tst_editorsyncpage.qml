import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    // The show manager (the context's "shows").
    readonly property QtObject showManager: shows
    width: 1280
    height: 800

    // The connection manager and its two connections, recording what the
    // page asks of them.
    QtObject {
        id: connections
        property var calls: []
        property QtObject syncConnection: QtObject {
            property string hostIPAddress: "192.168.1.20"
            property string connectionFailureReason: ""
            function disconnectFromHost() { connections.calls.push("sync.disconnectFromHost") }
            function nameFromIP(ip) { return ip === "192.168.1.20" ? "FOH desk" : "" }
        }
        property QtObject normalConnection: QtObject {
            property bool isOffline: true
            function endSyncAndGoToEditor() { connections.calls.push("normal.endSyncAndGoToEditor") }
            function quickConnect(host) { connections.calls.push("normal.quickConnect " + host) }
        }
        function requestLogoutDueToSyncConnectionFailure() { calls.push("requestLogout") }
    }
    QtObject {
        id: ui
        property string state: "connected"
    }

    EditorSyncPage {
        id: page
        anchors.fill: parent
        connections: connections
        showManager: world.showManager
        ui: ui
    }

    TestCase {
        name: "EditorSyncPage"
        when: windowShown

        function init() {
            connections.calls = []
            ui.state = "connected"
            connections.normalConnection.isOffline = true
            findChild(page, "syncPanel").phase = "idle"
            page.status = ""
            bench.removeShows()
        }

        // Page -> sync manager: a pull asked for saves the working copy
        // first and waits for the console.
        function test_1_pullSavesTheWorkingCopyFirst() {
            bench.fill(3, 1)
            bench.clearWorkingCopy()
            compare(findChild(page, "syncTitle").text, "FOH desk (192.168.1.20)")
            mouseClick(findChild(page, "pullButton"))
            // Asked first; the working copy is saved only once confirmed.
            compare(findChild(page, "syncPanel").phase, "idle")
            compare(bench.workingCopyFiles(), [])
            mouseClick(findChild(findChild(page, "syncConfirm"), "yes"))
            compare(findChild(page, "syncPanel").phase, "waiting")
            compare(bench.workingCopyFiles(), ["LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SCENE002.DAT"])
            mouseClick(findChild(page, "cancelButton"))
            compare(findChild(page, "syncPanel").phase, "idle")
        }

        // After a pull: store as a show, then back to the editor or to a
        // live session with the console.
        function test_2_afterAPull() {
            verify(!findChild(page, "storeAsShowButton").visible)
            findChild(page, "syncPanel").phase = "pulled"
            verify(findChild(page, "storeAsShowButton").visible)
            tryVerify(function() { return findChild(page, "goToEditorButton").x > 0 })
            mouseClick(findChild(page, "storeAsShowButton"))
            findChild(page, "syncShowNameInput").text = "From console"
            mouseClick(findChild(page, "syncNameOk"))
            compare(findChild(page, "syncStatus").text, "Store: Success")
            bench.relist()
            compare(shows.shows.items.get(0).buttonText, "From console")
            // The editor starts once the sync link is down.
            mouseClick(findChild(page, "goToEditorButton"))
            compare(connections.calls, ["sync.disconnectFromHost"])
            ui.state = "disconnected"
            compare(connections.calls, ["sync.disconnectFromHost", "normal.endSyncAndGoToEditor"])
            ui.state = "connected"
            connections.calls = []
            mouseClick(findChild(page, "reconnectButton"))
            compare(connections.calls, ["sync.disconnectFromHost", "normal.quickConnect 192.168.1.20"])
        }

        function test_3_failure() {
            ui.state = "failed"
            connections.syncConnection.connectionFailureReason = "Could not open a connection to the unit"
            verify(!findChild(page, "syncPanel").visible)
            compare(findChild(page, "failureText").text, "Could not open a connection to the unit")
            // From a live session that stepped aside: logged out.
            connections.normalConnection.isOffline = false
            mouseClick(findChild(page, "failureBack"))
            compare(connections.calls, ["requestLogout"])
            compare(ui.state, "disconnected")
            connections.syncConnection.connectionFailureReason = ""
        }

        // The link ends under a push: the failure says the console may hold
        // part of the show; Back ends the operation.
        function test_3b_cutPush() {
            var panel = findChild(page, "syncPanel")
            panel.pushing = true
            panel.phase = "syncing"
            connections.syncConnection.connectionFailureReason = "The console closed the connection"
            ui.state = "failed"
            compare(findChild(page, "failureText").text,
                    "The console closed the connection\nThe push did not complete: the console may hold only part of the show.")
            compare(panel.phase, "cut")
            mouseClick(findChild(page, "failureBack"))
            compare(ui.state, "disconnected")
            connections.syncConnection.connectionFailureReason = ""
            // A new sync connection starts clean.
            ui.state = "connected"
            compare(panel.phase, "idle")
            page.cutText = ""
        }

        // Opened again after a completed push, the bar starts empty (the
        // sync manager keeps the last run's progress); a new run's shows.
        function test_3c_reopenedStartsEmpty() {
            var panel = findChild(page, "syncPanel")
            var bar = findChild(page, "progress")
            shows.syncManager.SetCurrentProgress(1.0)
            panel.phase = "pushed"
            ui.state = "disconnected"
            ui.state = "connected"
            compare(panel.phase, "idle")
            compare(bar.value, 0)
            mouseClick(findChild(page, "pushButton"))
            mouseClick(findChild(findChild(page, "syncConfirm"), "yes"))
            compare(panel.phase, "waiting")
            shows.syncManager.SetCurrentProgress(0.5)
            compare(bar.value, 0.5)
            mouseClick(findChild(page, "cancelButton"))
            compare(bar.value, 0)
        }

        function test_4_layout() {
            findChild(page, "syncPanel").phase = "pulled"
            compare(layoutCheck.atSizes(world), "")
        }
    }
}
