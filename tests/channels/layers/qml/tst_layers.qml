import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    LayersPage {
        id: page
        anchors.fill: parent
        manager: layers
    }

    TestCase {
        name: "LayersPage"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize() {
            compare(layoutCheck.atSizes(world), "")
        }

        function child(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        function rowNames() {
            const list = page.targetList
            var out = []
            for (var i = 0; i < list.count; ++i)
                out.push(list.get(i).channelIndex)
            return out
        }

        function init() {
            page.manager = layers
            page.select(false, 1)
            page.sourceBank = 0
            hub.clearFrames()
        }

        function test_tapInsertsIntoTheLayerOnTheWire() {
            mouseClick(child("layer1"))
            compare(page.targetList.count, 4)
            mouseClick(child("row1"))
            compare(page.insertRow, 1)
            waitForRendering(page)
            mouseClick(child("source9"))
            compare(rowNames(), [0, 9, 1, 2, 3])
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["F7 09 09 21 01 01 01 09", "F7 09 09 21 02 01 01 01",
                                   "F7 09 09 21 03 01 01 02", "F7 09 09 21 04 01 01 03"])
            // The next tap goes after it.
            compare(page.insertRow, 2)
        }

        function test_moveRemoveAndClearOnTheWire() {
            layers.clearLayer(3, false)
            page.select(false, 3)
            layers.insertChannelIntoLayer(3, 0, layers.offlineChannelBankTypeList.get(0).channelList.get(4), false)
            layers.insertChannelIntoLayer(3, 1, layers.offlineChannelBankTypeList.get(0).channelList.get(5), false)
            hub.tickA()
            hub.clearFrames()
            waitForRendering(page)
            mouseClick(findChild(child("row0"), "down"))
            compare(rowNames(), [5, 4])
            hub.tickA()
            compare(hub.frames(), ["F7 09 09 21 00 03 01 05", "F7 09 09 21 01 03 01 04"])
            hub.clearFrames()
            waitForRendering(page)
            mouseClick(findChild(child("row1"), "remove"))
            compare(rowNames(), [5])
            hub.tickA()
            compare(hub.frames(), ["F7 09 09 21 01 03 00 04"])
            hub.clearFrames()
            mouseClick(child("clear"))
            compare(page.targetList.count, 0)
            hub.tickA()
            compare(hub.frames(), ["F7 09 09 21 00 03 00 05"])
        }

        function test_fullLayerRefusesTheTap() {
            layers.clearLayer(4, false)
            page.select(false, 4)
            const inputs = layers.offlineChannelBankTypeList.get(0).channelList
            for (var i = 0; i < 32; ++i)
                layers.insertChannelIntoLayer(4, i, inputs.get(i), false)
            verify(layers.layerIsFull(4, false))
            hub.tickA()
            hub.clearFrames()
            waitForRendering(page)
            mouseClick(child("source5"))
            compare(page.targetList.count, 32)
            compare(page.notice, "This layer is full")
            hub.tickA()
            compare(hub.frameCount(), 0)
            layers.clearLayer(4, false)
        }

        function test_customStripSurvivesANewSettingsObject() {
            mouseClick(child("custom2"))
            verify(page.custom)
            child("bank3").clicked()  // DCAs
            waitForRendering(page)
            mouseClick(child("source2"))
            mouseClick(child("source0"))
            compare(rowNames(), [2, 0])
            const name = child("nameInput")
            name.text = "Drums"
            mouseClick(child("rename"))
            compare(layers.customStripTypeList.get(2).buttonText, "Drums")
            compare(hub.frameCount(), 0)
            const fresh = bench.restart()
            page.manager = fresh
            page.select(true, 2)
            compare(page.targetStrip.buttonText, "Drums")
            compare(rowNames(), [2, 0])
            compare(page.targetList.get(0).uiChannelType, 7)
        }

        function test_copyLayerAndBankIntoCustom() {
            page.select(false, 1)
            waitForRendering(page)
            mouseClick(child("copyTo4"))
            compare(layers.customStripTypeList.get(4).channelList.count, layers.layerStripTypeList.get(1).channelList.count)
            page.select(true, 5)
            child("bank2").clicked()  // FX
            waitForRendering(page)
            mouseClick(child("bankHere"))
            compare(layers.customStripTypeList.get(5).buttonText, "FX")
            verify(!page.editable)
            compare(child("targetRows").count, 0)
        }
    }
}
