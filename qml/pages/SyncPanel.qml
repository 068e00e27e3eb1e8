// The editor sync: push everything (the current state, the scenes and the
// user libraries) to the console or pull it from the console.  While the
// console has not yet entered its sync mode the panel waits, with Cancel;
// then the progress bar follows the items with the name of the current one.
// A failure shows its reason (or "Transfer timed out!"); a finished pull
// lists the items that arrived damaged.
//
// The sync manager's complete and ready flags last only a moment (the run
// goes back to idle at once), so the panel keeps what it saw in `phase`.
import QtQuick
import controls

Rectangle {
    id: panel

    // cSyncManager.
    property var syncManager: null
    // "idle", "waiting" (for the console), "syncing", "pushed", "pulled" or
    // "failed".
    property string phase: "idle"
    property string failure: ""
    // The direction of the sync last started.
    property bool pushing: true
    // A finished pull's failed items (read once when it completes).
    property string failedSummary: ""
    property var failedDetails: []
    readonly property int sceneCount: 300

    function start(push) {
        if (!syncManager)
            return
        failure = ""
        pushing = push
        phase = "waiting"
        syncManager.setSyncOperation(true, true, true, push, 0, sceneCount)
    }
    function cancel() {
        if (syncManager)
            syncManager.resetSyncOperation()
        phase = "idle"
    }

    readonly property bool busy: phase === "waiting" || phase === "syncing"
    readonly property string statusText: {
        switch (phase) {
        case "waiting": return "Waiting for the console to enter sync mode"
        case "syncing":
            return (pushing ? "Pushing " : "Pulling ")
                    + Math.round(100 * (syncManager ? syncManager.currentProgress : 0)) + " %"
        case "pushed": return "Push Complete"
        case "pulled": return failedSummary !== "" ? "Pull Complete - " + failedSummary : "Pull Complete"
        case "failed": return failure
        }
        return "Push sends the current state, scenes and libraries to the console; pull brings the console's back."
    }

    implicitWidth: 10 * Theme.touch
    implicitHeight: column.implicitHeight + 2 * Theme.spacing
    color: Theme.panel
    radius: Theme.radius
    antialiasing: false
    border.color: Theme.outline

    Connections {
        target: panel.syncManager
        function onIsReadyChanged() {
            if (panel.syncManager.isReady && panel.phase === "waiting")
                panel.phase = "syncing"
        }
        function onIsSyncingChanged() {
            if (panel.syncManager.isSyncing && panel.phase === "waiting")
                panel.phase = "syncing"
            else if (!panel.syncManager.isSyncing && panel.phase === "syncing")
                panel.phase = "idle"  // ended without completing: cancelled
        }
        function onIsPushCompleteChanged() {
            if (panel.syncManager.isPushComplete)
                panel.phase = "pushed"
        }
        function onIsPullCompleteChanged() {
            if (!panel.syncManager.isPullComplete)
                return
            panel.failedSummary = panel.syncManager.failedFileSummary
            panel.failedDetails = panel.syncManager.failedFileDetails
            panel.phase = "pulled"
        }
        function onSyncFailSignal(reason) {
            panel.failure = reason
            panel.phase = "failed"
        }
        function onSyncTimeOutSignal() {
            panel.failure = "Transfer timed out!"
            panel.phase = "failed"
        }
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacing
        spacing: Theme.spacing

        Text {
            text: "Editor Sync"
            height: Theme.touch
            verticalAlignment: Text.AlignVCenter
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }

        Row {
            spacing: Theme.spacing
            TextButton {
                objectName: "pushButton"
                text: "Push to Console"
                enabled: panel.syncManager !== null && !panel.busy
                onClicked: panel.start(true)
            }
            TextButton {
                objectName: "pullButton"
                text: "Pull from Console"
                enabled: panel.syncManager !== null && !panel.busy
                onClicked: panel.start(false)
            }
            TextButton {
                objectName: "cancelButton"
                text: "Cancel"
                visible: panel.phase === "waiting"
                onClicked: panel.cancel()
            }
        }

        ProgressBar {
            objectName: "progress"
            width: parent.width
            height: Theme.touch
            busy: panel.phase === "waiting"
            value: panel.syncManager ? panel.syncManager.currentProgress : 0
            text: panel.phase === "syncing" && panel.syncManager ? panel.syncManager.currentFile : ""
            fillColor: panel.phase === "failed" ? Theme.warning : Theme.accent
        }

        Text {
            objectName: "status"
            width: parent.width
            wrapMode: Text.Wrap
            text: panel.statusText
            color: panel.phase === "failed" ? Theme.warning : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }

        Repeater {
            objectName: "failedFiles"
            model: panel.phase === "pulled" ? panel.failedDetails : []
            delegate: Text {
                objectName: "failedFile_" + index
                width: column.width
                elide: Text.ElideRight
                text: modelData
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }
}
