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
            mouseClick(findChild(page, "pullButton"))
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
            mouseClick(findChild(page, "goToEditorButton"))
            compare(connections.calls, ["sync.disconnectFromHost", "normal.endSyncAndGoToEditor"])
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

        function test_4_layout() {
            findChild(page, "syncPanel").phase = "pulled"
            compare(layoutCheck.atSizes(world), "")
        }
    }
}
