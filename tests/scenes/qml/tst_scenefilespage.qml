import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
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
            for (var ask of [["overwriteWorking", "Overwrite the file \"Bows\" with \"001 Bows\"?"],
                             ["overwriteLocal", "Overwrite the local scene \"001 Bows\" with \"Bows\"?"],
                             ["deleteFile", "Delete the file \"Bows\" from the working folder?"]]) {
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
        // again, the list is back when the page shows.
        function test_6_readOnlyScenesThenWritableAgain() {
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
            mouseClick(findChild(utility, "utilityTab_AMM"))
            mouseClick(findChild(utility, "utilityTab_Scenes"))
            verify(!note.visible)
            verify(files.visible)
            compare(files.count, 5)
        }
    }
}
