import QtQuick
import QtTest
import TDQml 1.0
import controls
import metering

Item {
    id: page
    width: 1280
    height: 420

    Row {
        AnalyserPanel {
            id: analyser0
            width: 640
            height: 420
            title: "Analyser 1"
            manager: rtaManager
        }
        AnalyserPanel {
            id: analyser1
            width: 640
            height: 420
            title: "Analyser 2 (PEQ)"
            peq: true
            manager: rtaPEQManager
        }
    }

    Item {
        id: geqArea
        width: 600
        height: 200
        RTAGraphItemGEQ {
            id: geqItem
            anchors.fill: parent
            bandWidth: 12
            bandHeight: 180
            leftBase: 190
            rightBase: 190
        }
        RTACanvas {
            id: geqCanvas
            anchors.fill: parent
            graphItem: geqItem
            bandOffset: -2
        }
    }

    TestCase {
        name: "Analyser"
        when: windowShown

        function init() {
            hub.tickA()
            hub.clearFrames()
        }

        function test_stereoButtonSendsAndTheConsoleSwitchesTheView() {
            const item = analyser0.graphItem
            hub.deliver("34 34 0D 00 00 00 00")
            compare(item.stereoMode, false)
            compare(item.bandCount, 61)
            mouseClick(findChild(analyser0, "stereoButton"))
            hub.tickA()
            compare(hub.frames(), ["F7 34 34 0D 00 00 01 00"])
            compare(item.stereoMode, true)
            compare(item.bandCount, 31)
            hub.deliver("34 34 0D 00 00 00 00")
            compare(rtaManager.rtaStereoModeDriver.value, 0)
            compare(item.stereoMode, false)
        }

        // The console's settings carry no unit: the levels read as a share
        // of their 16-bit range, the opacity of its 8-bit one, the peak
        // mode as its number.
        function test_settingsShowTheirShareOfTheRange_data() {
            return [
                { "tag": "bias", "name": "biasRotary", "frame": "34 34 16 00 00 00 80", "text": "50 %" },
                { "tag": "average", "name": "avgRotary", "frame": "34 34 13 00 00 B8 3F", "text": "25 %" },
                { "tag": "max", "name": "maxRotary", "frame": "34 34 14 00 00 D1 18", "text": "10 %" },
                { "tag": "opacity", "name": "opacityRotary", "frame": "34 34 15 00 00 88 00", "text": "53 %" },
                { "tag": "peak mode", "name": "peakModeRotary", "frame": "34 34 1A 00 00 02 00", "text": "3" }
            ]
        }
        function test_settingsShowTheirShareOfTheRange(data) {
            hub.deliver(data.frame)
            compare(findChild(analyser0, data.name).valueText, data.text)
        }

        // Turning a setting sends it and shows the share it was turned to.
        function test_turnedSettingIsSentAndShown() {
            const bias = findChild(analyser0, "biasRotary")
            bias.moveTo(1)
            compare(bias.valueText, "100 %")
            hub.tickA()
            compare(hub.frames(), ["F7 34 34 16 00 00 FF FF"])
        }

        // Offline no bands arrive: the graph says the analysers need a
        // console instead of staying an empty box.
        function test_offlineGraphSaysItNeedsAConsole() {
            const note = findChild(analyser0, "offlineNote")
            verify(!note.visible)
            analyser0.offline = true
            verify(note.visible)
            analyser0.offline = false
            verify(!note.visible)
        }

        function test_consoleLineModeReachesTheCanvas() {
            hub.deliver("34 34 19 01 00 01 00")
            compare(analyser1.canvas.lineMode, true)
            hub.deliver("34 34 19 01 00 00 00")
            compare(analyser1.canvas.lineMode, false)
        }

        function test_modeButtonSendsModeAndChannel() {
            // Analyser 0 starts on Main LR (104): "Fixed Ch" sends mode 2 on it.
            mouseClick(findChild(analyser0, "modeButton_1"))
            hub.tickA()
            compare(hub.frames(), ["F7 34 34 12 00 68 02 00"])
            compare(rtaManager.rtaModeModel.currentIndex, 1)
            mouseClick(findChild(analyser0, "modeButton_0"))
            hub.tickA()
            compare(hub.frames(), ["F7 34 34 12 00 68 02 00", "F7 34 34 12 00 68 00 00"])
        }

        function test_channelPickerSendsTheFixedChannel() {
            const button = findChild(analyser1, "channelButton")
            const picker = findChild(analyser1, "channelPicker")
            mouseClick(button)
            verify(picker.visible)
            tryVerify(function () { return picker.rowAt(1) !== null })
            mouseClick(picker.rowAt(1))
            verify(!picker.visible)
            hub.tickA()
            compare(hub.frames(), ["F7 34 34 11 01 00 00 00"])
            compare(button.text, rtaManager.rtaChannelModel.items.get(1).buttonText)
        }

        function test_statusFromTheConsoleMovesTheMenus() {
            // Parameter 12 for analyser 1: channel 5 (byte 4), mode 2 (byte 5).
            hub.deliver("34 34 0C 01 05 02 00")
            tryCompare(rtaPEQManager.rtaModeModel, "currentIndex", 1)
            compare(rtaPEQManager.rtaChannelModel.currentIndex, rtaPEQManager.rtaChannelModel.indexForValue(5))
            compare(findChild(analyser1, "channelButton").text,
                    rtaPEQManager.rtaChannelModel.itemAtCurrentIndex.buttonText)
            verify(rtaPEQManager.rtaSourceChannel !== null)
        }

        function test_followMeSwitch() {
            const button = findChild(analyser0, "followMeButton")
            verify(!button.highlighted)
            mouseClick(button)
            compare(rtaManager.rtaCoreDriver.rtaFollowingMe, true)
            verify(button.highlighted)
            hub.tickA()
            compare(hub.frames().length, 1)
            verify(hub.frames()[0].startsWith("F7 34 34 0E 00 "))
            mouseClick(button)
            compare(rtaManager.rtaCoreDriver.rtaFollowingMe, false)
        }

        function test_barsRepaintOnTheAnalyserStream() {
            const canvas = analyser0.canvas
            const item = analyser0.graphItem
            const before = canvas.paints
            feed.step(1)
            tryVerify(function () { return item.pointList.y[17] > 0.3 }, 2000)
            tryVerify(function () { return canvas.paints > before }, 2000)
            compare(item.pointList.x.length, item.bandCount)
            compare(item.dominantBand, 18)
        }

        function test_noPaintWhileResizing() {
            const canvas = analyser0.canvas
            analyser0.resizing = true
            const before = canvas.paints
            feed.step(2)
            const item = analyser0.graphItem
            tryVerify(function () { return item.pointList.y[10] > 0 }, 2000)
            waitForRendering(analyser0)
            compare(canvas.paints, before)
            analyser0.resizing = false
            tryVerify(function () { return canvas.paints > before }, 2000)
        }

        SignalSpy {
            id: rebuilt
            target: analyser0.graphItem
            signalName: "pointListChanged"
        }

        // Hidden bars are not rebuilt; they catch up once shown.
        function test_hiddenBarsCatchUpWhenShown() {
            const canvas = analyser0.canvas
            canvas.visible = false
            const before = canvas.paints
            rebuilt.clear()
            feed.step(6)
            rebuilt.wait(2000)
            wait(120)
            compare(canvas.paints, before)
            canvas.visible = true
            tryVerify(function () { return canvas.paints > before }, 2000)
        }

        function test_geqItemWithOffsetTwo() {
            feed.step(3)
            tryCompare(geqItem.pointList.x, "length", 28, 2000)
            compare(geqItem.bandCount, 28)
            compare(geqItem.pointList.x[0], Math.floor(600 * geqItem.getBandXPosition(0)) + 6)
            compare(geqItem.stereoMode, true)
            tryVerify(function () { return geqCanvas.paints > 0 }, 2000)
            compare(geqItem.getBandXPosition(28), 0)
        }

        function test_nullDriverFromQml() {
            const item = analyser1.graphItem
            const driver = item.meterDriver
            verify(driver !== null)
            item.meterDriver = null
            feed.step(4)
            tryVerify(function () { return item.pointList.x.length === 61 }, 2000)
            item.meterDriver = driver
        }
    }
}
