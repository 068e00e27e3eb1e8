import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    // The show manager (the context's "shows", which the page's own
    // property of that name would hide).
    readonly property QtObject showManager: shows
    // The working folder (the context's "workingFolder", likewise).
    readonly property QtObject folder: workingFolder
    // cFileIO (the context's "fileIO").
    readonly property QtObject files: fileIO
    width: 1280
    height: 800

    ShowsPage {
        id: page
        anchors.fill: parent
        manager: world.showManager
        sceneManager: scenes
        libraryManager: libraries
        workingFolder: world.folder
        offline: true
    }

    // The connection manager's editor-sync connection, recording the
    // connections the page starts; the finder lists "FOH desk" at
    // 10.0.0.7 while `listed` is set.
    QtObject {
        id: connections
        property var calls: []
        property bool listed: false
        property QtObject syncConnection: QtObject {
            function isHostAvailable(host) { return connections.listed && host === "10.0.0.7" }
            function nameFromIP(host) { return connections.listed && host === "10.0.0.7" ? "FOH desk" : "" }
            function connectToHostByIpAddress(host, other) { connections.calls.push(host) }
        }
    }

    TestCase {
        name: "ShowsPage"
        when: windowShown

        function button(name) { return findChild(page, name) }
        function names() {
            var out = []
            for (var i = 0; i < shows.shows.items.count; ++i)
                out.push(shows.shows.items.get(i).buttonText)
            return out
        }
        function status() { return button("statusText").text }
        function answerYes() {
            tryCompare(button("confirmPanel"), "visible", true)
            mouseClick(findChild(button("confirmPanel"), "yes"))
        }
        function storeNamed(name) {
            // A tap lands only on a button that takes it: not while an
            // export of the case before still holds the page, nor while the
            // working folder is being looked at again.
            tryVerify(() => button("storeNewButton").enabled && !shows.busy && !button("busyOverlay").visible,
                      10000, "the store button takes no tap")
            // Under a heavy load the offscreen window now and then passes a
            // synthetic press to no item for a moment (a few runs in a
            // hundred with sixteen sanitized runs at once, the code before
            // these pages' last changes too: the button enabled, nothing
            // over it, the press never reaching its area): the tap is made
            // again until the panel opens.
            tryVerify(() => {
                if (!button("namePanel").visible)
                    mouseClick(button("storeNewButton"))
                return button("namePanel").visible
            }, 10000, "the store button opens no name panel")
            button("showNameInput").text = name
            mouseClick(button("nameOk"))
            bench.relist()
        }
        function pick(name) {
            shows.shows.currentIndex = names().indexOf(name)
            verify(shows.shows.currentIndex >= 0)
        }

        // A row that failed leaves no panel open over the next.
        function cleanup() {
            button("namePanel").visible = false
            button("confirmPanel").visible = false
            const chooser = findChild(page, "exportDialog")
            if (chooser.dialog)
                chooser.dialog.reject()
        }
        function init() {
            page.offline = true
            page.status = ""
            bench.removeShows()
        }

        // Page -> show manager -> disk, and the list back on the page.
        function test_1_storeRenameDelete() {
            bench.fill(2, 1)
            storeNamed("Gig 1")
            compare(status(), "Store: Success")
            compare(names(), ["Gig 1"])
            pick("Gig 1")
            mouseClick(button("renameButton"))
            button("showNameInput").text = "Matinee"
            mouseClick(button("nameOk"))
            compare(names(), ["Matinee"])
            // The question names what goes with the show.
            bench.plant(0, ["My notes.txt", "Photos/"])
            mouseClick(button("deleteButton"))
            tryCompare(button("confirmPanel"), "visible", true)
            compare(findChild(button("confirmPanel"), "question").text,
                    "Delete \"Matinee\"? Its folder also holds My notes.txt and Photos/, which go with it.")
            answerYes()
            compare(status(), "Delete: Success")
            bench.relist()
            compare(names(), [])
        }

        // A folder the question cannot read: it says so and why, and
        // leaves the folder's mode as it was.
        function test_1b_deleteQuestionSaysWhatItCouldNotRead() {
            bench.fill(1, 0)
            storeNamed("Closed")
            pick("Closed")
            bench.plant(0, ["My notes.txt"])
            bench.closeShow(0, true)
            mouseClick(button("deleteButton"))
            tryCompare(button("confirmPanel"), "visible", true)
            const question = findChild(button("confirmPanel"), "question").text
            const mode = bench.showMode(0)
            bench.closeShow(0, false)
            compare(mode, 0)
            compare(question, "Delete \"Closed\"? What its folder holds beside the show could not be read: "
                    + "Permission denied. All of it goes with it.")
        }

        function test_2_recallSaysWhatCouldNotBeRead() {
            bench.fill(4, 2)
            storeNamed("Damaged")
            bench.damage(0, "SCENE001.DAT")
            bench.damage(0, "SCENE002.DAT")
            bench.damage(0, "LIB000.DAT")
            bench.fill(0, 0)
            pick("Damaged")
            mouseClick(button("recallButton"))
            answerYes()
            compare(status(), "Recall: Success \u2014 2 scenes and 1 library could not be read")
            compare(bench.storedScenes(), 2)
            mouseClick(button("overwriteButton"))
            answerYes()
            compare(status(), "Overwrite: Success")
        }

        // Stores, recalls, overwrites and templates only offline.
        function test_3_offlineOnly() {
            storeNamed("Online")
            pick("Online")
            page.offline = false
            for (var name of ["storeNewButton", "overwriteButton", "recallButton", "template_0", "template_3"])
                verify(!button(name).enabled, name)
            for (name of ["renameButton", "deleteButton", "shareButton"])
                verify(button(name).enabled, name)
            page.offline = true
            verify(button("template_3").enabled)
            compare(button("template_3").text, "ZI-7 Zidaroze")
            mouseClick(button("template_3"))
            answerYes()
            compare(status(), "New show from ZI-7 Zidaroze")
            compare(bench.storedScenes(), 0)
        }

        // Show manager -> page: the busy indication of the driver's
        // notifications and of an export.
        function test_4_busyOverlay() {
            bench.overwriteStarted()
            verify(button("busyOverlay").visible)
            compare(button("busyText").text, "Overwriting show\nPlease wait")
            verify(!button("exportProgress").visible)
            bench.overwriteDone()
            verify(!button("busyOverlay").visible)

            bench.fill(40, 0)
            storeNamed("Export")
            pick("Export")
            mouseClick(button("shareButton"))
            if (shows.busy) {
                compare(status(), "Exporting \"Export\"")
                compare(button("busyText").text, "Exporting show\nPlease wait")
                verify(button("exportProgress").visible)
            }
            tryCompare(shows, "busy", false, 20000)
            compare(bench.shares(), 1)
            verify(!button("busyOverlay").visible)
            compare(shows.busyProgress, 1)
            // What the export did: the archive's path (in the working folder,
            // not a temporary one), and its folder once more.
            compare(shows.exportPath, world.folder.workingDirString + "/Export.zip")
            compare(status(), "Exported to " + shows.exportPath)
            verify(button("openExportFolderButton").visible)
            mouseClick(button("openExportFolderButton"))
            compare(bench.shares(), 2)
        }

        // A fresh machine: no working folder is chosen.  The page says so and
        // nothing can be stored until one is.
        function test_6_noWorkingFolder() {
            bench.useWorkingFolder(false)
            verify(!button("storeNewButton").enabled)
            compare(findChild(page, "showView").count, 0)
            compare(button("emptyText").text, "No working folder: choose one in Setup")
            compare(layoutCheck.atSizes(world), "")
            bench.useWorkingFolder(true)
            verify(button("storeNewButton").enabled)
            compare(button("emptyText").text, "No show folders")
            storeNamed("Fresh")
            compare(status(), "Store: Success")
            compare(names(), ["Fresh"])
        }

        // A sub-folder of the working folder that cannot be written: the
        // shows stay listed, and the page says why nothing can be stored;
        // writable again, read again after a command, a store goes.
        function test_6b_readOnlyScenesFolder() {
            storeNamed("Fresh")
            compare(names(), ["Fresh"])
            bench.lockScenes(true)
            page.recheck()
            verify(!button("storeNewButton").enabled)
            verify(!button("overwriteButton").enabled)
            compare(names(), ["Fresh"])
            verify(button("folderNote").visible)
            compare(button("folderNote").text, "The working folder's SCENES folder (" + bench.scenesPath()
                                               + ") cannot be written: Permission denied. "
                                               + "Make it writable, or choose another folder in Setup.")
            compare(layoutCheck.atSizes(world), "")
            bench.lockScenes(false)
            page.recheck()
            verify(!button("folderNote").visible)
            verify(button("storeNewButton").enabled)
            compare(names(), ["Fresh"])
        }

        // "Sync with console" names the console it will use before it
        // starts, says how to choose one and what it needs when that one is
        // not found, and a later sync that starts clears the failure line.
        function test_7_syncNamesItsConsole() {
            page.connections = connections
            page.lastHost = ""
            compare(button("syncTarget").text, "No console chosen yet")
            mouseClick(button("syncButton"))
            compare(status(), "Sync: To sync with another console, connect to it once (log out, pick it and connect); the sync then goes to it.")
            page.lastHost = "10.0.0.7"
            compare(button("syncTarget").text, "With 10.0.0.7")
            mouseClick(button("syncButton"))
            // Connected by its address ("Other..."), it is not listed: the
            // line says what the sync needs, not to connect once more.
            compare(status(), "Sync: console 10.0.0.7 is not found on the network. A sync needs the console found by the network search (listed on the login page); connecting by its address (Other...) is not enough.")
            compare(connections.calls, [])
            compare(layoutCheck.atSizes(world), "")
            connections.listed = true
            page.lastHost = ""
            page.lastHost = "10.0.0.7"
            compare(button("syncTarget").text, "With FOH desk (10.0.0.7)")
            mouseClick(button("syncButton"))
            compare(connections.calls, ["10.0.0.7"])
            compare(status(), "Sync: connecting to FOH desk (10.0.0.7)")
            page.connections = null
        }

        // "Export to..." writes into the folder picked, not the working
        // folder.
        function test_8_exportToAFolder() {
            storeNamed("Picked")
            pick("Picked")
            verify(button("exportToButton").enabled)
            page.exportTo(bench.otherFolderUrl())
            tryCompare(shows, "busy", false, 20000)
            compare(shows.exportPath, bench.otherFolder() + "/Picked.zip")
            compare(status(), "Exported to " + shows.exportPath)
        }

        // "Export to..." writes where the chooser stands: with folders
        // listed (the first of them once taken for a pick), "Export here"
        // exports into the folder shown; a tapped folder is opened and then
        // shown; a new folder is made where the chooser stands and opened.
        // Each "Export to..." starts anew in the home folder.
        function test_8_exportGoesWhereTheChooserStands() {
            storeNamed("Chosen")
            pick("Chosen")
            page.homeFolder = bench.otherFolderUrl()
            page.fileIO = world.files
            const chooser = findChild(page, "exportDialog")
            const other = String(bench.otherFolderUrl())
            verify(bench.makeOtherFolder("Alpha"))
            verify(bench.makeOtherFolder("run"))
            const cases = [{ tap: "", make: "", folder: "" },
                           { tap: "run", make: "", folder: "/run" },
                           { tap: "Alpha", make: "", folder: "/Alpha" },
                           { tap: "", make: "Fresh one", folder: "/Fresh one" }]
            for (const c of cases) {
                mouseClick(button("exportToButton"))
                const dialog = chooser.dialog
                verify(dialog !== null)
                compare(String(dialog.currentFolder), other)
                const accept = findChild(dialog, "chooserAccept")
                compare(accept.text, "Export here")
                verify(accept.enabled)
                tryVerify(() => findChild(dialog, "chooserFolder_Alpha") !== null
                                 && findChild(dialog, "chooserFolder_run") !== null)
                if (c.tap !== "") {
                    mouseClick(findChild(dialog, "chooserFolder_" + c.tap))
                    compare(String(dialog.currentFolder), other + c.folder)
                    tryVerify(() => findChild(dialog, "chooserEmpty").visible)
                }
                if (c.make !== "") {
                    mouseClick(findChild(dialog, "chooserNewFolder"))
                    findChild(dialog, "chooserNameInput").text = c.make
                    mouseClick(findChild(dialog, "chooserMake"))
                    compare(findChild(dialog, "chooserError").text, "")
                    compare(decodeURIComponent(String(dialog.currentFolder)), other + c.folder)
                }
                compare(decodeURIComponent(String(dialog.selectedFolder)), other + c.folder)
                mouseClick(accept)
                compare(chooser.dialog, null)
                tryCompare(shows, "busy", false, 20000)
                compare(shows.exportPath, bench.otherFolder() + c.folder + "/Chosen.zip")
            }
            // Up, Cancel: nothing is exported.
            mouseClick(button("exportToButton"))
            const dialog = chooser.dialog
            tryVerify(() => findChild(dialog, "chooserFolder_run") !== null)
            mouseClick(findChild(dialog, "chooserFolder_run"))
            mouseClick(findChild(dialog, "chooserUp"))
            compare(String(dialog.currentFolder), other)
            const before = shows.exportPath
            mouseClick(findChild(dialog, "chooserCancel"))
            compare(chooser.dialog, null)
            compare(shows.exportPath, before)
            page.fileIO = null
            page.homeFolder = ""
            // After an export the buttons take one more ("Open export
            // folder"): on a page as low as the main window at 1280 x 800
            // leaves it, they scroll, and the cue says so.
            verify(button("openExportFolderButton").visible)
            page.anchors.fill = undefined
            page.width = 1280
            page.height = 584
            const cue = findChild(page, "showButtonsScrollCue")
            tryVerify(() => cue.visible && cue.moreBelow)
            page.anchors.fill = world
            tryVerify(() => !cue.visible)
        }

        // Names that a URL would read as its own parts ("#" a fragment, "?"
        // a query, "%" an escape), spaces and non-Latin letters: the
        // chooser lists what is inside, shows the path as it is, and the
        // export lands there.  A new folder's name is never cut: one the
        // file system takes is made whole, a longer one is refused with
        // the reason, shown with the question and gone with it; the rows
        // stay where they were before, while and after it was asked.
        function test_9_namesInTheChooser() {
            storeNamed("Named")
            pick("Named")
            page.homeFolder = bench.otherFolderUrl()
            page.fileIO = world.files
            const chooser = findChild(page, "exportDialog")
            const names = ["Tour #3", "What?", "100% live", "Two  spaces", "Sønderborg Зал 東京"]
            for (const name of names) {
                verify(bench.makeOtherFolder(name + "/inner"))
                mouseClick(button("exportToButton"))
                const dialog = chooser.dialog
                tryVerify(() => findChild(dialog, "chooserFolder_" + name) !== null)
                mouseClick(findChild(dialog, "chooserFolder_" + name))
                compare(findChild(dialog, "chooserPath").text, bench.otherFolder() + "/" + name)
                tryVerify(() => findChild(dialog, "chooserFolder_inner") !== null)
                verify(!findChild(dialog, "chooserEmpty").visible)
                mouseClick(findChild(dialog, "chooserAccept"))
                tryCompare(shows, "busy", false, 20000)
                compare(shows.exportPath, bench.otherFolder() + "/" + name + "/Named.zip")
            }
            const longName = "L".repeat(130)
            const tooLong = "T".repeat(256)
            mouseClick(button("exportToButton"))
            const dialog = chooser.dialog
            // Where a folder's row stands in the window.
            const rowY = () => {
                layoutCheck.waitForLayout(dialog)
                return findChild(dialog, "chooserFolder_Tour #3").mapToItem(null, 0, 0).y
            }
            for (const name of [longName, tooLong]) {
                tryVerify(() => findChild(dialog, "chooserFolder_Tour #3") !== null)
                const before = rowY()
                mouseClick(findChild(dialog, "chooserNewFolder"))
                findChild(dialog, "chooserNameInput").text = name
                compare(findChild(dialog, "chooserNameInput").text, name)
                mouseClick(findChild(dialog, "chooserMake"))
                if (name === longName) {
                    compare(findChild(dialog, "chooserError").text, "")
                    compare(findChild(dialog, "chooserPath").text, bench.otherFolder() + "/" + longName)
                    mouseClick(findChild(dialog, "chooserUp"))
                    tryVerify(() => findChild(dialog, "chooserFolder_" + longName) !== null)
                } else {
                    compare(findChild(dialog, "chooserError").text,
                            "The name is too long: a folder name here takes at most 255 bytes, this one has 256.")
                    compare(findChild(dialog, "chooserPath").text, bench.otherFolder())
                    verify(findChild(dialog, "chooserError").visible)
                    compare(rowY(), before)
                    mouseClick(findChild(dialog, "chooserCancelName"))
                    verify(!findChild(dialog, "chooserNaming").visible)
                    verify(!findChild(dialog, "chooserError").visible)
                    compare(findChild(dialog, "chooserError").text, "")
                    compare(rowY(), before)
                }
            }
            mouseClick(findChild(dialog, "chooserCancel"))
            page.fileIO = null
            page.homeFolder = ""
        }

        // A question or name panel holds the show it named: while it is
        // open another program changes SHOWS (moves the show named out, adds
        // a show that sorts first, gives the show named another name, moves
        // the first show out) and the list is read again; the answer acts on
        // the show named, wherever it now stands, or on nothing and says
        // why.  Every other file of the working folder stays byte for byte.
        // Alpha (SHOW0000, 1 scene), Gig (SHOW0001, 2 scenes), Zulu
        // (SHOW0002, 3 scenes); the live work holds 4 scenes.
        function test_10_answerActsOnTheShowNamed_data() {
            const moved = "\"Gig\" (SHOW0001) is no longer in SHOWS: "
            const renamed = "SHOW0001 is now named \"Other\", no longer \"Gig\": "
            const rows = []
            const commands = [
                { command: "delete", done: "Delete: Success", nothing: "nothing was deleted" },
                { command: "overwrite", done: "Overwrite: Success", nothing: "nothing was overwritten" },
                { command: "recall", done: "Recall: Success", nothing: "nothing was recalled" },
                { command: "rename", done: "", nothing: "nothing was renamed" },
                { command: "exportTo", done: "Exported to " + bench.otherFolder() + "/Gig.zip",
                  nothing: "nothing was exported" }
            ]
            for (const c of commands) {
                rows.push({ tag: c.command + ", the show named moved out", command: c.command, change: "out",
                            acted: false, line: moved + c.nothing + "." })
                rows.push({ tag: c.command + ", a show sorting first added", command: c.command, change: "first",
                            acted: true, line: c.done })
                rows.push({ tag: c.command + ", the show named renamed", command: c.command, change: "renamed",
                            acted: false, line: renamed + c.nothing + "." })
                rows.push({ tag: c.command + ", the first show moved out", command: c.command, change: "firstOut",
                            acted: true, line: c.done })
            }
            return rows
        }
        function test_10_answerActsOnTheShowNamed(row) {
            for (const [name, scenes] of [["Alpha", 1], ["Gig", 2], ["Zulu", 3]]) {
                bench.fill(scenes, 0)
                verify(shows.saveCurrentShowToWorkingFolder(name) >= 0)
            }
            bench.fill(4, 0)
            bench.relist()
            pick("Gig")
            page.homeFolder = bench.otherFolderUrl()
            page.fileIO = world.files
            const chooser = findChild(page, "exportDialog")
            if (row.command === "rename") {
                mouseClick(button("renameButton"))
                tryCompare(button("namePanel"), "visible", true)
                button("showNameInput").text = "Matinee"
            } else if (row.command === "exportTo") {
                mouseClick(button("exportToButton"))
                verify(chooser.dialog !== null)
                compare(chooser.title, "Export \"Gig\" to")
            } else {
                mouseClick(button(row.command + "Button"))
                tryCompare(button("confirmPanel"), "visible", true)
            }
            // Another program at work, and the list read again (as the
            // folder watcher would).
            if (row.change === "out")
                verify(bench.moveShowOut(1))
            else if (row.change === "first")
                verify(bench.writeShow(3, "Aardvark"))
            else if (row.change === "renamed")
                verify(bench.retitleShow(1, "Other"))
            else
                verify(bench.moveShowOut(0))
            bench.relist()
            // The page keeps the show picked, not the row.
            if (row.acted)
                compare(shows.shows.items.get(shows.shows.currentIndex).buttonText, "Gig")
            const before = bench.snapshot()
            if (row.command === "rename")
                mouseClick(button("nameOk"))
            else if (row.command === "exportTo")
                mouseClick(findChild(chooser.dialog, "chooserAccept"))
            else
                answerYes()
            tryCompare(shows, "busy", false, 20000)
            compare(status(), row.line)
            const after = bench.snapshot()
            const keys = Object.keys(before).concat(Object.keys(after))
            const others = keys.filter(k => !(row.acted && k.startsWith("SHOWS/SHOW0001/")))
            for (const k of others)
                compare(after[k], before[k], k)
            const exported = bench.otherFolder() + "/Gig.zip"
            if (row.acted && row.command === "delete")
                verify(!keys.some(k => k.startsWith("SHOWS/SHOW0001/") && after[k] !== undefined))
            if (row.command === "overwrite")
                compare(bench.showScenes(1), row.acted ? 4 : row.change === "renamed" ? 2 : 0)
            if (row.command === "recall")
                compare(bench.storedScenes(), row.acted ? 2 : 4)
            if (row.command === "rename" && row.change !== "out")
                compare(bench.showName(1), row.acted ? "Matinee" : "Other")
            if (row.command === "exportTo" && row.acted)
                compare(shows.exportPath, exported)
            compare(bench.otherEntries().filter(name => name.endsWith(".zip")),
                    row.acted && row.command === "exportTo" ? ["Gig.zip"] : [])
            page.fileIO = null
            page.homeFolder = ""
            bench.clearOtherFolder()
            bench.forgetShares()
        }

        // Another program puts the show back to its name while the overwrite
        // holds it: the overwrite fails, and the line says what happened,
        // one full stop after each sentence.
        function test_10b_overwriteOfAShowPutBackMeanwhile() {
            for (const [name, scenes] of [["Alpha", 1], ["Gig", 2]]) {
                bench.fill(scenes, 0)
                verify(shows.saveCurrentShowToWorkingFolder(name) >= 0)
            }
            bench.fill(4, 0)
            bench.relist()
            pick("Gig")
            mouseClick(button("overwriteButton"))
            tryCompare(button("confirmPanel"), "visible", true)
            bench.putBackWhenHeld(1, 2)
            answerYes()
            tryCompare(shows, "busy", false, 20000)
            bench.stopPuttingBack()
            compare(status(), "The show was not overwritten: No such file or directory. The stored show was kept as it "
                    + "was. Another program put SHOW0001 back while it was held.")
            compare(bench.showName(1), "Gig")
            compare(bench.showScenes(1), 2)
        }

        // Where two shows share a name, the question names the folder too.
        function test_11_sharedNamesAreTold() {
            for (const name of ["Club Night", "Club Night", "Solo"])
                verify(shows.saveCurrentShowToWorkingFolder(name) >= 0)
            bench.relist()
            shows.shows.currentIndex = shows.shows.indexForValue(1)
            mouseClick(button("deleteButton"))
            tryCompare(button("confirmPanel"), "visible", true)
            compare(findChild(button("confirmPanel"), "question").text, "Delete \"Club Night\" (SHOW0001)?")
            mouseClick(findChild(button("confirmPanel"), "no"))
            pick("Solo")
            mouseClick(button("deleteButton"))
            compare(findChild(button("confirmPanel"), "question").text, "Delete \"Solo\"?")
            mouseClick(findChild(button("confirmPanel"), "no"))
            // A recall keeps the offline model, whichever model the show was
            // made on: the question says so.
            page.offlineModel = "KX-R"
            mouseClick(button("recallButton"))
            compare(findChild(button("confirmPanel"), "question").text, "Recall \"Solo\"? The current work is "
                    + "replaced; the show opens on the KX-R, the offline console model.")
            mouseClick(findChild(button("confirmPanel"), "no"))
            page.offlineModel = ""
        }

        function test_5_layout() {
            storeNamed("A show with a long name")
            compare(layoutCheck.atSizes(world), "")
        }

        // A template's question names it once, as it is listed.
        function test_12_templateQuestion_data() {
            return [
                { tag: "KX-R", button: "template_0",
                  question: "Start a new show from \"KX-R Template\"? The current work is replaced." },
                { tag: "ZI-7", button: "template_3",
                  question: "Start a new show from \"ZI-7 Zidaroze\"? The current work is replaced." }
            ]
        }
        function test_12_templateQuestion(data) {
            mouseClick(button(data.button))
            tryCompare(button("confirmPanel"), "visible", true)
            compare(findChild(button("confirmPanel"), "question").text, data.question)
            mouseClick(findChild(button("confirmPanel"), "no"))
            compare(status(), "")
        }

        // The line of an answer that did nothing goes with the page's next
        // question, name panel or chooser, and with a later rename that
        // went (which has nothing to say).  The line: a rename of "Gig"
        // answered after another program gave it another name.
        function test_13_lineGoesWithTheNextActOrQuestion_data() {
            return [
                { tag: "store name panel", open: "storeNewButton", panel: "namePanel" },
                { tag: "overwrite question", open: "overwriteButton", panel: "confirmPanel" },
                { tag: "recall question", open: "recallButton", panel: "confirmPanel" },
                { tag: "rename name panel", open: "renameButton", panel: "namePanel" },
                { tag: "delete question", open: "deleteButton", panel: "confirmPanel" },
                { tag: "template question", open: "template_1", panel: "confirmPanel" },
                { tag: "export chooser", open: "exportToButton", panel: "" },
                { tag: "rename that went", rename: "Matinee" }
            ]
        }
        function test_13_lineGoesWithTheNextActOrQuestion(data) {
            verify(shows.saveCurrentShowToWorkingFolder("Gig") >= 0)
            bench.relist()
            pick("Gig")
            mouseClick(button("renameButton"))
            tryCompare(button("namePanel"), "visible", true)
            button("showNameInput").text = "Coda"
            verify(bench.retitleShow(0, "Other"))
            bench.relist()
            mouseClick(button("nameOk"))
            compare(status(), "SHOW0000 is now named \"Other\", no longer \"Gig\": nothing was renamed.")
            pick("Other")
            page.homeFolder = bench.otherFolderUrl()
            page.fileIO = world.files
            if (data.rename) {
                page.rename(data.rename)
                compare(bench.showName(0), data.rename)
            } else {
                mouseClick(button(data.open))
                if (data.panel !== "")
                    tryCompare(button(data.panel), "visible", true)
                else
                    verify(findChild(page, "exportDialog").dialog !== null)
            }
            compare(status(), "")
            page.fileIO = null
            page.homeFolder = ""
        }
    }
}
