import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

Item {
    width: 1280
    height: 676

    ScenesPage {
        id: scenes
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        filterManager: filters
        channelManager: channels
    }

    TestCase {
        name: "FilterPages"
        when: windowShown

        function press(parent, name) {
            var item = findChild(parent, name)
            verify(item, name)
            verify(item.visible && item.enabled, name)
            mouseClick(item)
        }

        function init() { hub.clearFrames() }

        // Scene 5 stored offline, its pop-up opened from its row: covered
        // until the console's copy arrives, a toggle stays local, closing
        // sends the whole filter once and the row takes the filter mark.
        function test_1_popupCommitsOnClose() {
            // The store and the name the manager gives it afterwards.
            sceneManager.storeScene(5, "", true)
            for (var i = 0; i < 3; ++i) {
                hub.tickA()
                wait(0)
            }
            hub.clearFrames()
            var row = findChild(scenes, "sceneRow_5")
            verify(!findChild(row, "filterMark").visible)
            press(row, "filterButton")
            var popup = findChild(scenes, "recallFilterPopup")
            verify(popup.visible)
            verify(findChild(popup, "filterSyncing").visible)
            hub.tickA()
            compare(hub.frames(), ["F7 02 02 22 05 00 00 00"])
            hub.clearFrames()
            tryVerify(function () { return findChild(popup, "filterGrid").visible })
            press(popup, "ipMutesDriver")
            verify(findChild(popup, "ipMutesDriver").highlighted)
            hub.tickA()
            compare(hub.frames(), [])
            press(popup, "filterClose")
            verify(!popup.visible)
            hub.tickA()
            compare(hub.frames(), ["7F 08 1F 00 00 00 03 03 0E 05 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 "
                                   + "00 00 00 00 00 00 00 00 00 00 00"])
            tryVerify(function () { return findChild(row, "filterMark").visible })
        }

        // The console's update of the open scene's filter moves the toggle.
        function test_2_consoleUpdateMovesThePopup() {
            press(findChild(scenes, "sceneRow_5"), "filterButton")
            var popup = findChild(scenes, "recallFilterPopup")
            hub.tickA()
            tryVerify(function () { return findChild(popup, "filterGrid").visible })
            verify(findChild(popup, "ipMutesDriver").highlighted)
            hub.clearFrames()
            // Item 0 only (w0 bit 0).
            hub.deliver("03 03 0E 05 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                        + "00 00 00 00 00 00 00 00")
            tryVerify(function () { return findChild(popup, "ipPatchDriver").highlighted })
            verify(!findChild(popup, "ipMutesDriver").highlighted)
            press(popup, "filterClose")
            hub.tickA()
            compare(hub.frames(), [])
        }

        // Global items leave at once; the console's item moves its toggle.
        function test_3_globalFilterBothWays() {
            press(scenes, "globalFilterButton")
            var page = findChild(scenes, "globalFilterPage")
            verify(page.visible)
            // "All" is the last row: scrolled into view.
            var grid = findChild(page, "globalFilterGrid")
            grid.contentY = grid.contentHeight - grid.height
            press(page, "allDriver")
            hub.tickA()
            compare(hub.frames(), ["F7 03 03 0D 00 00 4F 01"])
            // "All" switched on lights every item at once.
            for (const name of ["ipPatchDriver", "ipPanDriver", "mtxSendsDriver", "mixStereoDriver"])
                tryVerify(function () { return findChild(page, name).highlighted }, 1000, name)
            hub.clearFrames()
            hub.deliver("03 03 0D 00 00 4F 00")
            tryVerify(function () { return !findChild(page, "allDriver").highlighted })
            verify(!findChild(page, "ipPanDriver").highlighted)
            // One item from the console lights it and "All".
            hub.deliver("03 03 0D 00 00 09 01")
            tryVerify(function () { return findChild(page, "ipMutesDriver").highlighted })
            verify(findChild(page, "allDriver").highlighted)
            verify(!findChild(page, "ipPanDriver").highlighted)
            press(page, "globalFilterClose")
            verify(!page.visible)
        }

        // A safe toggled is sent; the console's safe message, through the
        // real dispatch thread, moves it.
        function countNamed(item, name) {
            var n = item.objectName === name ? 1 : 0
            for (var i = 0; i < item.children.length; ++i)
                n += countNamed(item.children[i], name)
            return n
        }
        function test_4_safesBothWays() {
            press(scenes, "safesButton")
            var page = findChild(scenes, "safesPage")
            verify(page.visible)
            // The FX sends (strips 107-114) are listed; a matrix, Main LR
            // and an aux once each.
            verify(channels.fxSends.count > 0)
            for (const send of [channels.fxSends.get(0), channels.fxSends.get(channels.fxSends.count - 1)])
                compare(countNamed(page, "safe_" + send.channelIndex), 1, send.displayName)
            for (const ch of [channels.configuredMatrixChannels.get(0), channels.mainLRChannels.get(0),
                              channels.configuredAuxChannels.get(0)])
                compare(countNamed(page, "safe_" + ch.channelIndex), 1, ch.displayName)
            var toggle = findChild(page, "safe_5")
            verify(toggle)
            verify(!toggle.highlighted)
            mouseClick(toggle)
            hub.tickA()
            compare(hub.frames(), ["F7 03 03 0C 05 00 01 00"])
            hub.startDispatch()
            verify(hub.post("03 03 0C 05 00 00 00"))
            tryVerify(function () { return !toggle.highlighted })
            press(page, "safesClose")
        }

        // Both filters say what a lit item means, with the scene's name
        // in a scene's own.
        function test_4b_legendsSayWhatLitMeans() {
            var row = findChild(scenes, "sceneRow_5")
            press(row, "filterButton")
            var popup = findChild(scenes, "recallFilterPopup")
            hub.tickA()
            tryVerify(function () { return findChild(popup, "filterGrid").visible })
            compare(findChild(popup, "filterLegend").text,
                    "A lit item stays as it is when " + scenes.sceneLabel(row.qtObject)
                    + " is recalled; an item not lit is recalled with the scene.")
            press(popup, "filterClose")
            hub.tickA()
            press(scenes, "globalFilterButton")
            var page = findChild(scenes, "globalFilterPage")
            compare(findChild(page, "filterLegend").text,
                    "A lit item stays as it is at every scene recall; an item not lit is recalled with the scene.")
            compare(layoutCheck.atSizes(scenes.parent), "")
            press(page, "globalFilterClose")
        }

        function test_5_layout() {
            press(scenes, "globalFilterButton")
            compare(layoutCheck.atSizes(scenes.parent), "")
            press(findChild(scenes, "globalFilterPage"), "globalFilterClose")
        }
    }
}
