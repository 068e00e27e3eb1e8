import QtQuick
import QtTest
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    SoftKeysPage {
        id: page
        anchors.fill: parent
        manager: softKeys
        channels: channelManager
    }

    TestCase {
        name: "SoftKeysPage"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize() {
            compare(layoutCheck.atSizes(world), "")
        }

        // At 1024 x 768 every row of the three pickers reads whole: long
        // names wrap rather than being cut.
        function test_pickerTextsWholeAt1024() {
            world.width = 1024
            world.height = 768
            mouseClick(child("key1"))
            for (const name of ["typePicker", "subtypePicker", "valuePicker"]) {
                const picker = findChild(page, name)
                if (!picker || !picker.visible)
                    continue
                const list = picker.children[0]
                for (var row = 0; row < picker.count; ++row) {
                    list.positionViewAtIndex(row, ListView.Contain)
                    const delegate = picker.rowAt(row)
                    verify(delegate !== null, name + " row " + row)
                    verify(!delegate.truncated, name + " row " + row + ": " + delegate.text)
                }
            }
            world.width = 1280
            world.height = 800
        }

        // A type without subtypes (Mute Group) at 1024 x 768: no column
        // stands empty beside the pickers (the subtype reads "None" on the
        // heading's line), the type names read in at most two lines and the
        // value names in one, so that all eight show, never broken inside a
        // word.
        function test_typeWithoutSubtypesGivesThePickersTheRoom() {
            // As high as Setup's soft keys page in a 1024 x 749 window.
            world.width = 1024
            world.height = 554
            mouseClick(child("key3"))
            const types = softKeys.softKeyTypeModel.items
            var muteGroup = -1
            for (var i = 0; i < types.count; ++i)
                if (types.get(i).buttonText === "Mute Group")
                    muteGroup = i
            verify(muteGroup >= 0, "Mute Group")
            pick("typePicker", muteGroup)
            tryCompare(softKeys.softKeyValueModel.items, "count", 8)
            verify(!findChild(page, "subtypeColumn").visible, "the subtype column stands empty")
            compare(child("noMenus").text, "Subtype: None")
            for (const name of ["typePicker", "valuePicker"]) {
                const picker = child(name)
                const list = picker.children[0]
                for (var row = 0; row < picker.count; ++row) {
                    list.positionViewAtIndex(row, ListView.Contain)
                    const delegate = picker.rowAt(row)
                    verify(delegate !== null, name + " row " + row)
                    const label = delegate.children[1].children[0]  // the row's name
                    compare(label.text, delegate.text)
                    verify(label.lineCount <= (name === "valuePicker" ? 1 : 2), name + " row " + row + ": "
                           + label.text + " in " + label.lineCount + " lines")
                    for (const word of label.text.split(" "))
                        verify(label.width >= wordWidth.advanceWidth(word, label.font),
                               name + " row " + row + ": " + word + " broken")
                }
            }
            softKeys.resetCache()
            world.width = 1280
            world.height = 800
        }
        TextMetrics {
            id: wordMetrics
        }
        QtObject {
            id: wordWidth
            function advanceWidth(word, font) {
                wordMetrics.font = font
                wordMetrics.text = word
                return wordMetrics.advanceWidth
            }
        }

        function child(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        // Taps row `row` of a picker (scrolled into view first).
        function pick(pickerName, row) {
            const picker = child(pickerName)
            const list = picker.children[0]
            list.positionViewAtIndex(row, ListView.Beginning)
            waitForRendering(picker)
            const delegate = picker.rowAt(row)
            verify(delegate !== null, pickerName + " row " + row)
            mouseClick(delegate)
        }
        function legend(key) { return child("legend" + key).text }

        function init() {
            softKeys.resetCache()
            hub.clearFrames()
            page.selectKey(0)
        }

        function test_legendsOfTheStoredKeys() {
            compare(channelManager.configuredSoftKeyChannels.count, 16)
            compare(legend(0), "Recall Scene\nIntro")
            compare(legend(1), "DCA Mute\nDCA2")
            compare(legend(2), "Unassigned")
            compare(child("typePicker").currentIndex, 16)
            compare(softKeys.softKeyValueModel.itemAtCurrentIndex.buttonText, "Intro")
        }

        function test_editThenCancel() {
            mouseClick(child("key7"))
            compare(page.key, 7)
            pick("typePicker", 7)  // DCA Mute
            compare(softKeys.cacheModified, true)
            compare(channelManager.configuredSoftKeyChannels.get(7).isModified, true)
            verify(child("applyKeys").enabled)
            verify(child("cancelKeys").enabled)
            pick("valuePicker", 2)  // DCA 3
            mouseClick(child("cancelKeys"))
            compare(softKeys.cacheModified, false)
            compare(channelManager.configuredSoftKeyChannels.get(7).isModified, false)
            verify(!child("applyKeys").enabled)
            // The page shows the key's stored assignment again.
            compare(child("typePicker").currentIndex, 0)
            compare(softKeys.softKeyValueModel, null)
            hub.tickA()
            compare(hub.frames(), [])
        }

        function test_editThenApplyOnTheWire() {
            mouseClick(child("key3"))
            pick("typePicker", 26)  // Tap Tempo
            compare(child("subtypePicker").currentIndex, 2)  // Left & Right
            pick("subtypePicker", 0)  // Left
            pick("valuePicker", 1)  // FX 2
            mouseClick(child("key4"))
            pick("typePicker", 16)  // Recall Scene
            pick("valuePicker", 1)  // scene 260
            mouseClick(child("applyKeys"))
            compare(softKeys.cacheModified, false)
            // Marked until the console's answer is back.
            compare(channelManager.configuredSoftKeyChannels.get(3).isModified, true)
            hub.tickA()
            compare(hub.frames(), ["F7 20 20 0C 03 04 01 01", "F7 20 20 0C 04 05 04 01"])
            tryCompare(channelManager.configuredSoftKeyChannels.get(3), "isModified", false)
            compare(legend(3), "Tap Tempo\nLeft\nFX 2")
            compare(legend(4), "Recall Scene\nFinale")
            // The page stays on key 4, showing what is now stored.
            compare(page.key, 4)
            compare(softKeys.softKeyValueModel.itemAtCurrentIndex.buttonText, "Finale")
        }

        function test_consoleChangeReachesTheLegend() {
            mouseClick(child("key5"))
            pick("typePicker", 3)  // Channel Mute
            compare(softKeys.cacheModified, true)
            hub.deliver("20 20 0C 05 12 00 00")  // key 6: Talk
            tryCompare(softKeys, "cacheModified", false)
            compare(legend(5), "Talk")
            compare(child("typePicker").currentIndex, 25)
        }

        function test_pressButtonOnTheWire() {
            mousePress(child("press2"))
            mouseRelease(child("press2"))
            hub.tickA()
            compare(hub.frameCount(), 2)
        }
    }
}
