// The Utility page's "Shows" tab: the shows of the working folder's SHOWS
// (left, by name) and what can be done with the picked one: store the
// current work as a new show, overwrite, recall, rename, delete and share it
// (each answers with the show manager's text for its result); a new show
// from one of the four console-model templates; the editor sync with a
// console.  Shows are stored and recalled only while working offline, and
// only with a working folder (without one the page says so).  While the show
// manager is busy an overlay says why ("Please wait"), with the export's
// progress; an export ends with the archive's path and a button that opens
// its folder.  An export is written into the working folder ("Export") or
// into a folder the user picks ("Export to..."), never into a temporary
// folder.  Above "Sync with console" the page names the console the sync
// goes to (name and address), or how to choose one.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    // The show manager.
    property QtObject manager: null
    // The scene and library managers: what a recall could not read.
    property QtObject sceneManager: null
    property QtObject libraryManager: null
    // Working offline (the connection manager's offlineMode).
    property bool offline: false
    // The offline console model ("KX-R"; "" when not known): a recalled show
    // opens on it, whichever model the show was made on, as the header says
    // ("Offline KX-R"); only a template or a pull changes it.
    property string offlineModel: ""
    // The connection manager, and the console last connected to (the
    // persisted "LastConnectedHost"): where an editor sync goes.
    property QtObject connections: null
    property string lastHost: ""
    // The user's home folder, where the export's folder dialog opens.
    property url homeFolder: ""
    // cFileIO: new folders made from that dialog.
    property QtObject fileIO: null
    // The working folder (cQtWorkingFSManager).
    property QtObject workingFolder: null
    readonly property bool folderValid: workingFolder !== null && workingFolder.workingDirIsValid
    // The outcome of the last operation: each act says how it ended (one
    // that went and has nothing to add leaves the line empty), and each
    // question or name panel opens with the line empty, so that no refusal
    // stays under a later act.
    property string status: ""
    // A question, a name panel or the export's chooser opens.
    function ask(open) {
        status = ""
        open()
    }
    // Why the working folder cannot be used (a store cannot go then).
    readonly property string folderProblem: workingFolder !== null ? workingFolder.workingDirProblem
                                                                   : "No working folder: choose one in Setup"
    // The folder's validity read again when the page shows and after each
    // command (each says how it ended): a sub-folder made writable again brings the list back, one
    // that can no longer be written greys it, and the page says why.
    function recheck() {
        if (workingFolder)
            workingFolder.evaluateWorkingDirIsValid()
    }
    onVisibleChanged: if (visible) recheck()
    Component.onCompleted: recheck()
    onStatusChanged: recheck()
    // The last export's archive ("" when none was written).
    readonly property string exportPath: manager && manager.exportPath ? manager.exportPath : ""

    readonly property QtObject shows: manager ? manager.shows : null
    readonly property int row: shows ? shows.currentIndex : -1
    readonly property bool hasShow: shows !== null && row >= 0 && row < shows.items.count
    readonly property string showName: hasShow && shows.items.get(row) ? shows.items.get(row).buttonText : ""
    readonly property int showNumber: hasShow && shows.items.get(row) ? shows.items.get(row).value : -1
    // A show as a question names it: its name, and its folder too when
    // another show of the list has that name ('"Club Night" (SHOW0003)').
    function folderOf(number) {
        return "SHOW" + ("000" + number).slice(-4)
    }
    function showLabel(number, name) {
        var shared = false
        for (var i = 0; shows && i < shows.items.count; ++i) {
            var item = shows.items.get(i)
            if (item && item.value !== number && item.buttonText === name)
                shared = true
        }
        return "\"" + name + "\"" + (shared ? " (" + folderOf(number) + ")" : "")
    }
    // A question or name panel holds the show it named (number and name)
    // from the moment it opens; its answer acts on that show or, when the
    // show is gone or named otherwise now, on nothing, and says so.
    function notAsNamed(result, nothing) {
        if (result !== ShowManager.NOT_AS_NAMED)
            return false
        status = manager.lastChange() + ": " + nothing + "."
        return true
    }

    // An editor sync with the console last connected to, when it is listed,
    // from the offline editor only: a live session holds the console's
    // scenes and libraries only as its lists (names, no images), which a
    // sync would write and push as empty images.  The live offline show is
    // saved whole to the working copy before the sync connection starts,
    // and the sync does not start when that fails.  The editor-sync page
    // takes over while it runs.
    function startSync() {
        if (!connections || !offline)
            return
        var sync = connections.syncConnection
        if (lastHost === "" || !sync.isHostAvailable(lastHost)) {
            status = lastHost === "" ? "Sync: " + howToChoose
                                     : "Sync: console " + syncTarget + " is not found on the network. " + syncNeeds
            return
        }
        var result = manager ? manager.archiveCurrentShow() : -7
        if (result !== 0) {
            status = "Sync: not started, the offline work could not be saved: "
                    + (!manager ? "no show manager" : manager.lastSaveFailure !== "" ? manager.lastSaveFailure
                                                                                  : manager.stringFromShowResult(result))
            return
        }
        // A failure line of an earlier attempt goes: this one starts.
        syncTo = syncTarget
        syncStarted = true
        syncLinked = false
        syncRunEnded = false
        syncCut = null
        syncFailure = ""
        syncTimedOut = false
        status = "Sync: connecting to " + syncTo
        sync.connectToHostByIpAddress(lastHost, false)
    }
    // The console a sync goes to, as "Name (address)" while the finder
    // lists it, else its address; "" when none was ever connected.
    readonly property QtObject syncConnection: connections ? connections.syncConnection : null
    readonly property string syncTarget: {
        if (lastHost === "")
            return ""
        // Read again whenever the finder's list changes.
        var finder = syncConnection && syncConnection.unitFinderModel ? syncConnection.unitFinderModel.model : null
        var listed = finder ? finder.items.count : 0
        var name = syncConnection && listed >= 0 ? syncConnection.nameFromIP(lastHost) : ""
        return name !== "" && name !== lastHost ? name + " (" + lastHost + ")" : lastHost
    }
    readonly property string howToChoose: "To sync with another console, connect to it once (log out, pick it and connect); the sync then goes to it."
    // A console reached by its typed address is not enough: the sync looks
    // for it among the consoles the network search finds.
    readonly property string syncNeeds: "A sync needs the console found by the network search (listed on the login page); connecting by its address (Other...) is not enough."
    // A sync started from here: its outcome replaces the status, and the
    // line says how it ended once the sync page has closed (refused, broken
    // off, failed, cancelled, complete).  The console it went to, named as
    // when it started.
    property bool syncStarted: false
    property string syncTo: ""
    // Its link came up; a push or pull of it ended; why the run under way
    // failed, or that it timed out (each told when the run ends).
    property bool syncLinked: false
    property bool syncRunEnded: false
    // A run broken off with its link ({push, itemsBegun}; null for none):
    // told again once the link is down, with the link's reason.
    property var syncCut: null
    property string syncFailure: ""
    property bool syncTimedOut: false
    // What a run that did not complete means for the show (as the sync page
    // says it).
    function syncKept(push) {
        return push ? "The console may hold only part of the show." : "The show was kept as it was."
    }
    // A reason as a sentence.
    function sentence(text) {
        return /[.!?]$/.test(text) ? text : text + "."
    }
    function syncRun(push) {
        return push ? "the push to " + syncTo : "the pull from " + syncTo
    }
    // The link of the sync went down: a failed attempt, or the end of a
    // link that was up (its reason, when the console or the network ended
    // it; none when the page ended it).
    function syncLinkEnded() {
        var reason = syncConnection ? syncConnection.connectionFailureReason : ""
        if (!syncLinked) {
            status = "Sync: could not connect to " + syncTo + ": "
                    + sentence(reason !== "" ? reason : "the connection failed") + " Nothing was pushed or pulled."
            return
        }
        syncLinked = false
        if (syncCut !== null)
            syncBrokenOff()
        else if (!syncRunEnded)
            status = reason !== "" ? "Sync: the link to " + syncTo + " ended: " + sentence(reason)
                                     + " Nothing was pushed or pulled."
                                   : "Sync: connected to " + syncTo + "; nothing was pushed or pulled."
    }
    // A push or pull ended without completing: it failed, timed out, was
    // broken off with its link, or was cancelled.  Before its items began
    // to move it changed nothing.
    function syncRunCut(push, itemsBegun) {
        var linkDown = syncConnection !== null && syncConnection.currentState !== 2
        var kept = itemsBegun ? syncKept(push) : "Nothing was changed."
        if (syncFailure !== "")
            status = "Sync: " + syncRun(push) + " failed: " + sentence(syncFailure) + " " + kept
        else if (syncTimedOut && manager.syncManager.endNotConfirmed)
            status = "Sync: every item of " + syncRun(push) + " went through, but the console did not confirm the end. "
                    + (push ? "Check the show on the console before using it." : kept)
        else if (syncTimedOut)
            status = "Sync: " + syncRun(push) + " timed out. " + kept
        else if (linkDown) {
            syncCut = { "push": push, "itemsBegun": itemsBegun }
            syncBrokenOff()
        } else
            status = "Sync: " + syncRun(push) + " was cancelled. " + kept
    }
    function syncBrokenOff() {
        var reason = syncConnection ? syncConnection.connectionFailureReason : ""
        status = "Sync: " + syncRun(syncCut.push) + " was broken off: "
                + sentence(reason !== "" ? reason : "the link ended") + " "
                + (syncCut.itemsBegun ? syncKept(syncCut.push) : "Nothing was changed.")
    }

    // "2 scenes and 1 library could not be read", "" when all were read.
    function importFailureText() {
        var scenes = sceneManager ? sceneManager.lastImportFailureCount : 0
        var libraries = libraryManager ? libraryManager.lastImportFailureCount : 0
        var parts = []
        if (scenes > 0)
            parts.push(scenes + (scenes === 1 ? " scene" : " scenes"))
        if (libraries > 0)
            parts.push(libraries + (libraries === 1 ? " library" : " libraries"))
        return parts.length === 0 ? "" : parts.join(" and ") + " could not be read"
    }
    // A save that failed names what was not saved and why, in the system's
    // words; anything else answers with the result's text.
    readonly property var unsaved: ({
        "Store": "The show was not stored",
        "Overwrite": "The show was not overwritten",
        "Rename": "The show was not renamed",
        "Delete": "The show was not deleted"
    })
    readonly property var kept: ({
        "Overwrite": " The stored show was kept as it was.",
        "Rename": " Its name was kept."
    })
    function report(what, result) {
        if (result === ShowManager.CANNOT_WRITE && unsaved[what] !== undefined)
            status = withMoved(unsaved[what] + ": " + manager.lastSaveFailure + "."
                               + (kept[what] !== undefined ? kept[what] : ""))
        else
            status = withMoved(what + ": " + manager.stringFromShowResult(result))
    }
    // A show a command held aside whose number another folder took
    // meanwhile went to a free number (or that another program moved):
    // where it is now, after the outcome.
    function movedText() {
        var moved = manager.lastChange()
        return moved !== "" ? ". " + moved + "." : ""
    }
    // The outcome `text` with that line after it, one full stop between.
    function withMoved(text) {
        var moved = manager.lastChange()
        if (moved === "")
            return text
        return text + (text.endsWith(".") ? " " : ". ") + moved + "."
    }
    // A recall (of a show or a template) the working copy could not take
    // was undone.
    function recallReport(what, result) {
        if (result !== ShowManager.CANNOT_WRITE)
            return false
        status = what + " was not recalled: the working copy could not be saved: " + manager.lastSaveFailure + "."
                + (manager.lastPutBackWhole() ? " The show was kept as it was."
                                               : " The show could not be put back whole from the working copy.")
        return true
    }
    function storeNew(name) {
        var result = manager.saveCurrentShowToWorkingFolder(name)
        report("Store", result < 0 ? result : 0)
    }
    // The question names what the show's folder holds beside the show,
    // which goes with it: " Its folder also holds My notes.txt and Photos/,
    // which go with it." ("" when nothing; that it could not look, and why,
    // when the folder cannot be read).  A show the delete would refuse
    // as it is now (another drive mounted in it) is told so instead: nothing
    // of it would go.
    function alsoHeld(entries) {
        var refusal = manager.deleteRefusal(row)
        if (refusal !== "")
            return " It cannot be deleted as it is: " + refusal + ". Nothing of it would be removed."
        var unread = manager.usersEntriesUnread(row)
        if (unread !== "")
            return " What its folder holds beside the show could not be read: " + unread + ". All of it goes with it."
        if (entries.length === 0)
            return ""
        var shown = entries.length > 6 ? entries.slice(0, 5).concat([(entries.length - 5) + " more"]) : entries
        var list = shown.length === 1 ? shown[0]
                                      : shown.slice(0, -1).join(", ") + " and " + shown[shown.length - 1]
        return " Its folder also holds " + list + (entries.length === 1 ? ", which goes with it." : ", which go with it.")
    }
    // A delete takes the whole show or hides nothing of it: what could not
    // be removed stays listed, and the page names it and why.
    function deleteShow(number, name) {
        var result = manager.deleteShowNamed(number, name)
        if (notAsNamed(result, "nothing was deleted"))
            return
        var outcome = manager.lastDeleteOutcome()
        var why = manager.lastSaveFailure
        if (outcome === ShowManager.PARTLY_DELETED)
            status = "\"" + name + "\" was not deleted whole: " + why + ". What is left of it stays listed."
        else if (outcome === ShowManager.DELETED_LEFT_HIDDEN)
            status = "\"" + name + "\" was deleted, but some of its files could not be removed: " + why
                    + ". They stay hidden in SHOWS; each start tries again to remove them."
        else if (outcome === ShowManager.DELETED_UNSYNCED)
            status = "\"" + name + "\" was deleted, but the removal could not be synced to the disk: "
                    + why + "."
        else
            report("Delete", result)
    }
    // The rename of the show picked now, and of the show a name panel
    // named.
    function rename(name) {
        renameNamed(showNumber, showName, name)
    }
    function renameNamed(number, shown, name) {
        var result = manager.renameShowNamed(number, shown, name)
        if (notAsNamed(result, "nothing was renamed"))
            return
        if (result !== 0 || movedText() !== "")
            report("Rename", result)
        else
            status = ""
    }
    function overwrite(number, name) {
        var result = manager.overwriteShowNamed(number, name)
        if (!notAsNamed(result, "nothing was overwritten"))
            report("Overwrite", result)
    }
    function recallTemplate(index, name) {
        var result = manager.recallDefaultShow(index)
        if (!recallReport("\"" + name + "\"", result))
            status = result === 0 ? "New show from " + name : "New show from " + name + ": " + manager.stringFromShowResult(result)
    }
    function share() {
        var name = showName
        var result = manager.shareShowNamed(showNumber, name, shareButton)
        if (notAsNamed(result, "nothing was exported"))
            return
        if (result === ShowManager.CANNOT_WRITE)
            status = "The show was not exported: " + manager.lastSaveFailure + "."
        else
            status = result === 0 ? "Exporting \"" + name + "\"" : "Export: " + manager.stringFromShowResult(result)
    }
    // The export into a folder the user picked, of the show the chooser
    // named when it opened (without one, of the show picked now).
    function exportTo(folder, number, name) {
        if (number === undefined) {
            number = showNumber
            name = showName
        }
        var result = manager.exportShowNamedTo(number, name, folder)
        if (!notAsNamed(result, "nothing was exported"))
            status = result === 0 ? "Exporting \"" + name + "\"" : "Export: " + manager.stringFromShowResult(result)
    }
    function exportDone() {
        if (exportPath === "")
            status = "The show was not exported: " + (manager.lastSaveFailure !== "" ? manager.lastSaveFailure
                                                                                    : "the archive could not be written") + "."
        else if (manager.exportFolderOpened)
            status = "Exported to " + exportPath + leftOutText()
        else
            status = "No application to open folders was found. The archive is " + exportPath + leftOutText()
    }
    // What the archive does not hold: links and other entries that are
    // neither files nor folders.
    function leftOutText() {
        var left = manager.exportLeftOut
        return left.length === 0 ? "" : ". Left out, as links and special files are not exported: " + left.join(", ")
    }
    function openExportFolder() {
        status = manager.openExportFolder() ? "Exported to " + exportPath + leftOutText()
                                            : "No application to open folders was found. The archive is " + exportPath
    }
    // The recall of the show picked now, and of the show a question named.
    function recall() {
        recallNamed(showNumber, showName)
    }
    function recallNamed(number, name) {
        var result = manager.recallShowNamed(number, name)
        if (notAsNamed(result, "nothing was recalled") || recallReport("\"" + name + "\"", result))
            return
        var failures = result === 0 ? importFailureText() : ""
        status = "Recall: " + manager.stringFromShowResult(result) + (failures ? " \u2014 " + failures : "") + movedText()
    }

    color: Theme.background

    Rectangle {
        id: listPanel
        objectName: "showList"
        anchors { left: parent.left; top: parent.top; bottom: templateBar.top; margins: Theme.spacing }
        width: parent.width - buttons.width - 3 * Theme.spacing
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Text {
            id: heading
            anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
            text: "Shows"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        ListView {
            id: view
            objectName: "showView"
            anchors { left: parent.left; right: parent.right; top: heading.bottom
                      bottom: folderNote.visible ? folderNote.top : parent.bottom; margins: Theme.spacing / 2 }
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: page.shows ? page.shows.items : null
            delegate: Rectangle {
                id: row
                required property QtObject qtObject
                required property int index
                readonly property bool selected: page.shows !== null && page.shows.currentIndex === index
                objectName: "show_" + (qtObject ? qtObject.buttonText : "")
                width: ListView.view.width
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: selected ? Theme.accent : tap.pressed ? Theme.panelRaised : "transparent"
                Text {
                    anchors { left: parent.left; right: number.left; margins: Theme.spacing
                              verticalCenter: parent.verticalCenter }
                    text: row.qtObject ? row.qtObject.buttonText : ""
                    elide: Text.ElideRight
                    color: row.selected ? Theme.track : Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                Text {
                    id: number
                    anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    text: row.qtObject ? "SHOW" + ("000" + row.qtObject.value).slice(-4) : ""
                    color: row.selected ? Theme.track : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    onClicked: page.shows.currentIndex = row.index
                }
            }
        }
        // Why a store or an overwrite cannot go while the shows stay listed
        // (they can still be recalled).
        Text {
            id: folderNote
            objectName: "folderNote"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
            visible: !page.folderValid && view.count > 0
            wrapMode: Text.Wrap
            text: page.folderProblem
            color: Theme.warning
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        // Said in the empty list as the Scenes and Libraries tabs say it.
        Text {
            objectName: "emptyText"
            anchors.centerIn: view
            width: view.width - 2 * Theme.spacing
            visible: view.count === 0
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.folderValid ? "No show folders" : page.folderProblem
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    Flickable {
        id: buttons
        objectName: "showButtons"
        // Where the page is low (after an export the column takes one more
        // button) the cue says that more lies below.
        property Item scrollCue: buttonsCue
        // Its buttons rest and page whole (the layout check's walk): as high
        // as the whole buttons that fit above the template bar, paged by
        // them.
        anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
        height: buttonsCue.fit(templateBar.y - 2 * Theme.spacing, Theme.touch + buttonColumn.spacing)
        // The buttons and, where they scroll, the cue's lane beside them.
        width: 260 + buttonsCue.lane
        contentHeight: buttonColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: buttonColumn
            width: 260
            spacing: Theme.spacing / 2

            TextButton {
                objectName: "storeNewButton"
                width: parent.width
                text: "Store new show"
                enabled: page.offline && page.folderValid && page.manager !== null
                onClicked: page.ask(() => namePanel.open("store", ""))
            }
            TextButton {
                objectName: "overwriteButton"
                width: parent.width
                text: "Overwrite"
                enabled: page.offline && page.folderValid && page.hasShow
                onClicked: {
                    var number = page.showNumber, name = page.showName
                    page.ask(() => confirm.ask("Overwrite " + page.showLabel(number, name) + " with the current work?",
                                               function() { page.overwrite(number, name) }))
                }
            }
            TextButton {
                objectName: "recallButton"
                width: parent.width
                text: "Recall"
                enabled: page.offline && page.hasShow
                onClicked: {
                    var number = page.showNumber, name = page.showName
                    page.ask(() => confirm.ask("Recall " + page.showLabel(number, name) + "? The current work is replaced"
                                               + (page.offlineModel !== "" ? "; the show opens on the " + page.offlineModel
                                                                             + ", the offline console model." : "."),
                                               function() { page.recallNamed(number, name) }))
                }
            }
            TextButton {
                objectName: "renameButton"
                width: parent.width
                text: "Rename"
                enabled: page.hasShow
                onClicked: page.ask(() => namePanel.open("rename", page.showName, page.showNumber))
            }
            TextButton {
                objectName: "deleteButton"
                width: parent.width
                text: "Delete"
                enabled: page.hasShow
                onClicked: {
                    var number = page.showNumber, name = page.showName
                    page.ask(() => confirm.ask("Delete " + page.showLabel(number, name) + "?"
                                               + page.alsoHeld(page.manager.usersEntries(page.row)),
                                               function() { page.deleteShow(number, name) }))
                }
            }
            TextButton {
                id: shareButton
                objectName: "shareButton"
                width: parent.width
                text: "Export"
                enabled: page.hasShow && page.folderValid
                onClicked: page.share()
            }
            TextButton {
                objectName: "exportToButton"
                width: parent.width
                text: "Export to..."
                enabled: page.hasShow
                onClicked: page.ask(() => {
                    exportDialog.showNumber = page.showNumber
                    exportDialog.showName = page.showName
                    exportDialog.open()
                })
            }
            TextButton {
                objectName: "openExportFolderButton"
                width: parent.width
                text: "Open export folder"
                visible: page.exportPath !== ""
                onClicked: page.openExportFolder()
            }
        }
    }

    ScrollCue {
        id: buttonsCue
        objectName: "showButtonsScrollCue"
        target: buttons
        snap: Theme.touch + buttonColumn.spacing
    }

    // A new show from a console-model template (offline only), and the
    // editor sync.
    Item {
        id: templateBar
        anchors { left: parent.left; right: parent.right; bottom: statusText.top; margins: Theme.spacing }
        height: templateLabel.height + Theme.spacing / 2 + Theme.touch

        Text {
            id: templateLabel
            anchors { left: parent.left; top: parent.top }
            text: page.offline ? "New show from a template" : "New show from a template (offline only)"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Row {
            id: templateRow
            anchors { left: parent.left; right: syncButton.left; bottom: parent.bottom; rightMargin: Theme.spacing }
            spacing: Theme.spacing / 2
            Repeater {
                model: page.manager ? page.manager.defaultShowTypes.items : null
                TextButton {
                    required property QtObject qtObject
                    required property int index
                    objectName: "template_" + index
                    width: (templateRow.width - 3 * templateRow.spacing) / 4
                    text: qtObject ? qtObject.buttonText : ""
                    highlighted: page.manager !== null && page.manager.defaultShowTypes.currentIndex === index
                    enabled: page.offline
                    // The template named as it is listed ("KX-R Template").
                    onClicked: page.ask(() => confirm.ask("Start a new show from \"" + text
                                                          + "\"? The current work is replaced.",
                                                          function() {
                                                              page.recallTemplate(index, qtObject.buttonText)
                                                          }))
                }
            }
        }
        // Where the sync goes, before it starts.
        Text {
            objectName: "syncTarget"
            anchors { right: parent.right; top: parent.top }
            width: buttons.width
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideMiddle
            text: page.lastHost === "" ? "No console chosen yet" : "With " + page.syncTarget
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        TextButton {
            id: syncButton
            objectName: "syncButton"
            anchors { right: parent.right; bottom: parent.bottom }
            width: buttons.width
            text: "Sync with console"
            // From the offline editor only (see startSync).
            enabled: page.connections !== null && page.offline
            onClicked: page.startSync()
        }
    }

    Text {
        id: statusText
        objectName: "statusText"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
        // Two lines when a message needs them (a failed save names what and
        // why), never cut short.
        height: Math.max(Theme.touch / 2, implicitHeight)
        text: page.status
        wrapMode: Text.Wrap
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    // The name of a new show, or the new name of the picked one.
    Rectangle {
        id: namePanel
        objectName: "namePanel"
        property string mode: "store"
        // The show a rename names, held while the panel is open.
        property int number: -1
        property string shown: ""
        function open(how, name, showNumber) {
            mode = how
            number = how === "rename" ? showNumber : -1
            shown = how === "rename" ? name : ""
            nameInput.text = name
            visible = true
            nameInput.forceActiveFocus()
            nameInput.selectAll()
        }
        function accept() {
            visible = false
            if (mode === "store")
                page.storeNew(nameInput.text)
            else
                page.renameNamed(number, shown, nameInput.text)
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
                    text: namePanel.mode === "store" ? "Name of the new show (empty: its folder name)" : "Show name"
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
                        objectName: "showNameInput"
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
                    TextButton { objectName: "nameCancel"; text: "Cancel"; onClicked: namePanel.visible = false }
                    TextButton {
                        objectName: "nameOk"
                        text: namePanel.mode === "store" ? "Store" : "Rename"
                        highlighted: true
                        onClicked: namePanel.accept()
                    }
                }
            }
        }
    }

    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onExportDone() { page.exportDone() }
    }
    // A sync started from here ends: its outcome replaces the status (and so
    // the line of an attempt that failed before).
    Connections {
        target: page.manager && page.manager.syncManager ? page.manager.syncManager : null
        ignoreUnknownSignals: true
        function onIsPushCompleteChanged() {
            if (page.syncStarted && page.manager.syncManager.isPushComplete)
                page.status = "Sync: pushed to " + page.syncTo
        }
        // A pull complete on the wire whose show could not be stored says
        // so; one whose items arrived damaged names them.
        function onIsPullCompleteChanged() {
            var sync = page.manager.syncManager
            if (!page.syncStarted || !sync.isPullComplete)
                return
            var summary = sync.failedFileSummary
            page.status = sync.pullFailure !== "" ? "Sync: " + sync.pullFailure
                        : "Sync: pulled from " + page.syncTo + (summary !== "" ? " \u2014 " + summary : "")
        }
        function onSyncFailSignal(reason) {
            if (page.syncStarted)
                page.syncFailure = reason
        }
        function onSyncTimeOutSignal() {
            if (page.syncStarted)
                page.syncTimedOut = true
        }
        function onSyncEndedSignal(push, itemsBegun, complete) {
            if (!page.syncStarted)
                return
            page.syncRunEnded = true
            if (!complete)
                page.syncRunCut(push, itemsBegun)
            page.syncFailure = ""
            page.syncTimedOut = false
        }
    }
    Connections {
        target: page.syncConnection
        ignoreUnknownSignals: true
        function onCurrentStateChanged() {
            if (!page.syncStarted)
                return
            if (page.syncConnection.currentState === 2)
                page.syncLinked = true
            else if (page.syncConnection.currentState === 0)
                page.syncLinkEnded()
        }
    }

    FolderChooser {
        id: exportDialog
        objectName: "exportDialog"
        // The show it exports, held while it is open.
        property int showNumber: -1
        property string showName: ""
        title: "Export " + page.showLabel(showNumber, showName) + " to"
        acceptText: "Export here"
        currentFolder: page.homeFolder
        fileIO: page.fileIO
        onChosen: folder => page.exportTo(folder, showNumber, showName)
    }

    ConfirmPanel {
        id: confirm
        objectName: "confirmPanel"
        anchors.fill: parent
    }

    // The show manager at work: why, "Please wait", and the export's
    // progress.
    Rectangle {
        id: busyOverlay
        objectName: "busyOverlay"
        anchors.fill: parent
        visible: page.manager !== null && page.manager.busy
        color: "#c0000000"
        MouseArea { anchors.fill: parent }

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 480)
            spacing: Theme.spacing
            Text {
                objectName: "busyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: (page.manager ? page.manager.busyReason : "") + "\nPlease wait"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            ProgressBar {
                objectName: "exportProgress"
                width: parent.width
                visible: page.manager !== null && page.manager.busyReason === "Exporting show"
                value: page.manager ? page.manager.busyProgress : 0
                text: Math.round(100 * value) + " %"
            }
        }
    }
}
