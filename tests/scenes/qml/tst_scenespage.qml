import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 676

    ScenesPage {
        id: scenes
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
    }

    TestCase {
        name: "ScenesPage"
        when: windowShown

        function row(i) { return findChild(scenes, "sceneRow_" + i) }
        function nameOf(i) { return findChild(row(i), "name").text }
        function press(name) {
            var item = findChild(scenes, name)
            verify(item, name)
            verify(item.visible && item.enabled, name)
            mouseClick(item)
        }

        function init() { hub.clearFrames() }

        // A store pressed leaves at the next tick; offline the responder
        // stores and the row takes the name.
        function test_1_storePressedIsSent() {
            compare(scenes.selectedRow, 0)
            compare(nameOf(0), "(empty)")
            press("storeButton")
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 0C 00 20 00 00"])
            compare(nameOf(0), "Scene 1")
            compare(findChild(row(0), "fade").text, "0.0 s")
            verify(!findChild(row(0), "filterMark").visible)
        }

        // Over a stored scene the page asks first.
        function test_2_storeOverAStoredSceneAsks() {
            press("storeButton")
            hub.tickA()
            compare(hub.frames(), [])
            var confirm = findChild(scenes, "confirm")
            verify(confirm.visible)
            mouseClick(findChild(confirm, "yes"))
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 0C 00 20 00 00"])
        }

        // A tap makes the row the next scene.
        function test_3_tapMakesTheNextScene() {
            mouseClick(row(5))
            compare(scenes.selectedRow, 5)
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 1B 05 00 00 00"])
            mouseClick(row(0))
            hub.tickA()
            compare(scenes.selectedRow, 0)
        }

        // The console's stored notice with the rename flag, through the real
        // dispatch thread: the row takes the new name.
        function test_4_noticeRenamesTheRow() {
            hub.startDispatch()
            bench.renameSlot(0, "Overture")
            verify(hub.post("02 02 19 00 60 00 00"))
            tryCompare(findChild(row(0), "name"), "text", "Overture")
        }

        // Rename through the panel: the name goes to the console.
        function test_5_renamePanel() {
            press("renameButton")
            var input = findChild(scenes, "nameInput")
            verify(input.activeFocus)
            input.text = "Act 1"
            mouseClick(findChild(scenes, "renameOk"))
            hub.tickA()
            compare(hub.frames(), ["7F 08 18 00 00 00 02 02 18 00 40 00 00 41 63 74 20 31 00 00 00 00 00 00 00 00 00 00 00 00"])
            compare(nameOf(0), "Act 1")
        }

        // The rename opens with the name selected: typing replaces it, as in
        // the address field.
        function test_5b_renameTypingReplacesTheName() {
            press("renameButton")
            var input = findChild(scenes, "nameInput")
            compare(input.text, "Act 1")
            compare(input.selectedText, "Act 1")
            verify(input.activeFocus)
            for (var c of "Coda")
                keyClick(c)
            compare(input.text, "Coda")
            keyClick(Qt.Key_Return)
            hub.tickA()
            compare(nameOf(0), "Coda")
        }

        // Crossfade steps of half a second on the lit row.
        function test_6_crossfade() {
            press("fadeUp")
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 31 00 40 F4 01"])
            compare(findChild(row(0), "fade").text, "0.5 s")
            compare(findChild(scenes, "fadeValue").text, "Crossfade 0.5 s")
        }

        // Held, "Fade +" steps again and again: 2 s on the button's clock
        // take the fade more than ten half seconds on, the release none, and
        // with a send tick at every look the console hears each of them.
        function test_6b_heldFadeRepeats() {
            const up = findChild(scenes, "fadeUp")
            compare(scenes.selectedItem.crossFade, 500)
            let now = 1000
            up.clock = () => { hub.tickA(); return now }
            mousePress(up)
            now += 2000
            tryVerify(() => scenes.selectedItem.crossFade > 5500, 3000, String(scenes.selectedItem.crossFade))
            mouseRelease(up)
            const held = scenes.selectedItem.crossFade
            up.clock = null
            hub.tickA()
            compare(scenes.selectedItem.crossFade, held)
            const sent = hub.frames()
            compare(sent.length, (held - 500) / 500)
            compare(sent[0], "F7 02 02 31 00 40 E8 03")  // 1.0 s
            compare(sent[1], "F7 02 02 31 00 40 DC 05")  // 1.5 s
            compare(sent[9], "F7 02 02 31 00 40 7C 15")  // 5.5 s
            sceneManager.setCrossFade(0, 500)
            hub.tickA()
        }

        // The user's range: only its scenes are listed.
        function test_7_rangeListsTheUsersScenes() {
            sceneManager.SceneRangeChangedSlot(10, 19)
            compare(findChild(scenes, "sceneList").count, 10)
            compare(findChild(row(0), "name").text, "(empty)")
            sceneManager.SceneRangeChangedSlot(0, 299)
            compare(findChild(scenes, "sceneList").count, 300)
        }

        // Offline there is no cue list switch; online it shows the cue list.
        function test_8_cueListOnlyOnline() {
            verify(!findChild(scenes, "cueListButton").visible)
            bench.fill(30)
            scenes.online = true
            waitForRendering(scenes)
            press("cueListButton")
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 26 01 00 00 00"])
            verify(scenes.cueView)
            compare(findChild(scenes, "sceneList").count, 15)
            compare(findChild(row(1), "name").text, "Welcome")
            verify(findChild(scenes, "removeCueButton").visible)
            waitForRendering(scenes)
            press("cueListButton")
            scenes.online = false
            verify(!scenes.cueView)
        }

        // A stored row's Recall recalls that scene at once, leaving the
        // next scene; offline the responder makes it "Current".
        function test_8b_rowRecallsDirectly() {
            bench.fill(6)
            mouseClick(row(0))
            hub.tickA()
            hub.clearFrames()
            mouseClick(findChild(row(3), "recallRowButton"))
            hub.tickA()
            compare(hub.frames()[0], "F7 02 02 10 03 20 00 00")
            compare(scenes.selectedRow, 0)
            tryCompare(findChild(scenes, "currentScene"), "text", "Speech")
        }

        // The lit cue's number: set alone, or numbered from there on by a
        // step; a text that is no cue number is refused.
        function test_8c_cueNumbers_data() {
            return [
                { tag: "set", number: "3.25", step: "1.00", button: "cueNumberSet",
                  frame: "7F 08 0F 00 00 00 02 02 2F 01 00 01 00 05 02 03 00 00 00 00 00" },
                { tag: "from here", number: "2.5", step: "0.50", button: "cueNumberFollowing",
                  frame: "7F 08 0F 00 00 00 02 02 2F 01 00 0E 00 00 05 02 00 00 05 00 00" },
                { tag: "no number", number: "2.5.1", step: "1.00", button: "", frame: "" },
                { tag: "no step", number: "4", step: "0", button: "cueNumberFollowing", frame: "" }
            ]
        }
        function test_8c_cueNumbers(data) {
            bench.fill(30)
            scenes.online = true
            sceneManager.CueListActiveSlot(1)
            waitForRendering(scenes)
            mouseClick(row(1))
            hub.tickA()
            hub.clearFrames()
            press("cueNumberButton")
            var panel = findChild(scenes, "cueNumberPanel")
            verify(panel.visible)
            compare(sceneManager.cueEditorCueIndex, 1)
            compare(sceneManager.cueEditorSceneIndex, 2)
            var number = findChild(panel, "cueNumberInput")
            compare(number.text, "2.50")
            verify(number.activeFocus)
            number.text = data.number
            findChild(panel, "cueStepInput").text = data.step
            if (data.frame === "") {
                verify(!findChild(panel, "cueNumberSet").enabled || !findChild(panel, "cueNumberFollowing").enabled)
                if (data.button === "")
                    verify(!findChild(panel, "cueNumberSet").enabled)
                else
                    verify(!findChild(panel, data.button).enabled)
                mouseClick(findChild(panel, "cueNumberCancel"))
                hub.tickA()
                compare(hub.frames(), [])
            } else {
                mouseClick(findChild(panel, data.button))
                hub.tickA()
                compare(hub.frames(), [data.frame])
            }
            verify(!panel.visible)
            sceneManager.CueListActiveSlot(0)
            scenes.online = false
        }

        // Delete asks, then goes to the console; offline the row empties.
        function test_9_delete() {
            // The question names the scene by its number too: a scene named
            // "Show" does not read as the show.
            bench.renameSlot(0, "Show")
            sceneManager.RefreshSceneMenuModelFromSceneArray()
            mouseClick(row(0))
            press("deleteButton")
            compare(findChild(findChild(scenes, "confirm"), "question").text, "Delete scene 1 \"Show\"?")
            mouseClick(findChild(findChild(scenes, "confirm"), "yes"))
            hub.tickA()
            compare(hub.frames()[hub.frames().length - 1], "F7 02 02 17 00 20 00 00")
            compare(nameOf(0), "(empty)")
        }

        // The questions and the name panel hold the scene they showed:
        // while one is open the console stores another scene into the
        // slot, renames it or deletes it (its notice arrives); the answer
        // then sends nothing and the page says what became of the slot.
        // Online and offline; scene 2 "Gig".
        function test_9b_answerActsOnTheSceneShown_data() {
            const rows = []
            for (const online of [true, false])
                for (const q of [{ ask: "delete", nothing: "nothing was deleted" },
                                 { ask: "overwrite", nothing: "nothing was overwritten" },
                                 { ask: "rename", nothing: "nothing was renamed" }])
                    for (const c of [{ change: "store", name: "Encore", now: "\"Encore\"" },
                                     { change: "rename", name: "Matinee", now: "\"Matinee\"" },
                                     { change: "clear", name: "", now: "empty" }])
                        rows.push({ tag: (online ? "online, " : "offline, ") + q.ask + ", " + c.change,
                                    online: online, ask: q.ask, change: c.change, name: c.name,
                                    line: "Scene 2 is now " + c.now + ", no longer \"Gig\": " + q.nothing + "." })
            return rows
        }
        function test_9b_answerActsOnTheSceneShown(data) {
            hub.startDispatch()
            bench.goOnline(data.online)
            scenes.online = data.online
            bench.storeSlot(1, "Gig")
            mouseClick(row(1))
            compare(nameOf(1), "Gig")
            var confirm = findChild(scenes, "confirm")
            if (data.ask === "delete") {
                press("deleteButton")
                compare(findChild(confirm, "question").text, "Delete scene 2 \"Gig\"?")
            } else if (data.ask === "overwrite") {
                press("storeButton")
                compare(findChild(confirm, "question").text, "Overwrite scene 2 \"Gig\" with the current mix?")
            } else {
                press("renameButton")
                findChild(scenes, "nameInput").text = "Coda"
            }
            hub.tickA()
            hub.clearFrames()
            verify(bench.console(data.change, 1, data.name))
            tryCompare(findChild(row(1), "name"), "text", data.change === "clear" ? "(empty)" : data.name)
            if (data.ask === "rename")
                mouseClick(findChild(scenes, "renameOk"))
            else
                mouseClick(findChild(confirm, "yes"))
            hub.tickA()
            compare(hub.frames(), [])
            var status = findChild(scenes, "sceneStatus")
            compare(status.text, data.line)
            verify(status.visible)
            compare(nameOf(1), data.change === "clear" ? "(empty)" : data.name)
            // The line fits beside the list, online with its most buttons
            // (the cue list's).
            if (data.online && data.ask === "overwrite" && data.change === "store") {
                compare(layoutCheck.atSizes(world), "")
                sceneManager.CueListActiveSlot(1)
                verify(scenes.cueView)
                verify(status.visible)
                compare(layoutCheck.atSizes(world), "")
                sceneManager.CueListActiveSlot(0)
            }
            // The next question starts without the old line.
            if (data.change !== "clear") {
                press("deleteButton")
                verify(!status.visible)
                mouseClick(findChild(confirm, "no"))
            }
            scenes.online = false
            bench.goOnline(false)
        }

        // A row names a stored scene, an unnamed one and an empty slot
        // apart, and "Next" names the row a tap lit the same way (its
        // number before the two without a name); the tap goes to the
        // console.  The console stores the scene (its notice arrives).
        function test_9c_rowAndNextNames_data() {
            return [
                { tag: "named", name: "Gig", row: "Gig", next: "Gig" },
                { tag: "unnamed", name: "", row: "(unnamed)", next: "003 (unnamed)" },
                { tag: "empty", clear: true, row: "(empty)", next: "003 (empty)" }
            ]
        }
        function test_9c_rowAndNextNames(data) {
            hub.startDispatch()
            bench.goOnline(false)
            verify(hub.post("02 02 1B 00 00 00 00"))
            tryCompare(scenes, "selectedRow", 0)
            verify(bench.console(data.clear ? "clear" : "store", 2, data.clear ? "" : data.name))
            tryCompare(findChild(row(2), "name"), "text", data.row)
            hub.clearFrames()
            mouseClick(row(2))
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 1B 02 00 00 00"])
            compare(scenes.selectedRow, 2)
            compare(findChild(scenes, "nextScene").text, data.next)
            compare(sceneManager.nextScene, data.clear ? "" : data.name)
        }

        // Offline, "Next" follows the next scene as it changes: renamed or
        // deleted from the page, another row tapped; after the console (at
        // an offline start, the responder) named the next scene.
        function test_9d_nextFollowsTheNextScene_data() {
            return [
                { tag: "renamed", act: "rename", next: "Coda",
                  frame: "7F 08 18 00 00 00 02 02 18 01 40 00 00 43 6F 64 61 00 00 00 00 00 00 00 00 00 00 00 00 00" },
                { tag: "deleted", act: "delete", next: "002 (empty)", frame: "F7 02 02 17 01 20 00 00" },
                { tag: "another row tapped", act: "tap", next: "Hall", frame: "F7 02 02 1B 02 00 00 00" }
            ]
        }
        function test_9d_nextFollowsTheNextScene(data) {
            hub.startDispatch()
            bench.goOnline(false)
            bench.storeSlot(1, "Gig")
            bench.storeSlot(2, "Hall")
            verify(hub.post("02 02 1B 01 00 00 00"))
            tryCompare(sceneManager, "nextScene", "Gig")
            compare(scenes.selectedRow, 1)
            const next = findChild(scenes, "nextScene")
            compare(next.text, "Gig")
            hub.clearFrames()
            if (data.act === "rename") {
                press("renameButton")
                findChild(scenes, "nameInput").text = "Coda"
                mouseClick(findChild(scenes, "renameOk"))
            } else if (data.act === "delete") {
                press("deleteButton")
                mouseClick(findChild(findChild(scenes, "confirm"), "yes"))
            } else {
                mouseClick(row(2))
            }
            hub.tickA()
            compare(hub.frames(), [data.frame])
            tryCompare(next, "text", data.next)
            compare(sceneManager.nextScene, data.act === "delete" ? "" : data.next)
        }

        // The line of an answer that sent nothing goes with the page's
        // next act or question, online and offline.
        function test_9e_lineGoesWithTheNextActOrQuestion_data() {
            const rows = []
            for (const act of ["recallButton", "recallRowButton", "fadeUp", "fadeDown", "autoIncrementButton",
                               "tap", "storeButton", "deleteButton", "renameButton"])
                rows.push({ tag: "offline, " + act, online: false, act: act })
            for (const act of ["cueListButton", "insertCueButton", "recallButton"])
                rows.push({ tag: "online, " + act, online: true, act: act })
            return rows
        }
        function test_9e_lineGoesWithTheNextActOrQuestion(data) {
            hub.startDispatch()
            bench.goOnline(data.online)
            scenes.online = data.online
            bench.storeSlot(1, "Gig")
            bench.storeSlot(2, "Hall")
            mouseClick(row(1))
            sceneManager.setCrossFade(1, 1000)
            press("renameButton")
            findChild(scenes, "nameInput").text = "Coda"
            verify(bench.console("rename", 1, "Matinee"))
            tryCompare(findChild(row(1), "name"), "text", "Matinee")
            mouseClick(findChild(scenes, "renameOk"))
            const status = findChild(scenes, "sceneStatus")
            compare(status.text, "Scene 2 is now \"Matinee\", no longer \"Gig\": nothing was renamed.")
            verify(status.visible)
            if (data.act === "tap")
                mouseClick(row(2))
            else if (data.act === "recallRowButton")
                mouseClick(findChild(row(1), data.act))
            else
                press(data.act)
            compare(status.text, "")
            verify(!status.visible)
            findChild(scenes, "renamePanel").visible = false
            findChild(scenes, "confirm").visible = false
            hub.tickA()
            sceneManager.CueListActiveSlot(0)
            sceneManager.autoIncrement = false
            hub.tickA()
            scenes.online = false
            bench.goOnline(false)
        }
    }
}
