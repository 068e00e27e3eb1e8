import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"
import "../../../qml/processing"

// The Gate and Compressor tabs of the Processing page both ways: the
// threshold handle of the transfer curve and the model buttons send at tick
// A; the console's ratio moves the curve and the ratio text, its gate
// threshold the knob.
Item {
    id: world
    width: 1280
    height: 800

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
        menu: pageMenu
    }

    CompGraph {
        id: graph920
        width: 920
        height: 368
        visible: false
        holder: manager.selected.channelDrivers ? manager.selected.channelDrivers.compDriverHolder : null
    }

    TestCase {
        name: "DynamicsTabs"
        when: windowShown

        function openTab(typeId) {
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(typeId)
        }
        function comp() { return manager.selected.channelDrivers.compDriverHolder }

        function init() {
            manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
            pageMenu.barPosition = "bottom"
            hub.deliver("13 13 0D 00 00 00 00")
            hub.deliver("13 13 0E 00 00 00 6C")
            hub.deliver("13 13 0F 00 00 10 00")
            hub.tickA()
            hub.clearFrames()
        }

        function test_thresholdDragAt920() {
            compare(graph920.backEnd.widthInPixels, 920)
            graph920.dragThreshold(460)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0E 00 00 00 66"])
            compare(comp().thresholdDriver.value, 0x6600)
        }

        function test_thresholdHandleDragOnTheTab() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            verify(tab.visible)
            const graph = findChild(tab, "compGraph")
            const handle = findChild(graph, "thresholdHandle")
            tryVerify(() => graph.backEnd.thresholdDragPoint.x > 0)
            // In the graph's coordinates: the handle follows the drag.
            const cx = Math.round(handle.x + handle.width / 2), cy = Math.round(handle.y + handle.height / 2)
            mousePress(graph, cx, cy)
            mouseMove(graph, cx - 50, cy)
            mouseRelease(graph, cx - 50, cy)
            compare(graph.selectedHandle, 0)
            hub.tickA()
            const frames = hub.frames()
            compare(frames.length, 1, frames)
            verify(frames[0].startsWith("F7 13 13 0E 00 00"), frames)
            // 50 pixels to the left: about 50 * 92 / width dB lower than -20 dB.
            const db = (comp().thresholdDriver.value - 0x8000) / 256
            fuzzyCompare(db, -20 - 50 * 92 / graph.width, 0.2)
        }

        function test_consoleRatioMovesTheCurveAndTheText() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            const graph = findChild(tab, "compGraph")
            const text = findChild(tab, "compRatioText")
            compare(text.text, "Ratio 2 : 1")
            tryVerify(() => graph.backEnd.ratioDragPoint.y > 0)
            const before = graph.backEnd.ratioDragPoint.y
            hub.deliver("13 13 0F 00 00 28 00")
            compare(text.text, "Ratio Infinity")
            compare(graph.backEnd.ratioIndex, 40)
            verify(graph.backEnd.ratioDragPoint.y > before + 10)
        }

        function test_modelChangeSwapsTheControls() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            verify(findChild(tab, "comp_thresholdDriver") !== null)
            mouseClick(findChild(tab, "compModel_5"))
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0D 00 00 05 00"])
            tryVerify(() => findChild(tab, "comp_duckerThresholdDriver") !== null)
            verify(findChild(tab, "comp_thresholdDriver") === null)
            verify(!findChild(tab, "compGraph").visible)
            hub.deliver("13 13 0D 00 00 02 00")
            tryVerify(() => findChild(tab, "comp_optoBurnDriver") !== null)
            verify(!findChild(tab, "compGraph").visible)
            hub.deliver("13 13 0D 00 00 01 00")
            tryVerify(() => findChild(tab, "comp_thresholdDriver") !== null)
            verify(findChild(tab, "compGraph").visible)
        }

        function test_gateBothWays() {
            openTab(ProcessingType.GATE)
            const tab = findChild(processing, "gateTab")
            verify(tab.visible)
            const knob = findChild(tab, "gateThreshold")
            hub.deliver("0F 0F 0E 00 00 00 6C")
            compare(knob.valueText, "-20.0 dB")
            const sc = manager.selected.channelDrivers.gateDriverHolder.gateSideChainDriverPackage
            const picker = findChild(tab, "scSourcePicker")
            verify(picker !== null)
            sc.setRoutingIndex(sc.scRoutingModel.indexForValue(73))
            hub.tickA()
            compare(hub.frames(), ["F7 0F 0F 13 00 00 49 00"])
            hub.clearFrames()
            mouseClick(findChild(tab, "scFilterLPF"))
            hub.tickA()
            compare(hub.frames(), ["F7 0F 0F 15 00 00 0A 00"])
        }
    }
}
