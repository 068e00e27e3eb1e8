// The editor sync: push everything (the current state, the scenes and the
// user libraries) to the console or pull it from the console.  Each asks
// first, naming what it replaces; the page then saves the working copy
// (`prepare`), and only when that worked does the sync start.  While the
// console has not yet entered its sync mode the panel waits, with Cancel;
// then the progress bar follows the whole run with the name of the current
// item; the bar runs over the items (each scene, the state and each library
// one step), and once a pull's items are in, the status says that its show
// is being stored until the store's outcome is known.  A failure shows its reason (or "Transfer timed out!", or, when
// every item went through but the console never confirmed the end, that)
// and what it means for the show; a finished pull lists the items that
// arrived damaged.  A push to or a pull from a console of another model
// names both models in its question.
//
// The sync manager's complete and ready flags last only a moment (the run
// goes back to idle at once), so the panel keeps what it saw in `phase`.
import QtQuick
import controls

Rectangle {
    id: panel

    // cSyncManager.
    property var syncManager: null
    // "idle", "waiting" (for the console), "syncing", "pushed", "pulled",
    // "failed" or "cut" (the run ended without completing, its link gone or
    // the page left).
    property string phase: "idle"
    // The page's ConfirmPanel, which asks before a push or a pull.
    property var confirm: null
    // The console's name as the page shows it.
    property string consoleName: ""
    // The model ids of the offline show and of the console (0: not known).
    // A push of a show of one model to a console of another, or a pull
    // from it, names both in its question.
    property int showModel: 0
    property int consoleModel: 0
    readonly property bool modelsDiffer: showModel > 0 && consoleModel > 0 && showModel !== consoleModel
    function modelName(id) {
        switch (id) {
        case 1: return "DI-5"
        case 2: return "ZE-6"
        case 7: return "KX-R"
        }
        return "RO-7"
    }
    // Run once the engineer confirmed, before the sync starts: "" to go on,
    // or why it cannot start.
    property var prepare: null
    // The run had begun (a failure before it changed nothing).
    property bool runBegun: false
    // A run was asked of the sync manager since the panel was last idle:
    // the bar shows its progress, and before it none (the manager keeps the
    // last run's until the next starts).
    property bool runAsked: false
    onPhaseChanged: {
        if (phase === "idle")
            runAsked = false
    }
    property string failure: ""
    // The direction of the sync last started.
    property bool pushing: true
    // A finished pull's failed items (read once when it completes).
    property string failedSummary: ""
    property var failedDetails: []
    readonly property int sceneCount: 300

    function question(push) {
        var target = consoleName !== "" ? consoleName : "the console"
        if (push && modelsDiffer)
            return "Push a " + modelName(showModel) + " show to a " + modelName(consoleModel) + " console? "
                    + target + " is a " + modelName(consoleModel) + "; the offline show was made for a "
                    + modelName(showModel) + ". Its show (current state, scenes and libraries) is replaced by the offline work."
        if (!push && modelsDiffer)
            return "Pull a " + modelName(consoleModel) + " show from " + target + "? " + target + " is a "
                    + modelName(consoleModel) + "; the offline show was made for a " + modelName(showModel)
                    + ". The offline work (current state, scenes and libraries) is replaced by the console's "
                    + modelName(consoleModel) + " show."
        return push ? "Push to " + target + "? Its show (current state, scenes and libraries) is replaced by the offline work."
                    : "Pull from " + target + "? The offline work (current state, scenes and libraries) is replaced by the console's show."
    }
    function start(push) {
        if (!syncManager)
            return
        if (confirm)
            confirm.ask(question(push), function() { begin(push) })
        else
            begin(push)
    }
    function begin(push) {
        failure = ""
        endUnconfirmed = false
        pushing = push
        runBegun = false
        runAsked = false
        var why = prepare ? prepare(push) : ""
        if (why !== "") {
            failure = why
            phase = "failed"
            return
        }
        runBegun = true
        runAsked = true
        phase = "waiting"
        syncManager.setSyncOperation(true, true, true, push, 0, sceneCount)
    }
    function cancel() {
        if (syncManager)
            syncManager.resetSyncOperation()
        phase = "idle"
    }
    // Every item went through but the console never confirmed the end.
    property bool endUnconfirmed: false
    // What a run that did not complete means for the show.
    readonly property string outcomeText: pushing
        ? (endUnconfirmed ? "Check the show on the console before using it."
                          : "The push did not complete: the console may hold only part of the show.")
        : "The pull did not complete: the show was kept as it was."
    // The link ended: a run under way is over (its operation is reset with
    // the link).  Answers what that means for the show, "" when no items
    // had moved.
    function linkEnded() {
        if (phase === "waiting") {
            phase = "idle"
            return ""
        }
        if (phase !== "syncing" && phase !== "cut")
            return ""
        // Every item has arrived and the show is being stored: the pull
        // ends with its store, whatever the link does now.
        if (storing)
            return ""
        phase = "cut"
        return outcomeText
    }

    readonly property bool busy: phase === "waiting" || phase === "syncing"
    // A pull complete on the wire whose show is being stored.
    readonly property bool storing: phase === "syncing" && syncManager !== null && syncManager.storingPull
    readonly property string statusText: {
        switch (phase) {
        case "waiting": return "Waiting for the console to enter sync mode"
        case "syncing":
            if (storing)
                return "Storing the show…"
            return (pushing ? "Pushing " : "Pulling ")
                    + Math.round(100 * (syncManager ? syncManager.currentProgress : 0)) + " %"
        case "pushed": return "Push Complete"
        case "pulled": return failedSummary !== "" ? "Pull Complete - " + failedSummary : "Pull Complete"
        case "failed": return runBegun ? failure + "\n" + outcomeText : failure
        case "cut": return outcomeText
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
                panel.phase = "cut"  // ended without completing or failing
        }
        function onIsPushCompleteChanged() {
            if (panel.syncManager.isPushComplete)
                panel.phase = "pushed"
        }
        function onIsPullCompleteChanged() {
            if (!panel.syncManager.isPullComplete)
                return
            // Complete on the wire but not stored: a failed pull, whose text
            // says why and what became of the show.
            if (panel.syncManager.pullFailure !== "") {
                panel.runBegun = false
                panel.failure = panel.syncManager.pullFailure
                panel.phase = "failed"
                return
            }
            panel.failedSummary = panel.syncManager.failedFileSummary
            panel.failedDetails = panel.syncManager.failedFileDetails
            panel.phase = "pulled"
        }
        function onSyncFailSignal(reason) {
            panel.failure = reason
            panel.phase = "failed"
        }
        function onSyncTimeOutSignal() {
            panel.endUnconfirmed = panel.syncManager.endNotConfirmed
            panel.failure = !panel.endUnconfirmed ? "Transfer timed out!"
                          : panel.pushing ? "Every item was stored; the console did not confirm the end."
                          : "Every item arrived; the console did not confirm the end."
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
            value: panel.runAsked && panel.syncManager ? panel.syncManager.currentProgress : 0
            text: panel.phase === "syncing" && !panel.storing && panel.syncManager ? panel.syncManager.currentFile : ""
            fillColor: panel.phase === "failed" || panel.phase === "cut" ? Theme.warning : Theme.accent
        }

        Text {
            objectName: "status"
            width: parent.width
            wrapMode: Text.Wrap
            text: panel.statusText
            color: panel.phase === "failed" || panel.phase === "cut" ? Theme.warning : Theme.text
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
