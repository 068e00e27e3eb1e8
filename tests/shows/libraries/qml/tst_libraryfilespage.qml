import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800
    // The working folder (the context's "workingFolder", which the page's
    // own property of that name would hide).
    readonly property QtObject folder: workingFolder

    LibraryFilesPage {
        id: page
        anchors.fill: parent
        manager: libraries
        workingFolder: world.folder
    }

    TestCase {
        name: "LibraryFilesPage"
        when: windowShown

        // A row that failed leaves no question open over the next.
        function cleanup() { findChild(page, "confirm").visible = false }
        // The shown row of that text (a row on its way out is skipped).
        function row(list, text) {
            var view = findChild(findChild(page, list), "view")
            var found = null
            tryVerify(function () {
                var rows = view.contentItem.children
                for (var i = 0; i < rows.length; ++i)
                    if (rows[i].objectName === "row_" + text && rows[i].visible && rows[i].qtObject)
                        found = rows[i]
                return found !== null
            })
            return found
        }
        // The question asked, answered with `yes`.
        function answer(question, yes) {
            var confirm = findChild(page, "confirm")
            tryCompare(confirm, "visible", true)
            compare(findChild(confirm, "question").text, question)
            mouseClick(findChild(confirm, yes ? "yes" : "no"))
            compare(confirm.visible, false)
        }
        function rowTexts(model) {
            var out = []
            for (var i = 0; i < model.items.count; ++i)
                out.push(model.items.get(i).buttonText)
            return out
        }

        // The commands read as the Scenes tab's.
        function test_0_wordsAsTheScenesTab() {
            var texts = []
            for (var name of ["copyToWorkingButton", "copyToLocalButton", "overwriteWorkingButton",
                              "overwriteLocalButton", "deleteWorkingButton"])
                texts.push(findChild(page, name).text)
            compare(texts, ["Copy \u2192", "\u2190 Copy", "Overwrite \u2192", "\u2190 Overwrite", "Delete file"])
        }

        function test_1_rowsWithTheirTypesAndDamagedDisabled() {
            compare(rowTexts(libraries.storageUserLibModel), ["Snare Gate", "Lead Vox", "Big Hall"])
            var damaged = row("workingList", "Snare Gate")
            verify(damaged.opacity < 1)
            mouseClick(damaged)
            compare(libraries.storageUserLibModel.currentIndex, -1)
            verify(!findChild(page, "copyToLocalButton").enabled)
            compare(libraries.substringForFileType(libraries.storageUserLibModel.items.get(2).type), "FX")
        }

        function test_2_copyBothWaysAndDelete() {
            mouseClick(row("workingList", "Lead Vox"))
            mouseClick(findChild(page, "copyToLocalButton"))
            compare(rowTexts(libraries.userLibModel), ["Lead Vox"])
            verify(bench.slotValid(0))

            mouseClick(row("localList", "Lead Vox"))
            mouseClick(findChild(page, "copyToWorkingButton"))
            verify(!findChild(page, "confirm").visible)
            compare(findChild(page, "statusText").text, "Copied to the working folder")
            compare(rowTexts(libraries.storageUserLibModel), ["Snare Gate", "Lead Vox", "Lead Vox", "Big Hall"])

            libraries.storageUserLibModel.currentIndex = libraries.storageUserLibModel.indexForValue(3)
            mouseClick(findChild(page, "deleteWorkingButton"))
            // Two files hold a "Lead Vox": the question names the file too.
            answer("Delete the file \"Lead Vox\" (LIB003.DAT) from the working folder?", false)
            compare(rowTexts(libraries.storageUserLibModel), ["Snare Gate", "Lead Vox", "Lead Vox", "Big Hall"])
            mouseClick(findChild(page, "deleteWorkingButton"))
            answer("Delete the file \"Lead Vox\" (LIB003.DAT) from the working folder?", true)
            compare(rowTexts(libraries.storageUserLibModel), ["Snare Gate", "Lead Vox", "Big Hall"])
        }

        function test_3_overwriteBothWays() {
            bench.userLibrary(4, 7, "Bus Comp")
            var local = libraries.userLibModel
            var working = libraries.storageUserLibModel
            local.currentIndex = rowTexts(local).indexOf("Bus Comp")
            working.currentIndex = working.indexForValue(1)  // "Big Hall"
            mouseClick(findChild(page, "overwriteWorkingButton"))
            answer("Overwrite the file \"Big Hall\" with \"Bus Comp\"?", false)
            compare(rowTexts(working), ["Snare Gate", "Lead Vox", "Big Hall"])
            mouseClick(findChild(page, "overwriteWorkingButton"))
            answer("Overwrite the file \"Big Hall\" with \"Bus Comp\"?", true)
            compare(rowTexts(working), ["Snare Gate", "Lead Vox", "Bus Comp"])
            compare(working.currentIndex, 2)

            working.currentIndex = working.indexForValue(0)  // "Lead Vox"
            local.currentIndex = rowTexts(local).indexOf("Bus Comp")
            mouseClick(findChild(page, "overwriteLocalButton"))
            answer("Overwrite the show library \"Bus Comp\" with \"Lead Vox\"?", true)
            compare(rowTexts(local), ["Lead Vox", "Lead Vox"])
        }

        // Without a working folder the page says so and writes nothing there.
        function test_4_noWorkingFolder() {
            bench.useWorkingFolder(false)
            var message = findChild(page, "noWorkingFolder")
            verify(message.visible)
            compare(message.text, "No working folder: choose one in Setup")
            for (var name of ["copyToWorkingButton", "overwriteWorkingButton", "copyToLocalButton",
                              "overwriteLocalButton", "deleteWorkingButton"])
                verify(!findChild(page, name).enabled, name)
            compare(layoutCheck.atSizes(world), "")
            bench.useWorkingFolder(true)
            verify(!message.visible)
            compare(rowTexts(libraries.storageUserLibModel), ["Snare Gate", "Lead Vox", "Bus Comp"])
        }

        // Each command's line says how that command ended, in the manager's
        // words when it failed; an overwritten show library stays picked
        // when the rows are sorted again.  The rows run in order on what the
        // rows before left: show libraries 000 and 004 "Lead Vox"; files 0
        // "Lead Vox", 1 "Bus Comp", 2 damaged.
        function test_5_eachCommandSaysHowItEnded_data() {
            return [
                { tag: "copy to the working folder", local: 0, command: "copyToWorkingButton",
                  line: "Copied to the working folder" },
                { tag: "copy to the working folder, failed", local: 0, command: "copyToWorkingButton",
                  prepare: () => bench.makeFolder(4, true), after: () => bench.makeFolder(4, false),
                  line: "Library \"Lead Vox\" was not saved: Is a directory. The library files were kept as they were." },
                { tag: "copy to the show libraries", file: 1, command: "copyToLocalButton",
                  line: "Copied \"Bus Comp\" to the show libraries" },
                { tag: "copy to the show libraries, failed", file: 1, command: "copyToLocalButton",
                  prepare: () => bench.removeFile(1),
                  line: "The library file \"Bus Comp\" could not be read: No such file or directory." },
                { tag: "overwrite a file", local: 1, file: 0, command: "overwriteWorkingButton",
                  line: "Overwrote the file \"Lead Vox\" (LIB000.DAT) with \"Bus Comp\"" },
                { tag: "overwrite a file, failed", local: 1, file: 3, command: "overwriteWorkingButton",
                  prepare: () => bench.makeLink(3),
                  line: "Library \"Bus Comp\" was not saved: The file is a link. The library file it was to replace "
                        + "was kept as it was." },
                { tag: "overwrite a show library", local: 0, file: 0, command: "overwriteLocalButton", picked: 0,
                  line: "Overwrote the show library \"Lead Vox\" (000) with \"Bus Comp\"" },
                { tag: "overwrite a show library, its working copy not saved", local: 4, file: 0,
                  command: "overwriteLocalButton", picked: 4,
                  prepare: () => bench.blockLocalFile(4, true), after: () => bench.blockLocalFile(4, false),
                  line: "Overwrote the show library \"Lead Vox\" with \"Bus Comp\". Library \"Bus Comp\" was not "
                        + "saved: Is a directory. It is in the editor; the working copy keeps its old file." },
                { tag: "overwrite a show library, failed", local: 1, file: 0, command: "overwriteLocalButton",
                  prepare: () => bench.removeFile(0),
                  line: "The library file \"Bus Comp\" (LIB000.DAT) is no longer in LIBRARY: nothing was overwritten." },
                { tag: "delete a file", file: 3, command: "deleteWorkingButton",
                  line: "Deleted the file \"Lead Vox\"" },
                { tag: "delete a file, failed", file: 5, command: "deleteWorkingButton",
                  before: () => bench.writeFile(5, 4, "Kick Gate"), prepare: () => bench.removeFile(5),
                  line: "The library file \"Kick Gate\" (LIB005.DAT) is no longer in LIBRARY: nothing was deleted." }
            ]
        }
        function test_5_eachCommandSaysHowItEnded(row) {
            var local = libraries.userLibModel
            var working = libraries.storageUserLibModel
            if (row.before) {
                verify(row.before())
                bench.holdFolderChanges(false)
            }
            // The files change only as the row says, until it is done.
            bench.holdFolderChanges(true)
            if (row.local !== undefined) {
                local.currentIndex = local.indexForValue(row.local)
                verify(local.currentIndex >= 0, "show library " + row.local)
            }
            if (row.file !== undefined) {
                working.currentIndex = working.indexForValue(row.file)
                verify(working.currentIndex >= 0, "file " + row.file)
            }
            if (row.prepare)
                verify(row.prepare())
            var command = findChild(page, row.command)
            verify(command.enabled)
            mouseClick(command)
            if (["overwriteWorkingButton", "overwriteLocalButton", "deleteWorkingButton"].includes(row.command)) {
                var confirm = findChild(page, "confirm")
                tryCompare(confirm, "visible", true)
                mouseClick(findChild(confirm, "yes"))
            }
            compare(findChild(page, "statusText").text, row.line)
            if (row.picked !== undefined)
                compare(local.items.get(local.currentIndex).value, row.picked)
            if (row.after)
                verify(row.after())
            bench.holdFolderChanges(false)
        }

        // A question holds the file and the show library it named: while it
        // is open another program changes LIBRARY (moves the file named out,
        // adds a file that sorts first, writes another library into the
        // file named), or a show library that sorts first is stored, and the
        // lists are read again; the answer acts on the items named, wherever
        // they now stand, or on nothing and says why.  Every other file of
        // LIBRARY and of the working copy stays byte for byte.  Files 0 "Bus
        // Comp", 1 "Lead Vox", 2 "Snare Gate"; show library 000 "Kick Gate".
        function test_7_answerActsOnTheItemsNamed_data() {
            const rows = []
            const commands = [
                { command: "deleteWorkingButton", done: "Deleted the file \"Lead Vox\"", nothing: "nothing was deleted",
                  changed: ["LIBRARY/LIB001.DAT"] },
                { command: "overwriteWorkingButton", done: "Overwrote the file \"Lead Vox\" with \"Kick Gate\"",
                  nothing: "nothing was overwritten", changed: ["LIBRARY/LIB001.DAT"] },
                { command: "overwriteLocalButton", done: "Overwrote the show library \"Kick Gate\" with \"Lead Vox\"",
                  nothing: "nothing was overwritten", changed: ["local/LIB000.DAT"] }
            ]
            for (const c of commands) {
                rows.push({ tag: c.command + ", the file named moved out", command: c.command, change: "out",
                            acted: false, changed: [],
                            line: "The library file \"Lead Vox\" (LIB001.DAT) is no longer in LIBRARY: " + c.nothing + "." })
                rows.push({ tag: c.command + ", a file sorting first added", command: c.command, change: "first",
                            acted: true, line: c.done, changed: c.changed })
                rows.push({ tag: c.command + ", the file named holds another library", command: c.command,
                            change: "renamed", acted: false, changed: [],
                            line: "LIB001.DAT is now \"Other\", no longer \"Lead Vox\": " + c.nothing + "." })
                if (c.command !== "deleteWorkingButton")
                    rows.push({ tag: c.command + ", a show library sorting first stored", command: c.command,
                                change: "localFirst", acted: true, line: c.done, changed: c.changed })
            }
            return rows
        }
        function test_7_answerActsOnTheItemsNamed(row) {
            var local = libraries.userLibModel
            var working = libraries.storageUserLibModel
            bench.clearUserLibraries()
            bench.userLibrary(0, 4, "Kick Gate")
            bench.setFiles([7, 5, 4], ["Bus Comp", "Lead Vox", "Snare Gate"])
            local.currentIndex = local.indexForValue(0)
            working.currentIndex = working.indexForValue(1)
            mouseClick(findChild(page, row.command))
            var confirm = findChild(page, "confirm")
            tryCompare(confirm, "visible", true)
            if (row.change === "out")
                verify(bench.moveOut(1))
            else if (row.change === "first")
                verify(bench.writeFile(3, 4, "Aaa Gate"))
            else if (row.change === "renamed")
                verify(bench.writeFile(1, 5, "Other"))
            else
                bench.userLibrary(1, 4, "Aaa Gate")
            bench.holdFolderChanges(false)
            if (row.acted) {
                compare(working.items.get(working.currentIndex).buttonText, "Lead Vox")
                compare(local.items.get(local.currentIndex).buttonText, "Kick Gate")
            }
            var before = bench.snapshot()
            mouseClick(findChild(confirm, "yes"))
            compare(findChild(page, "statusText").text, row.line)
            var after = bench.snapshot()
            for (var k of Object.keys(before).concat(Object.keys(after)))
                if (!row.changed.includes(k))
                    compare(after[k], before[k], k)
            if (row.command === "deleteWorkingButton")
                compare(after["LIBRARY/LIB001.DAT"] === undefined, row.acted || row.change === "out")
            if (row.command === "overwriteWorkingButton" && row.acted)
                compare(bench.fileLibrary(1), "Kick Gate")
            if (row.command === "overwriteLocalButton")
                compare(bench.slotName(0), row.acted ? "Lead Vox" : "Kick Gate")
        }

        // A failure's line takes two lines where it needs them, cutting
        // nothing at any size.
        function test_6_layoutWithAFailureLine() {
            page.status = "Overwrote the show library \"Lead Vox\" with \"Bus Comp\". Library \"Bus Comp\" was not "
                    + "saved: Is a directory. It is in the editor; the working copy keeps its old file."
            compare(layoutCheck.atSizes(world), "")
        }
    }
}
