import QtQuick
import QtTest
import TDQml 1.0
import controls
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    LibraryPopup {
        id: popup
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        manager: libraries
    }

    TestCase {
        name: "LibraryPopup"
        when: windowShown

        function list() { return findChild(popup, "libraryList") }
        function button(name) { return findChild(popup, name) }
        function pick(row) {
            tryVerify(function () { return list().rowAt(row) !== null })
            mouseClick(list().rowAt(row))
        }

        // A row that failed leaves no question or name field open.
        function cleanup() { popup.close() }
        function init() {
            bench.clearUserLibraries()
            libraries.qmlHelper.ResetSlot()
            popup.open(MenuManager.Processing, ProcessingType.PEQ, input3, false)
            hub.clearFrames()
        }

        function test_factoryRecallIsItsFrame() {
            compare(popup.title, "Parametric EQ")
            compare(list().count, 22)
            pick(0)
            compare(popup.picked.buttonText, "Kick Drum 1")
            mouseClick(button("recallButton"))
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames()[0], "F7 04 04 0C 02 01 06 00")
        }

        function test_storedReplyAddsTheRowAndDeleteRemovesIt() {
            mouseClick(button("userButton"))
            compare(list().count, 0)
            verify(!button("deleteButton").enabled)
            mouseClick(button("storeButton"))
            verify(button("namePanel").visible)
            findChild(popup, "nameInput").text = "Vox"
            mouseClick(button("nameOkButton"))
            compare(list().count, 0)  // the console (here the responder) answers first
            hub.tickA()
            compare(hub.frames()[0], "7F 08 18 00 00 00 04 04 19 02 05 00 00 56 6F 78 "
                    + "00 00 00 00 00 00 00 00 00 00 00 00 00 00")
            tryCompare(list(), "count", 1)
            tryVerify(function () { return list().rowAt(0) !== null && list().rowAt(0).text === "Vox" })
            verify(bench.slotValid(0))

            // Delete asks first, the focus on No: Return keeps the library.
            pick(0)
            hub.clearFrames()
            mouseClick(button("deleteButton"))
            var confirm = button("libraryConfirm")
            verify(confirm.visible)
            compare(findChild(confirm, "question").text, "Delete the user library \"Vox\"?")
            verify(findChild(confirm, "no").activeFocus)
            keyClick(Qt.Key_Return)
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), [])
            verify(bench.slotValid(0))
            mouseClick(button("deleteButton"))
            mouseClick(findChild(confirm, "yes"))
            hub.tickA()
            compare(hub.frames()[0], "F7 04 04 1D 00 01 00 00")
            tryCompare(list(), "count", 0)
            verify(!bench.slotValid(0))
        }

        function test_lastSelectionKeptOnReopening() {
            bench.userLibrary(7, 5, "Snare Top")
            mouseClick(button("userButton"))
            pick(0)
            popup.close()
            popup.listModel.currentIndex = -1
            popup.showUser(false)
            popup.open(MenuManager.Processing, ProcessingType.PEQ, input3, false)
            verify(popup.userLib)
            compare(popup.picked.buttonText, "Snare Top")
            compare(libraries.qmlHelper.lastUserLibSelection.index, 7)
            compare(libraries.qmlHelper.lastUserLibSelection.type, 5)
        }

        function test_fxCategoriesThenLibraries() {
            popup.open(MenuManager.Processing, ProcessingType.CHANNEL, fxReturn2, false)
            compare(popup.title, "FX Library")
            compare(list().count, 10)
            compare(popup.listModel.items.get(7).buttonText, "Mulit Band Comp 4")
            verify(!button("recallButton").enabled)
            pick(0)  // Reverbs
            verify(button("categoriesButton").visible)
            compare(list().rowAt(0).text, "Arena 1")
            pick(0)
            mouseClick(button("recallButton"))
            hub.tickA()
            compare(hub.frames()[0], "F7 04 04 0F 01 01 04 00")
            compare(libraries.qmlHelper.lastFactoryLibSelection.subType, 0)
            mouseClick(button("categoriesButton"))
            compare(list().count, 10)
        }

        function test_tabsAndRecallOptions() {
            popup.open(MenuManager.Processing, ProcessingType.GATE, input3, false)
            compare(findChild(popup, "tab_0").text, "Input Channel")
            compare(findChild(popup, "tab_1").text, "Gate")
            verify(findChild(popup, "option_Recall Preamp") === null)
            mouseClick(findChild(popup, "tab_0"))
            compare(popup.title, "Input Channel")
            compare(list().count, 18)
            var preamp = findChild(popup, "option_Recall Preamp")
            verify(preamp !== null)
            verify(!preamp.on)
            waitForItemPolished(preamp.parent)
            mouseClick(preamp)
            verify(preamp.on)
            hub.tickA()
            compare(hub.frames(), ["F7 04 04 20 01 00 00 00"])
            hub.deliver("04 04 20 00 00 00 00")
            tryCompare(preamp, "on", false)
            pick(2)  // "Vocal"
            mouseClick(button("recallButton"))
            hub.clearFrames()
            hub.tickA()
            compare(hub.frames()[0], "F7 04 04 0C 02 01 31 00")
        }

        // On the I/O Patch page: the input patch libraries, recalled without
        // a channel, and the input patch stored as a user library.
        function test_inputPatchLibraries() {
            popup.open(MenuManager.IOPatch, 0, null, true)
            compare(popup.title, "Input Channel Patch")
            compare(list().count, 4)
            compare([0, 1, 2, 3].map(function (r) { return popup.listModel.items.get(r).buttonText }),
                    ["Local", "Tovel", "USB", "I/O Port"])
            pick(1)
            verify(button("recallButton").enabled)
            mouseClick(button("recallButton"))
            hub.tickA()
            compare(hub.frames()[0], "F7 04 04 15 00 01 47 00")
            hub.clearFrames()
            mouseClick(button("userButton"))
            verify(button("storeButton").enabled)
            mouseClick(button("storeButton"))
            findChild(popup, "nameInput").text = "Band"
            mouseClick(button("nameOkButton"))
            hub.tickA()
            compare(hub.frames()[0], "7F 08 18 00 00 00 04 04 19 00 0A 00 00 42 61 6E 64 "
                    + "00 00 00 00 00 00 00 00 00 00 00 00 00")
            tryCompare(list(), "count", 1)
        }

        // The name field and the delete question hold the user library
        // they named: while open, the library named is deleted or renamed
        // elsewhere (the console), or one that sorts first is stored; the
        // answer acts on the library named, wherever it now stands, or on
        // nothing (no message goes to the console) and says why.  User PEQ
        // library 0 "Vox".
        function test_answerActsOnTheLibraryNamed_data() {
            const rows = []
            for (const c of [{ command: "rename", nothing: "nothing was renamed" },
                             { command: "delete", nothing: "nothing was deleted" }]) {
                rows.push({ tag: c.command + ", the library named deleted", command: c.command, change: "gone",
                            acted: false, after: "", line: "The user library \"Vox\" is gone: " + c.nothing + "." })
                rows.push({ tag: c.command + ", a library sorting first stored", command: c.command,
                            change: "first", acted: true, line: "" })
                rows.push({ tag: c.command + ", the library named renamed", command: c.command, change: "renamed",
                            acted: false, after: "Other",
                            line: "The user library \"Vox\" is now named \"Other\": " + c.nothing + "." })
                rows.push({ tag: c.command + ", a Gate library of that name stored in its place", command: c.command,
                            change: "type", acted: false, after: "Vox",
                            line: "The user library \"Vox\" was replaced by a Gate library \"Vox\": " + c.nothing
                                  + "." })
                rows.push({ tag: c.command + ", deleted while another of that name is listed", command: c.command,
                            change: "goneShared", acted: false, after: "",
                            line: "The user library \"Vox\" (000) is gone; \"Vox\" (003) is another library: "
                                  + c.nothing + "." })
            }
            return rows
        }
        function test_answerActsOnTheLibraryNamed(row) {
            bench.userLibrary(0, 5, "Vox")
            mouseClick(button("userButton"))
            pick(0)
            compare(popup.picked.buttonText, "Vox")
            var confirm = button("libraryConfirm")
            if (row.command === "rename") {
                mouseClick(button("renameButton"))
                verify(button("namePanel").visible)
                findChild(popup, "nameInput").text = "Lead"
            } else {
                mouseClick(button("deleteButton"))
                verify(confirm.visible)
                compare(findChild(confirm, "question").text, "Delete the user library \"Vox\"?")
            }
            if (row.change === "gone")
                bench.clearSlot(0)
            else if (row.change === "type")
                bench.userLibrary(0, 4, "Vox")
            else if (row.change === "goneShared") {
                bench.clearSlot(0)
                bench.userLibrary(3, 5, "Vox")
            } else if (row.change === "first")
                bench.userLibrary(1, 5, "Aaa")
            else
                bench.userLibrary(0, 5, "Other")
            hub.clearFrames()
            if (row.command === "rename")
                mouseClick(button("nameOkButton"))
            else
                mouseClick(findChild(confirm, "yes"))
            compare(button("popupStatus").text, row.line)
            hub.tickA()
            if (!row.acted) {
                // The line fits beside the list at every size.
                compare(layoutCheck.atSizes(world), "")
                compare(hub.frames(), [])
                compare(bench.slotName(0), row.after)
                return
            }
            verify(hub.frames().length > 0)
            tryVerify(() => bench.slotName(0) === (row.command === "rename" ? "Lead" : ""))
            compare(bench.slotName(1), "Aaa")
        }

        // A line of a command that did nothing goes when the next
        // question or the name field opens: no old Delete line under the
        // rename field.
        function test_nameFieldOpensWithoutTheOldLine() {
            bench.userLibrary(0, 5, "Vox")
            bench.userLibrary(1, 5, "Bass")
            mouseClick(button("userButton"))
            popup.listModel.currentIndex = popup.listModel.indexForValue(0)
            mouseClick(button("deleteButton"))
            bench.userLibrary(0, 5, "Other")
            mouseClick(findChild(button("libraryConfirm"), "yes"))
            compare(button("popupStatus").text, "The user library \"Vox\" is now named \"Other\": nothing was deleted.")
            verify(button("popupStatus").visible)
            popup.listModel.currentIndex = popup.listModel.indexForValue(1)
            mouseClick(button("renameButton"))
            verify(button("namePanel").visible)
            verify(!button("popupStatus").visible)
            mouseClick(button("nameCancelButton"))
        }

        // Where two user libraries share a name, the question names the
        // number too.
        function test_sharedNamesAreTold() {
            bench.userLibrary(0, 5, "Vox")
            bench.userLibrary(3, 5, "Vox")
            mouseClick(button("userButton"))
            popup.listModel.currentIndex = popup.listModel.indexForValue(3)
            mouseClick(button("deleteButton"))
            compare(findChild(button("libraryConfirm"), "question").text, "Delete the user library \"Vox\" (003)?")
            mouseClick(findChild(button("libraryConfirm"), "no"))
        }

        function test_peqOffersTheHpfOption() {
            verify(findChild(popup, "option_Recall HPF") !== null)
            verify(findChild(popup, "option_Recall Name") === null)
        }
    }
}
