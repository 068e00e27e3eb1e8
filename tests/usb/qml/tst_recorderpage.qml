import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 676

    UtilityPage {
        id: utility
        anchors.fill: parent
        root: ({ "sceneManager": null, "workingFSManager": null, "ammManager": null, "channelManager": null,
                 "usbConfigManager": usbConfigManager })
    }

    // The status bar's transports over the compact driver.
    DriveTransport {
        id: transport
        anchors { right: parent.right; bottom: parent.bottom }
        visible: false  // over the page: shown for its own test only
        driver: kxdrivedriver
        ready: usbConfigManager.kxDriveStereoDriver.kxDriveUSBKey
    }

    TestCase {
        name: "RecorderPage"
        when: windowShown

        function page() { return findChild(utility, "recorderPage") }
        function item(name) { return findChild(page(), name) }
        function flick(name) {
            var target = item(name)
            var view = item("recorderFlick")
            view.contentY = Math.max(0, Math.min(view.contentHeight - view.height,
                                                 target.mapToItem(view.contentItem, 0, 0).y - 10))
            return target
        }

        function test_1_tab() {
            verify(page() === null)
            mouseClick(findChild(utility, "utilityTab_KX Drive"))
            tryVerify(function () { return page() !== null && page().visible })
            compare(item("stereo_playLight").text, "Stopped")
            compare(item("stereoRecordings").count, 0)
            hub.clearFrames()
        }

        // No drive ready: every transport button greyed, the reason beside
        // it; a drive arrives and they work.
        function test_1b_noDriveNoTransport() {
            bench.ready(false)
            for (const side of ["stereo", "multi"]) {
                for (const b of ["_prev", "_stop", "_play", "_next", "_recStop", "_recPause", "_record"])
                    verify(!item(side + b).enabled, side + b)
                verify(item(side + "_why").visible)
                compare(item(side + "_why").text, "No USB drive is ready in the console")
            }
            page().offline = true
            compare(item("stereo_why").text, "Offline: no console drive to play or record")
            page().offline = false
            bench.ready(true)
            tryVerify(function () { return item("multi_record").enabled })
            verify(!item("stereo_why").visible)
            hub.clearFrames()
        }

        // Control -> driver -> frame at the next tick A.
        function test_2_transportSends_data() {
            return [
                { tag: "stereo next", button: "stereo_next", frame: "7F 08 08 00 00 00 19 19 0E 04 FF 00 00 00" },
                { tag: "stereo record", button: "stereo_record", frame: "7F 08 08 00 00 00 19 19 0F 03 FF 00 00 00" },
                { tag: "multi play", button: "multi_play", frame: "7F 08 08 00 00 00 19 19 10 02 FF 00 00 00" },
                { tag: "multi record pause", button: "multi_recPause", frame: "7F 08 08 00 00 00 19 19 11 02 FF 00 00 00" }
            ]
        }
        function test_2_transportSends(data) {
            mouseClick(flick(data.button))
            compare(hub.frames(), [])
            hub.tickA()
            compare(hub.frames(), [data.frame])
            hub.clearFrames()
        }

        function test_3_dataRateAndMode() {
            mouseClick(flick("dataRate_1"))
            verify(usbConfigManager.cacheModified)
            // Apply and Cancel appear: laid out at the next polish.
            waitForRendering(page())
            mouseClick(item("dataRateCancel"))
            verify(!usbConfigManager.cacheModified)
            compare(usbConfigManager.sampleRateModel.currentIndex, 0)
            mouseClick(item("dataRate_1"))
            waitForRendering(page())
            mouseClick(item("dataRateApply"))
            hub.tickA()
            compare(hub.frames(), ["F7 19 19 12 01 00 00 00"])
            hub.clearFrames()
            var picker = flick("playbackModePicker")
            tryVerify(function () { return picker.rowAt(2) !== null })
            mouseClick(picker.rowAt(2))
            hub.tickA()
            compare(hub.frames(), ["7F 08 09 00 00 00 19 19 0E 07 02 00 00 00 00"])
            compare(usbConfigManager.playbackMode.currentIndex, 2)
            hub.clearFrames()
            // The multitrack player's own mode.
            var multiMode = flick("multiMode_2")
            verify(!multiMode.highlighted)
            mouseClick(multiMode)
            hub.tickA()
            compare(hub.frames(), ["7F 08 09 00 00 00 19 19 10 07 02 00 00 00 00"])
            hub.clearFrames()
        }

        // Console -> hub -> driver -> property, on the real dispatch thread;
        // then an open sends the chosen file's slot.
        function test_4_reportsMoveThePage() {
            hub.startDispatch()
            bench.dispatching(true)
            bench.ready(true)
            bench.recordings(3)
            tryCompare(item("stereoRecordings"), "count", 3)
            bench.report(18, 3, "Show 02 Doors", 65, 200)
            tryCompare(item("stereo_playName"), "text", "Show 02 Doors")
            compare(item("stereo_playTime").text, "1:05 / 3:20")
            compare(item("stereo_playLight").text, "Playing")
            compare(item("stereo_play").text, "Pause")
            bench.report(24, 2, "", 0, 0)
            tryCompare(item("multi_recLight"), "text", "Armed")
            bench.loads(32767, 0, 0, 6553)
            tryCompare(item("stereo_loads"), "text", "Play load 50 %   Record load 0 %   Errors 0")

            var list = flick("stereoRecordings")
            tryVerify(function () { return findChild(list, "stereoRecordings_row_1") !== null })
            var row = findChild(list, "stereoRecordings_row_1")
            mouseClick(row)
            mouseClick(findChild(list, "stereoRecordings_open"))
            hub.tickA()
            compare(hub.frames(), ["F7 19 19 0E 05 01 00 00"])
            hub.clearFrames()

            // The key goes: every list empties.
            bench.ready(false)
            tryCompare(item("stereoRecordings"), "count", 0)
        }

        // The status bar's chips: greyed without a drive; a tap sends the
        // compact driver's command, a recorder's chip stops what records; the
        // console's report lights the chip.
        function test_6_statusBarTransport() {
            hub.clearFrames()
            transport.visible = true
            bench.ready(false)
            var play = findChild(transport, "usbState_Play")
            var rec = findChild(transport, "usbState_Rec")
            tryVerify(function () { return !play.enabled })
            mouseClick(play)
            hub.tickA()
            compare(hub.frames(), [])
            bench.ready(true)
            tryVerify(function () { return play.enabled })
            const taps = [["usbState_Play", "F7 19 19 0E 02 FF 00 00"], ["usbState_Rec", "F7 19 19 0F 03 FF 00 00"],
                          ["usbState_MTPlay", "F7 19 19 10 02 FF 00 00"], ["usbState_MTRec", "F7 19 19 11 03 FF 00 00"]]
            for (const t of taps) {
                mouseClick(findChild(transport, t[0]))
                hub.tickA()
                compare(hub.frames(), [t[1]], t[0])
                hub.clearFrames()
            }
            bench.report(19, 3, "Take 1", 5, 60)
            tryCompare(rec, "usbState", 3)
            mouseClick(rec)
            hub.tickA()
            compare(hub.frames(), ["F7 19 19 0F 01 FF 00 00"])
            hub.clearFrames()
            transport.visible = false
        }

        // A drive in, then full, then playing on both sides: nothing runs
        // past its panel at any standard size (1024 x 749 with a window
        // frame too).
        function test_5_layout_data() {
            return [{ "tag": "a drive in", "full": false, "state": 0 }, { "tag": "full", "full": true, "state": 0 },
                    { "tag": "playing", "full": true, "state": 3 }]
        }
        function test_5_layout(data) {
            bench.ready(true)
            bench.recordings(20)
            tryCompare(item("stereoRecordings"), "count", 20)
            bench.report(18, data.state, "Show 02 Doors", 65, 200, data.full)
            bench.report(23, data.state, "MT001", 5, 60, data.full)
            tryCompare(item("stereo"), "ready", true)
            tryCompare(item("multi_playLight"), "text", data.state === 3 ? "Playing" : "Stopped")
            compare(layoutCheck.strictAtSizes(world), "")
        }
    }
}
