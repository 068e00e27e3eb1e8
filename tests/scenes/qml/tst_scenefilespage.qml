import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 676

    UtilityPage {
        id: utility
        anchors.fill: parent
        root: ({ "sceneManager": sceneManager, "workingFSManager": workingFolder,
                 "ammManager": null, "channelManager": null })
    }

    TestCase {
        name: "SceneFilesPage"
        when: windowShown

        function page() { return findChild(utility, "sceneFilesPage") }
        // A row that failed leaves no question open over the next.
        function cleanup() { findChild(page(), "confirm").visible = false }

        function test_1_tabs() {
            verify(page().visible)
            mouseClick(findChild(utility, "utilityTab_AMM"))
            verify(!page().visible)
            verify(findChild(utility, "utilityAmmPage").visible)
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            verify(page().visible)
        }

        function test_2_noWorkingFolder() {
            verify(findChild(page(), "noWorkingFolder").visible)
            verify(!findChild(page(), "fileList").visible)
        }

        // Files beside the local scenes; a damaged file is greyed and cannot
        // be picked; a good one copies into the first free slot.
        function test_3_copyAFileToLocal() {
            bench.makeFiles(3)
            var files = findChild(page(), "fileList")
            verify(files.visible)
            compare(files.count, 4)
            tryVerify(function () { return files.rowAt(3) !== null })
            var damaged = files.rowAt(0)
            compare(damaged.text, "SCENE003.DAT")
            compare(damaged.opacity, 0.4)
            mouseClick(damaged)
            compare(sceneManager.storageSceneMenuModel.currentIndex, -1)
            mouseClick(files.rowAt(1))
            compare(files.rowAt(1).text, "Bows")
            mouseClick(findChild(page(), "copyToLocal"))
            tryCompare(findChild(page(), "localRow_0").children[0], "text", "001 Bows")
        }

        // A local scene to a new file, named by the next free number.
        function test_4_copyLocalToAFile() {
            mouseClick(findChild(page(), "localRow_0"))
            mouseClick(findChild(page(), "copyToWorking"))
            var files = findChild(page(), "fileList")
            compare(sceneManager.storageSceneMenuModel.currentIndex, 4)
            tryVerify(function () { return files.count === 5 && files.rowAt(2).text === "Bows" })
            verify(!findChild(page(), "confirm").visible)
            compare(findChild(page(), "statusText").text, "Copied to the working folder")
        }

        // The commands read as the Libraries tab's; a copy went at once
        // (above), an overwrite or a delete asks first, naming both sides.
        function test_5_wordsAndQuestionsAsTheLibrariesTab() {
            var texts = []
            for (var name of ["copyToWorking", "copyToLocal", "overwriteWorking", "overwriteLocal", "deleteFile",
                              "shareFile", "shareLocal"])
                texts.push(findChild(page(), name).text)
            compare(texts, ["Copy \u2192", "\u2190 Copy", "Overwrite \u2192", "\u2190 Overwrite", "Delete file",
                            "Share file", "Share local"])
            var files = findChild(page(), "fileList")
            mouseClick(findChild(page(), "localRow_0"))
            mouseClick(files.rowAt(2))
            var confirm = findChild(page(), "confirm")
            // Two files hold a "Bows": the question names the file too.
            for (var ask of [["overwriteWorking", "Overwrite the file \"Bows\" (SCENE004.DAT) with \"001 Bows\"?"],
                             ["overwriteLocal", "Overwrite the local scene \"001 Bows\" with \"Bows\" (SCENE004.DAT)?"],
                             ["deleteFile", "Delete the file \"Bows\" (SCENE004.DAT) from the working folder?"]]) {
                mouseClick(findChild(page(), ask[0]))
                tryCompare(confirm, "visible", true)
                compare(findChild(confirm, "question").text, ask[1])
                mouseClick(findChild(confirm, "no"))
                compare(confirm.visible, false)
            }
            compare(files.count, 5)
        }

        // SCENES made read-only: the page, shown again, names the folder
        // and why, and greys the list with its file commands; made writable
        // again, the list is back at a tap on the page's own tab.
        function test_5b_readOnlyScenesThenWritableAgain() {
            var files = findChild(page(), "fileList")
            mouseClick(findChild(page(), "localRow_0"))
            mouseClick(files.rowAt(2))
            bench.lockScenes(true)
            mouseClick(findChild(utility, "utilityTab_AMM"))
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            var note = findChild(page(), "noWorkingFolder")
            verify(note.visible)
            compare(note.text, "The working folder's SCENES folder (" + bench.scenesPath()
                               + ") cannot be written: Permission denied. "
                               + "Make it writable, or choose another folder in Setup.")
            verify(!files.visible)
            for (var name of ["copyToWorking", "copyToLocal", "overwriteWorking", "overwriteLocal", "deleteFile",
                              "shareFile"])
                verify(!findChild(page(), name).enabled, name)
            bench.lockScenes(false)
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            verify(!note.visible)
            verify(files.visible)
            compare(files.count, 5)
        }

        // Each command's line says how that command ended, in the manager's
        // words when it failed.  The rows run in order on the files left by
        // the rows before: local 001 "Bows"; files 0 "Walk Out", 1 and 4
        // "Bows", 2 "Encore", 3 damaged.
        function test_6_eachCommandSaysHowItEnded_data() {
            return [
                { tag: "copy to the working folder", local: 0, command: "copyToWorking",
                  line: "Copied to the working folder" },
                { tag: "copy to the working folder, failed", local: 0, command: "copyToWorking",
                  prepare: () => bench.makeFolder("SCENE006.DAT", true),
                  after: () => bench.makeFolder("SCENE006.DAT", false),
                  line: "Scene 1 was not saved: Is a directory. The scene files were kept as they were." },
                { tag: "copy to the local scenes", file: 2, command: "copyToLocal",
                  line: "Copied \"Encore\" to local scene 002" },
                { tag: "copy to the local scenes, failed", file: 2, command: "copyToLocal",
                  prepare: () => bench.removeFile("SCENE002.DAT"),
                  line: "The scene file \"Encore\" (SCENE002.DAT) is no longer in SCENES: nothing was copied." },
                { tag: "overwrite a file", local: 1, file: 0, command: "overwriteWorking",
                  line: "Overwrote the file \"Walk Out\" with \"002 Encore\"" },
                { tag: "overwrite a file, failed", local: 0, file: 0, command: "overwriteWorking",
                  prepare: () => bench.makeLink("SCENE000.DAT"),
                  line: "Scene 1 was not saved: The file is a link. The scene file it was to replace was kept as it was." },
                { tag: "overwrite a local scene", local: 1, file: 1, command: "overwriteLocal",
                  line: "Overwrote the local scene \"002 Encore\" with \"Bows\" (SCENE001.DAT)" },
                { tag: "overwrite a local scene, its working copy not saved", local: 1, file: 4,
                  command: "overwriteLocal",
                  prepare: () => bench.blockLocalFile(1, true), after: () => bench.blockLocalFile(1, false),
                  line: "Overwrote the local scene \"002 Bows\" with \"Bows\" (SCENE004.DAT). Scene 2 was not saved: "
                        + "Is a directory. It is still stored in the editor; the working copy keeps its old file." },
                { tag: "overwrite a local scene, failed", local: 1, file: 4, command: "overwriteLocal",
                  prepare: () => bench.removeFile("SCENE004.DAT"),
                  line: "The scene file \"Bows\" (SCENE004.DAT) is no longer in SCENES: nothing was overwritten." },
                { tag: "delete a file", file: 5, command: "deleteFile", line: "Deleted the file \"Bows\" (SCENE005.DAT)" },
                { tag: "delete a file, failed", file: 1, command: "deleteFile",
                  prepare: () => bench.removeFile("SCENE001.DAT"),
                  line: "The scene file \"Bows\" (SCENE001.DAT) is no longer in SCENES: nothing was deleted." }
            ]
        }
        function test_6_eachCommandSaysHowItEnded(row) {
            var files = sceneManager.storageSceneMenuModel
            // The files change only as the row says, until it is done.
            bench.holdFolderChanges(true)
            if (row.local !== undefined)
                page().localRow = row.local
            if (row.file !== undefined) {
                files.currentIndex = files.indexForValue(row.file)
                verify(files.currentIndex >= 0, "file " + row.file)
            }
            if (row.prepare)
                verify(row.prepare())
            var command = findChild(page(), row.command)
            verify(command.enabled)
            mouseClick(command)
            if (["overwriteWorking", "overwriteLocal", "deleteFile"].includes(row.command)) {
                var confirm = findChild(page(), "confirm")
                tryCompare(confirm, "visible", true)
                mouseClick(findChild(confirm, "yes"))
            }
            compare(findChild(page(), "statusText").text, row.line)
            if (row.after)
                verify(row.after())
            bench.holdFolderChanges(false)
        }

        // A question holds the file and the local scene it named: while it
        // is open another program changes SCENES (moves the file named out,
        // adds a file that sorts first, writes another scene into the file
        // named) and the list is read again; the answer acts on the file
        // named, wherever it now stands, or on nothing and says why.  Every
        // other file of SCENES and of the working copy stays byte for byte.
        // Files 0 "Bows", 1 "Encore", 2 "Walk Out"; local scene 001 "Walk In".
        function test_8_answerActsOnTheFileNamed_data() {
            const rows = []
            const commands = [
                { command: "deleteFile", done: "Deleted the file \"Encore\"", nothing: "nothing was deleted",
                  local: "" },
                { command: "overwriteWorking", done: "Overwrote the file \"Encore\" with \"001 Walk In\"",
                  nothing: "nothing was overwritten", local: "" },
                { command: "overwriteLocal", done: "Overwrote the local scene \"001 Walk In\" with \"Encore\"",
                  nothing: "nothing was overwritten", local: "local/SCENE000.DAT" }
            ]
            for (const c of commands) {
                rows.push({ tag: c.command + ", the file named moved out", command: c.command, change: "out",
                            acted: false,
                            line: "The scene file \"Encore\" (SCENE001.DAT) is no longer in SCENES: " + c.nothing + "." })
                rows.push({ tag: c.command + ", a file sorting first added", command: c.command, change: "first",
                            acted: true, line: c.done, local: c.local })
                rows.push({ tag: c.command + ", the file named holds another scene", command: c.command,
                            change: "renamed", acted: false,
                            line: "SCENE001.DAT is now \"Other\", no longer \"Encore\": " + c.nothing + "." })
            }
            return rows
        }
        function test_8_answerActsOnTheFileNamed(row) {
            bench.fill(1)
            bench.setFiles(["Bows", "Encore", "Walk Out"])
            var files = sceneManager.storageSceneMenuModel
            page().localRow = 0
            files.currentIndex = files.indexForValue(1)
            mouseClick(findChild(page(), row.command))
            var confirm = findChild(page(), "confirm")
            tryCompare(confirm, "visible", true)
            if (row.change === "out")
                verify(bench.moveOut(1))
            else if (row.change === "first")
                verify(bench.writeFile(3, "Aria"))
            else
                verify(bench.writeFile(1, "Other"))
            bench.holdFolderChanges(false)
            if (row.acted)
                compare(files.items.get(files.currentIndex).buttonText, "Encore")
            var before = bench.snapshot()
            mouseClick(findChild(confirm, "yes"))
            compare(findChild(page(), "statusText").text, row.line)
            var after = bench.snapshot()
            var changed = row.acted ? ["SCENES/SCENE001.DAT", row.local] : []
            for (var k of Object.keys(before).concat(Object.keys(after)))
                if (!changed.includes(k))
                    compare(after[k], before[k], k)
            if (row.command === "deleteFile")
                compare(after["SCENES/SCENE001.DAT"] === undefined, row.acted || row.change === "out")
            if (row.command === "overwriteWorking")
                verify((after["SCENES/SCENE001.DAT"] !== before["SCENES/SCENE001.DAT"]) === row.acted)
            if (row.command === "overwriteLocal")
                compare(page().localLabel(page().localItem), row.acted ? "001 Encore" : "001 Walk In")
        }

        // An empty slot and a scene stored without a name read apart, and
        // are told apart: "← Overwrite" asked on the empty slot 251 does
        // nothing once an unnamed scene is stored there.
        function test_8b_anUnnamedSceneIsNoEmptySlot() {
            bench.fill(1)
            bench.setFiles(["Bows", "Encore"])
            var files = sceneManager.storageSceneMenuModel
            page().localRow = 250
            files.currentIndex = files.indexForValue(1)
            compare(page().localLabel(page().localItem), "251 (empty)")
            mouseClick(findChild(page(), "overwriteLocal"))
            var confirm = findChild(page(), "confirm")
            tryCompare(confirm, "visible", true)
            compare(findChild(confirm, "question").text, "Overwrite the local scene \"251 (empty)\" with \"Encore\"?")
            bench.storeSlot(250, "")
            compare(page().localLabel(page().localItem), "251 (unnamed)")
            var before = bench.snapshot()
            mouseClick(findChild(confirm, "yes"))
            compare(findChild(page(), "statusText").text,
                    "Local scene 251 is now an unnamed scene, no longer empty: nothing was overwritten.")
            compare(bench.snapshot(), before)
            compare(page().localLabel(page().localItem), "251 (unnamed)")
        }

        // Another program writes a new scene over a file in place (the same
        // file name): the tab tapped again, and the page shown again, read
        // the names anew.
        function test_9_fileWrittenOverInPlaceIsReadAgain() {
            bench.setFiles(["Bows", "Encore", "Walk Out"])
            var model = sceneManager.storageSceneMenuModel
            function names() {
                var out = []
                for (var i = 0; i < model.items.count; ++i)
                    out.push(model.items.get(i).buttonText)
                return out
            }
            compare(names(), ["Bows", "Encore", "Walk Out"])
            verify(bench.writeFile(1, "Curtain"))
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            compare(names(), ["Bows", "Curtain", "Walk Out"])
            verify(bench.writeFile(2, "Aria"))
            mouseClick(findChild(utility, "utilityTab_AMM"))
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            compare(names(), ["Aria", "Bows", "Curtain"])
        }

        // A failure's line takes two lines where it needs them, cutting
        // nothing at any size.
        function test_7_layoutWithAFailureLine() {
            page().status = "Overwrote the local scene \"002 Bows\" with \"Bows\". Scene 2 was not saved: Is a "
                    + "directory. It is still stored in the editor; the working copy keeps its old file."
            compare(layoutCheck.atSizes(world), "")
        }
    }
}
