// The editor sync with a console, over the home page while the editor-sync
// connection is not disconnected: the sync panel (push the offline work to
// the console, or pull the console's state, scenes and libraries), the
// working copy saved before either starts, and afterwards "Go to editor"
// (offline work with what is here now) or "Reconnect" (a live session with
// that console).  After a pull the result can be stored as a new show.  A
// connection that fails shows its reason, and whether a push or a pull was
// cut with it; back from there a live session that stepped aside for the
// sync is logged out.  The sync operation ends with its link, and on Back.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    // The connection manager, the show manager and the editor-sync
    // connection's user-interface machine (ConnectionUi).
    property QtObject connections: null
    property QtObject showManager: null
    property var ui: null
    // The outcome of the last store, and whether it failed.
    property string status: ""
    property bool statusFailed: false
    // What the end of the link meant for a run under way ("" for none).
    property string cutText: ""
    // The model id of the offline show (the stored offline model; 0: not
    // known): a push to a console of another model asks naming both.
    property int showModel: 0

    readonly property QtObject sync: connections ? connections.syncConnection : null
    readonly property QtObject normal: connections ? connections.normalConnection : null
    readonly property bool connected: ui !== null && ui.state === "connected"
    readonly property bool failed: ui !== null && ui.state === "failed"
    readonly property bool done: syncPanel.phase === "pushed" || syncPanel.phase === "pulled"
    readonly property string host: sync ? sync.hostIPAddress : ""
    // The console's name as the finder lists it, with its address.
    readonly property string consoleName: {
        var name = sync && host !== "" ? sync.nameFromIP(host) : ""
        return name !== "" ? name : host
    }

    onConnectedChanged: {
        if (connected) {
            syncPanel.phase = "idle"
            status = ""
        } else if (editorPending) {
            startEditor()
        }
    }
    onFailedChanged: {
        if (failed)
            syncPanel.linkEnded()
    }

    // The sync session ends first: its link goes, and only then does the
    // normal connection take over (the offline editor's start recalls the
    // show, whose broadcasts must not reach the console over a sync link
    // still closing).
    property bool editorPending: false
    function goToEditor() {
        status = ""
        editorPending = true
        sync.disconnectFromHost()
        if (!connected && !failed)
            startEditor()
    }
    function startEditor() {
        editorPending = false
        normal.endSyncAndGoToEditor()
    }
    function reconnect() {
        status = ""
        var host = sync.hostIPAddress
        sync.disconnectFromHost()
        normal.quickConnect(host)
    }
    function back() {
        if (showManager)
            showManager.syncManager.resetSyncOperation()
        syncPanel.linkEnded()
        // A live session steps aside for the sync (not offline): it is
        // logged out; from the offline editor the page just closes.
        if (normal && !normal.isOffline)
            connections.requestLogoutDueToSyncConnectionFailure()
        ui.state = "disconnected"
    }

    color: Theme.background
    // Nothing below takes a touch while the page is up.
    MouseArea { anchors.fill: parent }

    Text {
        id: title
        objectName: "syncTitle"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        height: Theme.touch
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: page.consoleName === "" ? "Console \u2026"
              : page.consoleName === page.host ? "Console at " + page.host
              : page.consoleName + " (" + page.host + ")"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }

    Text {
        objectName: "connectingText"
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
        visible: !page.connected && !page.failed
        wrapMode: Text.Wrap
        text: "Connecting to the console\u2026"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    Column {
        objectName: "failure"
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
        visible: page.failed
        spacing: Theme.spacing
        Text {
            objectName: "failureText"
            width: parent.width
            wrapMode: Text.Wrap
            text: (page.sync && page.sync.connectionFailureReason !== "" ? page.sync.connectionFailureReason
                                                                        : "The connection to the console failed")
                  + (page.cutText !== "" ? "\n" + page.cutText : "")
            color: Theme.warning
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        TextButton {
            objectName: "failureBack"
            text: "Back"
            onClicked: page.back()
        }
    }

    SyncPanel {
        id: syncPanel
        objectName: "syncPanel"
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
        visible: page.connected
        syncManager: page.showManager ? page.showManager.syncManager : null
        confirm: confirmPanel
        consoleName: page.consoleName
        showModel: page.showModel
        consoleModel: page.sync && page.sync.consoleModel ? page.sync.consoleModel : 0
        // A run cut off is told on the failure too (the link may end before
        // or after the run does).
        onPhaseChanged: {
            if (phase === "cut")
                page.cutText = outcomeText
            else if (phase === "waiting")
                page.cutText = ""
        }
        // The working copy keeps the offline work whatever the sync brings
        // (a pull that does not complete puts it back): no sync starts
        // without it.
        prepare: function(push) {
            if (!page.showManager)
                return "No show manager"
            var result = page.showManager.archiveCurrentShow()
            return result === 0 ? ""
                                : "The sync did not start: the offline work could not be saved to the working copy: "
                                  + (page.showManager.lastSaveFailure !== "" ? page.showManager.lastSaveFailure
                                                                             : page.showManager.stringFromShowResult(result))
                                  + "."
        }
    }

    Row {
        id: after
        objectName: "afterSync"
        anchors { left: parent.left; top: syncPanel.bottom; margins: Theme.spacing }
        visible: page.connected && !syncPanel.busy
        spacing: Theme.spacing
        TextButton {
            objectName: "storeAsShowButton"
            text: "Store as show"
            visible: syncPanel.phase === "pulled"
            onClicked: namePanel.open()
        }
        TextButton {
            objectName: "goToEditorButton"
            text: "Go to editor"
            highlighted: page.done
            onClicked: page.goToEditor()
        }
        TextButton {
            objectName: "reconnectButton"
            text: "Reconnect"
            onClicked: page.reconnect()
        }
    }

    Text {
        objectName: "syncStatus"
        anchors { left: parent.left; right: parent.right; top: after.bottom; margins: Theme.spacing }
        visible: after.visible
        wrapMode: Text.Wrap
        text: page.status
        color: page.statusFailed ? Theme.warning : Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    // The name of the show the pull is stored as.
    Rectangle {
        id: namePanel
        objectName: "syncNamePanel"
        function open() {
            nameInput.text = ""
            visible = true
            nameInput.forceActiveFocus()
        }
        // A store that failed says why in the system's words, as the Shows
        // page does, in the colour of a failure.
        function accept() {
            visible = false
            var result = page.showManager.saveCurrentShowToWorkingFolder(nameInput.text)
            page.statusFailed = result < 0
            if (result === ShowManager.CANNOT_WRITE && page.showManager.lastSaveFailure !== "")
                page.status = "The show was not stored: " + page.showManager.lastSaveFailure + "."
            else
                page.status = "Store: " + page.showManager.stringFromShowResult(result < 0 ? result : 0)
        }
        visible: false
        anchors.fill: parent
        color: "#b0000000"
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 560)
            height: nameColumn.implicitHeight + 2 * Theme.spacing
            color: Theme.panel
            radius: Theme.radius
            antialiasing: false
            border.color: Theme.outline
            Column {
                id: nameColumn
                anchors.fill: parent
                anchors.margins: Theme.spacing
                spacing: Theme.spacing
                Text {
                    width: parent.width
                    text: "Name of the new show (empty: its folder name)"
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                Rectangle {
                    width: parent.width
                    height: Theme.touch
                    radius: Theme.radius
                    antialiasing: false
                    color: Theme.track
                    border.color: Theme.accent
                    TextInput {
                        id: nameInput
                        objectName: "syncShowNameInput"
                        anchors.fill: parent
                        anchors.margins: Theme.spacing
                        verticalAlignment: TextInput.AlignVCenter
                        maximumLength: 16
                        clip: true
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        onAccepted: namePanel.accept()
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: Theme.spacing
                    TextButton { objectName: "syncNameCancel"; text: "Cancel"; onClicked: namePanel.visible = false }
                    TextButton { objectName: "syncNameOk"; text: "Store"; highlighted: true; onClicked: namePanel.accept() }
                }
            }
        }
    }

    ConfirmPanel {
        id: confirmPanel
        objectName: "syncConfirm"
        anchors.fill: parent
    }
}
