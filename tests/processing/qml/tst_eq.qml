import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

// The EQ tabs of the Processing page both ways: a drag of a band's handle
// sends its frequency and gain at tick A, the console's values move the
// handles and the slope picker.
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

    TestCase {
        name: "EqTabs"
        when: windowShown

        function openTab(typeId) {
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(typeId)
        }
        function framesOf(prefix) {
            return hub.frames().filter(f => f.startsWith(prefix))
        }

        function init() {
            manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
            pageMenu.barPosition = "bottom"
            hub.tickA()
            hub.clearFrames()
        }

        function test_dragOfTheLMHandleSendsFrequencyAndGain() {
            openTab(ProcessingType.PEQ)
            const tab = findChild(processing, "peqTab")
            verify(tab.visible)
            const handle = findChild(tab, "bandHandle_1")
            verify(handle !== null)
            tryVerify(() => handle.band.graphDragPoint.x > 0)
            const cx = handle.width / 2, cy = handle.height / 2
            mousePress(handle, cx, cy)
            mouseMove(handle, cx + 60, cy - 40)
            mouseRelease(handle, cx + 60, cy - 40)
            verify(handle.band.bandSelected)
            hub.tickA()
            const frames = hub.frames()
            compare(framesOf("F7 11 11 11 00 00").length, 1, frames)
            compare(framesOf("F7 11 11 10 00 00").length, 1, frames)
            compare(frames.length, 2, frames)
            // The band moved up: its gain is above 0 dB.
            const gain = manager.selected.channelDrivers.peqDriverHolder.gainDrivers.get(1).value
            verify(gain > 0x8000, gain)
        }

        // The band whose handle is taken on the graph shows its controls;
        // each band button wears its handle's colour.
        function test_handleChoosesItsBand() {
            openTab(ProcessingType.PEQ)
            const tab = findChild(processing, "peqTab")
            tab.chosenBand = 0
            const handle = findChild(tab, "bandHandle_2")
            tryVerify(() => handle.band.graphDragPoint.x > 0)
            mouseClick(handle, handle.width / 2, handle.height / 2)
            compare(tab.chosenBand, 2)
            const hpf = findChild(tab, "bandHandle_4")
            if (hpf.visible) {
                mouseClick(hpf, hpf.width / 2, hpf.height / 2)
                compare(tab.chosenBand, 4)
            }
            const colours = []
            for (let i = 0; i < 5; ++i)
                colours.push(String(findChild(tab, "chooseBand_" + i).border.color))
            compare(colours, ["#ff5a4f", "#3fd97a", "#3fa7ff", "#c77dff", "#d0d4dc"])
        }

        // "+" widens (a lower width index), "-" narrows; the width reads in
        // octaves; at an end of the width, its button is greyed.
        function test_widthStepperDirectionAndUnit() {
            openTab(ProcessingType.PEQ)
            const tab = findChild(processing, "peqTab")
            tab.chosenBand = 1
            const width = tab.holder.getSliderWidthDriver(1)
            width.value = 10
            const panel = tab.compact ? findChild(tab, "chosenBand") : findChild(tab, "peqBand_1")
            const stepper = findChild(panel, "widthStepper")
            compare(findChild(stepper, "widthText").text, "0.8 oct")
            const wider = findChild(stepper, "wider"), narrower = findChild(stepper, "narrower")
            compare(wider.text, "+")
            compare(narrower.text, "-")
            mouseClick(wider)
            compare(width.value, 9)
            compare(findChild(stepper, "widthText").text, "0.85 oct")
            mouseClick(narrower)
            mouseClick(narrower)
            compare(width.value, 11)
            compare(findChild(stepper, "widthText").text, "3/4 oct")
            // At either end of the width its button greys out.
            width.value = 1
            verify(!wider.enabled)
            verify(narrower.enabled)
            width.value = 25
            verify(wider.enabled)
            verify(!narrower.enabled)
        }

        function test_consoleGainMovesTheHandle() {
            openTab(ProcessingType.PEQ)
            const tab = findChild(processing, "peqTab")
            const handle = findChild(tab, "bandHandle_0")
            const graph = findChild(tab, "peqGraph")
            hub.deliver("11 11 0C 00 00 00 80")
            tryCompare(handle.band.graphDragPoint, "y", graph.zeroYPos, 2000)
            hub.deliver("11 11 0C 00 00 00 86")  // +6 dB
            tryVerify(() => handle.band.graphDragPoint.y < graph.zeroYPos - 20, 2000)
            // The handle follows when the frame announces the band's new place.
            tryVerify(() => Math.abs(handle.mapToItem(graph, 0, handle.height / 2).y
                                     - handle.band.graphDragPoint.y) < 0.01, 2000)
        }

        // "Flat" asks first, the focus on No: No leaves the bands, Yes sends
        // the flat EQ.
        function test_flatAsksFirst() {
            openTab(ProcessingType.PEQ)
            const tab = findChild(processing, "peqTab")
            const confirm = findChild(tab, "peqFlatConfirm")
            hub.deliver("11 11 0C 00 00 00 86")  // LF at +6 dB
            mouseClick(findChild(tab, "peqFlatButton"))
            verify(confirm.visible)
            compare(findChild(confirm, "question").text, "Set every band of the EQ flat?")
            verify(findChild(confirm, "no").activeFocus)
            keyClick(Qt.Key_Return)
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), [])
            mouseClick(findChild(tab, "peqFlatButton"))
            mouseClick(findChild(confirm, "yes"))
            verify(!confirm.visible)
            hub.tickA()
            compare(hub.frames(), ["F7 11 11 0C 00 00 00 80", "F7 11 11 10 00 00 00 80", "F7 11 11 11 00 00 11 68"])
        }

        function test_consoleSlopeMovesThePicker() {
            openTab(ProcessingType.HPF)
            const tab = findChild(processing, "hpfTab")
            verify(tab.visible)
            const picker = findChild(tab, "hpfSlopePicker")
            hub.deliver("0E 0E 0E 00 00 02 00")
            compare(picker.currentIndex, 1)
            hub.deliver("0E 0E 0E 00 00 00 00")
            compare(picker.currentIndex, -1)
            hub.deliver("0E 0E 0E 00 00 03 00")
            compare(picker.currentIndex, 2)
        }
    }
}
