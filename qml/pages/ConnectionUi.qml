// The user interface's machine for one connection: disconnected,
// connecting, connected (with the login of the user) or failed.
//  - startingConnectionSignal: to connecting; startingEditorSignal: straight
//    to connected.
//  - the connection's machine back in its Disconnected state: from
//    connecting to failed (the page shows connectionFailureReason); from
//    connected to failed with linkLost when the link ended without the user
//    asking (the machine left its reason), else to disconnected.  An attempt
//    the user cancelled (cancel()) ends in disconnected: the console list,
//    no failure to acknowledge.
//  - connectionProcceedSignal: the login (remembered login first, then the
//    user page; a single active user with an empty password logs in at once).
//  - quickConnectFailedSignal: failed; logoutSignal: disconnectFromHost().
//  - lowTTLWarningSignal(low) on an online connection: lowTTL.
// For the normal connection it writes primaryConnectionComplete.
import QtQuick
import TDQml 1.0

Item {
    id: ui

    property var connection: null
    property var manager: null
    property var users: null
    readonly property bool isNormal: connection !== null && !connection.isEditorConnection

    // "disconnected", "connecting", "connected" or "failed".
    state: "disconnected"
    // The user is logged in for this connection.
    property bool authenticated: false
    // The user page is up.
    property bool choosingUser: false
    property bool lowTTL: false
    // The failure is the end of a link that was up, not a failed attempt.
    property bool linkLost: false
    // The user asked to stop the attempt under way.
    property bool cancelling: false

    states: [
        State { name: "disconnected" },
        State { name: "connecting" },
        State { name: "connected" },
        State { name: "failed" }
    ]

    onStateChanged: {
        if (state !== "failed")
            linkLost = false
        if (state !== "connecting")
            cancelling = false
        if (state !== "connected") {
            authenticated = false
            choosingUser = false
            lowTTL = false
        }
        if (!isNormal || !manager)
            return
        if (state === "connected")
            manager.primaryConnectionComplete = true
        else if (state === "disconnected" || state === "failed")
            manager.primaryConnectionComplete = false
    }

    // Stops the attempt under way at the user's word: it ends on the
    // console list, whatever reason the machine leaves on its way out.
    function cancel() {
        if (state === "connecting")
            cancelling = true
        connection.cancelConnectionAttempt()
    }

    // Logs the user in: the current user becomes this one.
    function logIn(userId) {
        users.setCurrentUserId(userId)
        choosingUser = false
        authenticated = true
    }

    // The remembered login of this run, when it still holds.
    QmlUserPermission {
        id: rememberedRight
        manager: ui.users
        // No remembered login: user -1, which the check refuses by itself.
        readonly property int remembered: ui.manager ? ui.manager.remembered.userID : -1
        enabled: remembered >= 0
        userId: Math.max(0, remembered)
        permission: ui.users ? ui.users.appPermission : 0
    }

    function authenticate() {
        var remembered = manager.remembered
        if (connection.isHostRemebered(connection.hostIPAddress) && users.isActiveUser(remembered.userID)
                && rememberedRight.enabled && rememberedRight.isAllowed && users.passwordMatches(remembered.userID, remembered.password)) {
            logIn(remembered.userID)
            return
        }
        var rows = users.userNameModel.items
        if (rows.count === 1 && users.passwordMatches(0, "")) {
            logIn(0)
            return
        }
        choosingUser = true
    }

    Connections {
        target: ui.connection
        function onStartingConnectionSignal() { ui.state = "connecting" }
        function onStartingEditorSignal() { ui.state = "connected" }
        function onCurrentStateChanged() {
            if (ui.connection.currentState !== 0)
                return
            if (ui.state === "connecting") {
                ui.state = ui.cancelling ? "disconnected" : "failed"
            } else if (ui.state === "connected") {
                ui.linkLost = ui.connection.connectionFailureReason !== ""
                ui.state = ui.linkLost ? "failed" : "disconnected"
            }
        }
        function onConnectionProcceedSignal() {
            if (ui.state !== "connected")
                ui.state = "connected"
            ui.authenticate()
        }
        function onQuickConnectFailedSignal() { ui.state = "failed" }
        function onLogoutSignal() { ui.connection.disconnectFromHost() }
    }
    Connections {
        target: ui.manager
        function onLowTTLWarningSignal(low) { ui.lowTTL = low && !ui.connection.isOffline && ui.state === "connected" }
    }
}
