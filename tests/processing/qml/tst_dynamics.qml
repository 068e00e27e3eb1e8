import QtQuick
import QtQuick.Window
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

    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "DynamicsTabs"
        when: windowShown

        function openTab(typeId) {
            pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(typeId)
        }
        function comp() { return manager.selected.channelDrivers.compDriverHolder }

        function init() {
            processing.offline = false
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

        // The ratio has a labelled knob of its own: a drag up of a quarter
        // of its travel raises it, the text and the frame carry the new step.
        function test_ratioKnobBesideTheHandle() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            const knob = findChild(tab, "compRatio")
            verify(knob.visible)
            compare(knob.label, "Ratio")
            compare(knob.valueText, "2 : 1")
            tryVerify(() => !isPolishScheduled(findChild(tab, "compControls")))
            mousePress(knob, 60, 120)
            for (let i = 1; i <= 6; ++i)
                mouseMove(knob, 60, 120 - 10 * i)
            mouseRelease(knob, 60, 60)
            compare(comp().ratioDriver.value, 26)
            compare(knob.valueText, "4.5 : 1")
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0F 00 00 1A 00"])
        }

        // Both axes read in dB with their signs, and every handle stays
        // whole inside the graph at the ends of its range.
        function test_graphScalesAndHandlesAtTheEdges_data() {
            return [{ "tag": "make-up +18 dB", "makeUp": 0x9200, "threshold": 0x6C00 },
                    { "tag": "threshold +18 dB", "makeUp": 0x8000, "threshold": 0x9200 },
                    { "tag": "threshold -46 dB", "makeUp": 0x8000, "threshold": 0x5200 }]
        }
        function test_graphScalesAndHandlesAtTheEdges(data) {
            openTab(ProcessingType.COMPRESSOR)
            const graph = findChild(findChild(processing, "compTab"), "compGraph")
            compare(findChild(graph, "compInScale_0").text, "-60")
            compare(findChild(graph, "compOutScale_2").text, "-20")
            compare(findChild(graph, "compOutScale_3").text, "0")
            compare(findChild(graph, "compInAxis").text, "In dB")
            compare(findChild(graph, "compOutAxis").text, "Out dB")
            comp().makeUpGainDriver.value = data.makeUp
            comp().thresholdDriver.value = data.threshold
            // A handle held at an edge ends on it: its place and size are
            // fractions (0.6 of a touch target), so "on it" is within a
            // rounding error of the sum.
            const within = 1e-6
            for (const name of ["thresholdHandle", "ratioHandle", "makeupHandle"]) {
                const handle = findChild(graph, name)
                tryVerify(() => handle.x >= -within && handle.y >= -within
                                && handle.x + handle.width <= graph.width + within
                                && handle.y + handle.height <= graph.height + within, 2000,
                          name + " at " + handle.x + "," + handle.y + " in " + graph.width + "x" + graph.height)
            }
            // A press on the make-up handle where it is drawn takes it.
            const makeUp = findChild(graph, "makeupHandle")
            compare(graph.handleAt(makeUp.x + makeUp.width / 2, makeUp.y + makeUp.height / 2), 2)
        }

        // The gate draws its curve; a mono channel's meter is its level.
        function test_gateCurveAndMonoMeter() {
            openTab(ProcessingType.GATE)
            const tab = findChild(processing, "gateTab")
            const curve = findChild(tab, "gateGraph")
            verify(curve.visible)
            verify(curve.width > 200 && curve.height > 100, curve.width + "x" + curve.height)
            hub.deliver("0F 0F 0E 00 00 00 6C")  // threshold -20 dB
            compare(findChild(curve, "gateThresholdMark").text, "-20.0 dB")
            compare(findChild(curve, "gateInScale_2").text, "-20")
            const meters = findChild(tab, "gateMeters")
            const captions = []
            for (let i = 0; i < meters.children.length; ++i) {
                const column = meters.children[i]
                if (column.visible && !column.objectName.endsWith("Scale") && column.children.length > 1)
                    captions.push(column.children[1].text)
            }
            compare(captions, ["Key", "Level", "Out"])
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
            // The opto keeps a threshold and a ratio: its curve shows.
            verify(findChild(tab, "compGraph").visible)
            // The opto's burn is an on/off button.
            tryVerify(() => !isPolishScheduled(findChild(tab, "compControls")))
            hub.clearFrames()
            mouseClick(findChild(tab, "comp_optoBurnDriver"))
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 16 00 00 01 00"])
            hub.deliver("13 13 0D 00 00 01 00")
            tryVerify(() => findChild(tab, "comp_thresholdDriver") !== null)
            verify(findChild(tab, "compGraph").visible)
        }

        // Each model's tab: what its knob shows and sends, for a model
        // given by the console.
        function modelTab(model) {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            hub.deliver("13 13 0D 00 00 0" + model + " 00")
            tryCompare(tab, "model", model)
            tryVerify(() => !isPolishScheduled(findChild(tab, "compControls")))
            hub.tickA()
            hub.clearFrames()
            return tab
        }
        function control(tab, name) {
            const c = findChild(tab, name)
            verify(c !== null && c.visible, name)
            return c
        }

        // A new model from the console brings its own values: the knobs
        // read the record the console reset, not the last model's.
        function test_aNewModelShowsItsValues() {
            hub.deliver("13 13 0C 00 00 01 00")
            let tab = modelTab(4)
            // Its record switches the compressor out.
            tryVerify(() => !control(tab, "compInButton").on)
            tryCompare(control(tab, "comp_thresholdDriver"), "valueText", "-17.3 dB")
            tryCompare(control(tab, "compRatio"), "valueText", "4 : 1")
            tryCompare(control(tab, "comp_signedGainDriver"), "valueText", "0.0 dB")
            tab = modelTab(3)
            tryCompare(control(tab, "comp_thresholdDriver"), "valueText", "-13.5 dB")
            tryCompare(control(tab, "compRatio"), "valueText", "3 : 1")
            tryVerify(() => control(tab, "compSoftKnee").on)
        }

        // The 16T: threshold, ratio and soft knee, both ways.
        function test_16TThresholdRatioAndSoftKnee() {
            const tab = modelTab(3)
            const threshold = control(tab, "comp_thresholdDriver")
            compare(threshold.label, "Threshold")
            hub.deliver("13 13 0E 00 00 00 70")
            compare(threshold.valueText, "-16.0 dB")
            hub.deliver("13 13 0E 00 00 B3 84")
            compare(threshold.valueText, "+4.7 dB")  // signed as the pages write a gain
            threshold.moveTo(1)
            compare(threshold.valueText, "+18.0 dB")
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0E 00 00 00 92"])
            hub.clearFrames()
            threshold.moveTo(0)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0E 00 00 00 52"])
            compare(threshold.valueText, "-46.0 dB")

            const ratio = control(tab, "compRatio")
            hub.deliver("13 13 0F 00 00 10 00")
            compare(ratio.valueText, "2 : 1")
            compare(findChild(tab, "compRatioText").text, "Ratio 2 : 1")
            hub.clearFrames()
            ratio.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0F 00 00 28 00"])
            compare(ratio.valueText, "Infinity")

            const knee = control(tab, "compSoftKnee")
            hub.deliver("13 13 13 00 00 00 00")
            verify(!knee.on)
            hub.clearFrames()
            mouseClick(knee)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 13 00 00 01 00"])
            verify(knee.on)
            hub.deliver("13 13 13 00 00 00 00")
            verify(!knee.on)
            // Its curve's make-up handle is its signed gain.
            const graph = findChild(tab, "compGraph")
            verify(graph.visible)
            compare(graph.makeUpGainDriver, comp().signedGainDriver)
        }

        // The 16 VU and the opto: threshold and ratio, as the 16T; no soft
        // knee.
        function test_vuModelsThresholdAndRatio_data() {
            return [{ "tag": "16 VU", "model": 4 }, { "tag": "opto", "model": 2 }]
        }
        function test_vuModelsThresholdAndRatio(data) {
            const tab = modelTab(data.model)
            verify(!findChild(tab, "compSoftKnee").visible)
            const threshold = control(tab, "comp_thresholdDriver")
            threshold.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0E 00 00 00 92"])
            hub.clearFrames()
            control(tab, "compRatio").moveTo(0)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0F 00 00 00 00"])
            compare(control(tab, "compRatio").valueText, "1 : 1")
        }

        // The Bus model: threshold, attack and release are its steps (0 to
        // 120, 0 to 5, 0 to 4), read as such; a drag of the threshold sends
        // a step the console keeps.  No curve: its threshold is no level.
        function test_busSteps() {
            const tab = modelTab(9)
            verify(!findChild(tab, "compGraph").visible)
            verify(!findChild(tab, "compSoftKnee").visible)
            const threshold = control(tab, "comp_thresholdDriver")
            hub.deliver("13 13 0E 00 00 3C 00")
            compare(threshold.valueText, "60 / 120")
            hub.clearFrames()
            const x = threshold.width / 2, y = threshold.height / 2
            mousePress(threshold, x, y)
            for (let i = 1; i <= 6; ++i)
                mouseMove(threshold, x, y - 10 * i)
            mouseRelease(threshold, x, y - 60)
            hub.tickA()
            const frames = hub.frames()
            compare(frames.length, 1, frames)
            verify(frames[0].startsWith("F7 13 13 0E 00 00 "), frames[0])
            const step = parseInt(frames[0].substr(18, 2), 16) + 256 * parseInt(frames[0].substr(21, 2), 16)
            verify(step > 60 && step <= 120, step)
            compare(threshold.valueText, step + " / 120")
            // The console keeps it.
            hub.deliver(frames[0].substr(3))
            compare(hub.nvValue(19, 14, 0), step)
            hub.clearFrames()
            threshold.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0E 00 00 78 00"])
            hub.deliver("13 13 0E 00 00 78 00")
            compare(hub.nvValue(19, 14, 0), 120)

            const attack = control(tab, "comp_attackDriver")
            const release = control(tab, "comp_releaseDriver")
            hub.deliver("13 13 11 00 00 02 00")
            compare(attack.valueText, "2 / 5")
            hub.clearFrames()
            attack.moveTo(1)
            release.moveTo(1)
            hub.tickA()
            compare(hub.frames().sort(), ["F7 13 13 11 00 00 05 00", "F7 13 13 12 00 00 04 00"])
            compare(attack.valueText, "5 / 5")
            compare(release.valueText, "4 / 4")
            // The ratio is a row of the ratio table, read in one form: 1 : 1
            // with one blank as 4 : 1.
            for (const [bytes, text] of [["28 00", "Infinity"], ["00 00", "1 : 1"], ["18 00", "4 : 1"]]) {
                hub.deliver("13 13 0F 00 00 " + bytes)
                compare(control(tab, "compRatio").valueText, text)
                compare(control(tab, "compRatioText").text, "Ratio " + text)
            }
            hub.clearFrames()
            control(tab, "compRatio").moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 0F 00 00 28 00"])
            compare(control(tab, "comp_makeUpGainDriver").label, "Make-up")
        }

        // The Level Amp: its gain is the make-up parameter, 0 to 100 here;
        // its A/B an on/off button.
        function test_levelAmpGainAndAB() {
            const tab = modelTab(8)
            const gain = control(tab, "comp_makeUpGainDriver")
            compare(gain.label, "Gain")
            hub.deliver("13 13 10 00 00 32 00")
            compare(gain.valueText, "50")
            gain.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 10 00 00 64 00"])
            compare(gain.valueText, "100")
            hub.clearFrames()
            const ab = control(tab, "comp_a76ABStateDriver")
            compare(ab.text, "A/B")
            hub.deliver("13 13 20 00 00 00 00")
            mouseClick(ab)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 20 00 00 01 00"])
            hub.deliver("13 13 20 00 00 00 00")
            verify(!ab.on)
        }

        // Online the Bus and Level Amp models read the record the console
        // holds, which keeps another model's bytes in the places they share:
        // a value outside a control's range reads so ("Over range", never a
        // blank or a dash), one inside reads in the control's unit.
        function test_anotherModelsBytesReadOutOfRange() {
            hub.deliver("13 13 0D 00 00 01 00")
            let tab = modelTab(9)
            // The RMS record: W2 0x7a8e (threshold 122, ratio 142), W3 0x6c00
            // (attack 0, release 108), W4 0 dB.
            tryCompare(control(tab, "comp_thresholdDriver"), "valueText", "Over range")
            compare(control(tab, "compRatio").valueText, "Over range")
            compare(control(tab, "compRatioText").text, "Ratio out of range")
            compare(control(tab, "comp_attackDriver").valueText, "0 / 5")
            compare(control(tab, "comp_releaseDriver").valueText, "Over range")
            compare(control(tab, "comp_makeUpGainDriver").valueText, "0.0 dB")
            // A step the console then sends reads as one.
            hub.deliver("13 13 0E 00 00 3C 00")
            compare(control(tab, "comp_thresholdDriver").valueText, "60 / 120")
            // The 16 VU record: W3 0x6ec0, the limit 192.
            hub.deliver("13 13 0D 00 00 04 00")
            tab = modelTab(8)
            tryCompare(control(tab, "comp_levelAmpLimitDriver"), "valueText", "Over range")
            compare(control(tab, "comp_levelAmpPeakDriver").valueText, "0")
            compare(control(tab, "comp_makeUpGainDriver").valueText, "0")
            compare(control(tab, "comp_r37Driver").valueText, "0")
        }

        // A connect brings the console's state image, which carries the
        // Bus record's first bytes only: its make-up is not in it.  Online
        // the knob says the value is not known rather than out of range,
        // until one is given after the image: whatever its value (a 0 the
        // mirror keeps as 0 dB), from the console or set here.  Offline
        // (where shows and scenes are state images) it reads the value the
        // application holds, its start value 0 dB after an image, and a
        // note says that no file keeps it.
        function test_busMakeUpNotInTheImage_data() {
            return [{ "tag": "online", "offline": false, "afterImage": "Not known" },
                    { "tag": "offline", "offline": true, "afterImage": "0.0 dB" }]
        }
        function test_busMakeUpNotInTheImage(data) {
            processing.offline = data.offline
            const tab = modelTab(9)
            const makeUp = control(tab, "comp_makeUpGainDriver")
            const note = findChild(tab, "compBusMakeUpNote")
            verify(note !== null)
            compare(note.visible, data.offline)
            if (data.offline) {
                compare(note.text, "Scene and show files do not keep the Bus make-up: after a restart it is 0 dB.")
                // Where the make-up is set: among its knobs, not under the
                // ratio's line below the fold.
                compare(note.parent, control(tab, "compRatio").parent)
            }
            hub.deliver("13 13 10 00 00 00 80")
            compare(makeUp.valueText, "0.0 dB")
            hub.deliverStateImage()
            tryCompare(makeUp, "valueText", data.afterImage)
            compare(tab.model, 9)
            // The words fit the knob, and the note the page, at every size.
            compare(layoutCheck.strictAtSizes(world), "")
            hub.deliver("13 13 10 00 00 00 84")
            compare(makeUp.valueText, "+4.0 dB")
            hub.deliverStateImage()
            tryCompare(makeUp, "valueText", data.afterImage)
            hub.deliver("13 13 10 00 00 00 00")
            compare(makeUp.valueText, "0.0 dB")
            hub.deliverStateImage()
            tryCompare(makeUp, "valueText", data.afterImage)
            hub.tickA()
            hub.clearFrames()
            makeUp.moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 10 00 00 00 92"])
            compare(makeUp.valueText, "+18.0 dB")
            // The note and the reading follow the editor both ways.
            hub.deliverStateImage()
            processing.offline = !data.offline
            compare(note.visible, !data.offline)
            tryCompare(makeUp, "valueText", data.offline ? "Not known" : "0.0 dB")
            // The note leaves with the model.
            hub.deliver("13 13 0D 00 00 01 00")
            tryCompare(tab, "model", 1)
            verify(!note.visible)
        }

        // Every model's steps read as steps, in the Bus model's form: the
        // opto's attack and recovery (0 to 2), the Amp 76's ratio (0 to 4).
        function test_stepsReadAsSteps() {
            let tab = modelTab(2)
            // The opto's record: attack 0, recovery 1.
            tryCompare(control(tab, "comp_optoAttackStateDriver"), "valueText", "0 / 2")
            compare(control(tab, "comp_optoRecoveryStateDriver").valueText, "1 / 2")
            hub.deliver("13 13 14 00 00 02 00")
            compare(control(tab, "comp_optoAttackStateDriver").valueText, "2 / 2")
            tab = modelTab(6)
            tryCompare(control(tab, "comp_a76RatioStateDriver"), "valueText", "1 / 4")
            control(tab, "comp_a76RatioStateDriver").moveTo(1)
            hub.tickA()
            compare(hub.frames(), ["F7 13 13 1D 00 00 04 00"])
            compare(control(tab, "comp_a76RatioStateDriver").valueText, "4 / 4")
        }

        // The meters read against a dB scale: the levels' -30 to +18 dB,
        // the gain reduction's 0 to -20 dB from the top.
        function test_compMetersHaveADbScale() {
            const tab = modelTab(1)
            const level = control(tab, "compLevelScale")
            const reduction = control(tab, "compReductionScale")
            const texts = item => {
                const out = []
                for (let i = 0; i < item.children.length; ++i)
                    if (item.children[i].text !== undefined && item.children[i].text !== "")
                        out.push(item.children[i].text)
                return out.join(" ")
            }
            compare(texts(level), "+18 +12 +6 0 -6 -12 -18 -24 -30 dB")
            compare(texts(reduction), "0 -5 -10 -15 -20 dB")
            // 0 dB of the level scale stands where a meter shows 0 dB:
            // 18 of its 48 dB down the bar.
            const bar = findChild(tab, "compMeterBar_Level")
            let zero = null
            for (let i = 0; i < level.children.length; ++i)
                if (level.children[i].text === "0")
                    zero = level.children[i]
            const zeroY = zero.mapToItem(bar, 0, zero.height / 2).y
            verify(Math.abs(zeroY - bar.height * 18 / 48) < 1.5, zeroY + " / " + bar.height)
        }

        // Every model has a control for each value it keeps.  The rows come
        // from the type capability table (bit: parameter, the types that
        // have it); threshold (14) and ratio (15) are kept by types 0 to 4
        // and 9.  Types 8 and 9 have every bit set and so gate nothing: the
        // other models' parameters share their places (a Level Amp's attack
        // would overwrite its gain, a Bus ducker threshold its attack and
        // release), so their rows are the parameters kept in their own
        // places.
        readonly property var capabilityTable: [
            [17, [0, 1, 8, 9]], [18, [0, 1, 8, 9]], [16, [0, 1, 8, 9]], [33, [6, 8, 9]], [34, [6, 8, 9]],
            [24, [5, 8, 9]], [25, [5, 8, 9]], [26, [5, 8, 9]], [27, [5, 8, 9]], [28, [5, 8, 9]],
            [29, [6, 8, 9]], [30, [6, 8, 9]], [31, [6, 8, 9]], [32, [6, 8, 9]],
            [20, [2, 8, 9]], [21, [2, 8, 9]], [23, [2, 8, 9]], [22, [2, 8, 9]], [19, [0, 1, 3, 8, 9]],
            [36, [7, 8, 9]], [37, [7, 8, 9]], [38, [7, 8, 9]], [35, [2, 3, 4, 7, 8, 9]]]
        readonly property var ownPlaces: ({ 8: [16, 32, 39, 40, 41], 9: [14, 15, 16, 17, 18] })
        // The holder's driver of each parameter (its plain or its
        // non-linear face).
        readonly property var parameterDrivers: ({
            14: ["thresholdDriver"], 15: ["ratioDriver"], 16: ["makeUpGainDriver"], 17: ["attackDriver"],
            18: ["releaseDriver"], 19: ["softKneeDriver"], 20: ["optoAttackStateDriver"],
            21: ["optoRecoveryStateDriver"], 22: ["optoBurnDriver"], 23: ["optoTransientDriver"],
            24: ["duckerAttackDriver"], 25: ["duckerReleaseDriver"], 26: ["duckerThresholdDriver"],
            27: ["duckerDepthDriver"], 28: ["duckerHoldDriver"], 29: ["a76RatioStateDriver"],
            30: ["nonLinearA76AttackDriver"], 31: ["nonLinearA76ReleaseDriver"], 32: ["a76ABStateDriver"],
            33: ["inGainDriver", "nonLinearInGainDriver"], 34: ["outGainDriver", "nonLinearOutGainDriver"],
            35: ["signedGainDriver"], 36: ["dynaDetectorDriver"], 37: ["nonLinearDynaThreshDriver"],
            38: ["nonLinearDynaReleaseDriver"], 39: ["r37Driver"], 40: ["levelAmpLimitDriver"],
            41: ["levelAmpPeakDriver"] })
        function test_everyModelHasAControlForEachValue_data() {
            const rows = []
            for (let model = 0; model < 10; ++model) {
                let params = ownPlaces[model]
                if (!params) {
                    params = capabilityTable.filter(r => r[1].indexOf(model) >= 0).map(r => r[0])
                    if (model <= 4)
                        params = [14, 15].concat(params)
                }
                for (const param of params)
                    rows.push({ "tag": "model " + model + " parameter " + param, "model": model, "param": param })
            }
            return rows
        }
        function controlsOf(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible)
                    continue
                if (child.driver !== undefined || child.positionDriver !== undefined)
                    out.push(child)
                controlsOf(child, out)
            }
            return out
        }
        function test_everyModelHasAControlForEachValue(data) {
            const tab = modelTab(data.model)
            const drivers = parameterDrivers[data.param].map(name => comp()[name])
            const controls = controlsOf(findChild(tab, "compControls"), [])
            const found = controls.filter(c => drivers.indexOf(c.driver) >= 0
                                               || (c.positionDriver !== undefined
                                                   && drivers.indexOf(c.positionDriver) >= 0))
            verify(found.length === 1, "model " + data.model + ": " + found.length + " controls of parameter "
                                       + data.param)
            verify(found[0].width > 0 && found[0].height > 0)
        }

        // The compressor's meters: a mono channel's one meter is its level,
        // also after a stereo channel; a stereo channel has L and R.  The
        // gain reduction reads the model's point: the peak one (type 24)
        // for the manual models, the VU one (type 22) for the 16 VU.
        function meterCaptions(tab) {
            const meters = findChild(tab, "compMeters")
            const captions = []
            for (let i = 0; i < meters.children.length; ++i) {
                const column = meters.children[i]
                if (column.visible && !column.objectName.endsWith("Scale") && column.children.length > 1)
                    captions.push(column.children[1].text)
            }
            return captions
        }
        function test_compMetersOfTheChannelAndModel() {
            manager.selected.setChannelWithStrip(manager.mainLRChannel, false)
            openTab(ProcessingType.COMPRESSOR)
            let tab = findChild(processing, "compTab")
            tryCompare(tab.channel, "isStereo", true)
            tryVerify(() => meterCaptions(tab).join(" ") === "Key L R GR", 2000, meterCaptions(tab).join(" "))
            manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
            openTab(ProcessingType.COMPRESSOR)
            tab = findChild(processing, "compTab")
            tryVerify(() => meterCaptions(tab).join(" ") === "Key Level GR", 2000, meterCaptions(tab).join(" "))

            // Peak meters of inputs 0 and 1: level, key, reduction (12 dB).
            hub.deliver("00 76 00 7A 00 74 00 76 00 7A 00 80", 24)
            tryCompare(findChild(tab, "compMeterBar_GR"), "currentDb", 12 * 256)
            // The 16 VU: its VU meters (type 22), reduction 6 dB.
            hub.deliver("13 13 0D 00 00 04 00")
            tryCompare(tab, "model", 4)
            hub.deliver("00 77 00 7A 00 7A 00 76 00 7A 00 80", 22)
            tryCompare(findChild(tab, "compMeterBar_GR"), "currentDb", 6 * 256)
            tryCompare(findChild(tab, "compMeterBar_Level"), "currentDb", -9 * 256)
            hub.deliver("13 13 0D 00 00 01 00")
        }

        function openGraph() {
            openTab(ProcessingType.COMPRESSOR)
            const graph = findChild(findChild(processing, "compTab"), "compGraph")
            tryVerify(() => graph.visible && graph.backEnd.thresholdDragPoint.x > 0)
            return graph
        }
        function centre(graph, name) {
            const handle = findChild(graph, name)
            return Qt.point(handle.x + handle.width / 2, handle.y + handle.height / 2)
        }

        // Two presses on no handle less than 300 ms apart are a double
        // click; 300 ms or more apart they are not.
        function test_graphDoubleClick() {
            const graph = openGraph()
            let clock = 10000
            graph.now = () => clock
            const spy = signalSpy.createObject(graph, { target: graph, signalName: "actionDoubleClicked" })
            const x = graph.width / 2, y = 4
            compare(graph.handleAt(x, y), -1)
            mouseClick(graph, x, y)
            clock += 299
            mouseClick(graph, x, y)
            compare(spy.count, 1)
            clock += 1000
            mouseClick(graph, x, y)
            clock += 300
            mouseClick(graph, x, y)
            compare(spy.count, 1)
            clock += 50
            mouseClick(graph, x, y)
            compare(spy.count, 2)
            graph.now = () => Date.now()
            spy.destroy()
        }

        // A press on a handle selects it; a release closer than 2 mm to the
        // press, along the handle's own axis (x for the threshold, y for
        // the others), deselects it when it was selected before the press.
        function test_graphTwoMillimetreRule_data() {
            return [{ "tag": "threshold", "name": "thresholdHandle", "handle": 0, "dx": 1, "dy": 0 },
                     { "tag": "ratio", "name": "ratioHandle", "handle": 1, "dx": 0, "dy": 1 },
                     { "tag": "make-up gain", "name": "makeupHandle", "handle": 2, "dx": 0, "dy": -1 }]
        }
        function test_graphTwoMillimetreRule(data) {
            const graph = openGraph()
            const mm = Screen.pixelDensity
            verify(mm > 0)
            graph.selectedHandle = -1
            // Pressed and released where it was pressed: selected.
            let p = centre(graph, data.name)
            mouseClick(graph, p.x, p.y)
            compare(graph.selectedHandle, data.handle)
            // Selected before, released 1 mm along its axis: deselected.
            p = centre(graph, data.name)
            mousePress(graph, p.x, p.y)
            mouseRelease(graph, p.x + data.dx * mm, p.y + data.dy * mm)
            compare(graph.selectedHandle, -1)
            // Selected by the press, moved 1 mm: stays.
            p = centre(graph, data.name)
            mousePress(graph, p.x, p.y)
            mouseRelease(graph, p.x + data.dx * mm, p.y + data.dy * mm)
            compare(graph.selectedHandle, data.handle)
            // Selected before, moved 3 mm along its axis: stays.
            p = centre(graph, data.name)
            mousePress(graph, p.x, p.y)
            mouseRelease(graph, p.x + 3 * data.dx * mm, p.y + 3 * data.dy * mm)
            compare(graph.selectedHandle, data.handle)
            // Selected before, moved 5 mm across its axis only: deselected,
            // and the value stays.
            hub.tickA()
            hub.clearFrames()
            p = centre(graph, data.name)
            mousePress(graph, p.x, p.y)
            mouseRelease(graph, p.x + 5 * data.dy * mm, p.y + 5 * data.dx * mm)
            compare(graph.selectedHandle, -1)
            hub.tickA()
            compare(hub.frames(), [])
        }

        // With a handle selected, a drag that starts on no handle moves it
        // from where it stands now.
        function test_graphDragFromElsewhereMovesTheSelectedHandle() {
            const graph = openGraph()
            graph.selectedHandle = -1
            const p = centre(graph, "thresholdHandle")
            mouseClick(graph, p.x, p.y)
            compare(graph.selectedHandle, 0)
            // The console moves the threshold to -30 dB meanwhile.
            hub.deliver("13 13 0E 00 00 00 62")
            hub.clearFrames()
            const x = graph.width / 2, y = 4
            compare(graph.handleAt(x, y), -1)
            mousePress(graph, x, y)
            mouseMove(graph, x - 40, y)
            mouseRelease(graph, x - 40, y)
            compare(graph.selectedHandle, 0)
            hub.tickA()
            compare(hub.frames().length, 1)
            // 40 pixels to the left of -30 dB.
            fuzzyCompare((comp().thresholdDriver.value - 0x8000) / 256, -30 - 40 * 92 / graph.width, 0.3)
        }

        // The Amplifier 76's knobs are on the non-linear drivers: a console
        // gain shows in dB, the knob turned to its end sends the table's
        // last code.
        function test_amplifier76KnobsOnTheNonLinearDrivers() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            hub.deliver("13 13 0D 00 00 06 00")
            tryVerify(() => findChild(tab, "comp_nonLinearInGainDriver") !== null)
            // The flow places the knobs made for the model.
            tryVerify(() => !isPolishScheduled(findChild(tab, "compControls")))
            const input = findChild(tab, "comp_nonLinearInGainDriver")
            compare(input.positionDriver, comp().nonLinearInGainDriver)
            compare(input.driver, null)
            hub.deliver("13 13 21 00 00 00 84")
            compare(input.valueText, "+4.0 dB")
            // A finger drawn up the knob turns it up.
            const before = input.position
            mousePress(input, input.width / 2, input.height / 2)
            for (let i = 1; i <= 6; ++i)
                mouseMove(input, input.width / 2, input.height / 2 - 10 * i)
            mouseRelease(input, input.width / 2, input.height / 2 - 60)
            verify(input.position > before + 0.1)
            hub.tickA()
            compare(hub.frames().length, 1)
            verify(hub.frames()[0].startsWith("F7 13 13 21 00 00"))
            verify(findChild(tab, "comp_nonLinearOutGainDriver") !== null)
            verify(findChild(tab, "comp_nonLinearA76AttackDriver") !== null)
            const release = findChild(tab, "comp_nonLinearA76ReleaseDriver")
            hub.clearFrames()
            release.moveTo(1)
            // Its codes have no unit: the steps of its curve, as every
            // stepped control reads.
            compare(release.valueText, "126 / 126")
            const attack = findChild(tab, "comp_nonLinearA76AttackDriver")
            attack.moveTo(0)
            compare(attack.valueText, "0 / 126")
            hub.deliver("13 13 1E 00 00 43 B4")  // 46147, within the curve's middle
            verify(/^\d+ \/ 126$/.test(attack.valueText), attack.valueText)
            hub.tickA()
            // 38116, the last breakpoint of the release table.
            compare(hub.frames(), ["F7 13 13 1F 00 00 E4 94"])
        }

        // Times in their units: the dyna release on its table, the manual
        // models' attack and the gate's hold.
        function test_timesInTheirUnits() {
            openTab(ProcessingType.COMPRESSOR)
            const tab = findChild(processing, "compTab")
            hub.deliver("13 13 11 00 00 16 56")
            tryVerify(() => findChild(tab, "comp_attackDriver") !== null)
            compare(findChild(tab, "comp_attackDriver").valueText, "5.00 ms")
            hub.deliver("13 13 0D 00 00 07 00")
            tryVerify(() => findChild(tab, "comp_nonLinearDynaReleaseDriver") !== null)
            hub.deliver("13 13 26 00 00 16 56")
            compare(findChild(tab, "comp_nonLinearDynaReleaseDriver").valueText, "5.00 ms")
            hub.deliver("13 13 0D 00 00 01 00")
            openTab(ProcessingType.GATE)
            const gate = findChild(processing, "gateTab")
            hub.deliver("0F 0F 12 00 00 A4 8B")
            compare(findChild(gate, "gateHold").valueText, "1.00 s")
        }

        // Every model's controls and the Gate tab fit at each standard
        // size, alone and beside the strips (scrolled): nothing overlaps, is
        // cut off or cut short.
        function test_layoutOfEachModel_data() {
            const rows = [{ "tag": "gate", "gate": true, "model": 0, "bar": "bottom" },
                          { "tag": "gate beside the strips", "gate": true, "model": 0, "bar": "middle" },
                          { "tag": "model 1 beside the strips", "gate": false, "model": 1, "bar": "middle" },
                          { "tag": "model 6 beside the strips", "gate": false, "model": 6, "bar": "middle" }]
            for (let m = 0; m < 10; ++m)
                rows.push({ "tag": "model " + m, "gate": false, "model": m, "bar": "bottom" })
            return rows
        }
        function test_layoutOfEachModel(data) {
            pageMenu.barPosition = data.bar
            openTab(data.gate ? ProcessingType.GATE : ProcessingType.COMPRESSOR)
            hub.deliver("13 13 0D 00 00 0" + data.model + " 00")
            compare(layoutCheck.strictAtSizes(world), "")
        }

        // The gate's and the compressor's in switches: the tab's In and a
        // tap on the Dynamics panel's block send the strip's parameter 12 of
        // the block at tick A; the console's answer lights both, and the
        // panel's title says "(in)" or "(out)".  The panel shows when the
        // strips have the whole page, the tab when the editor is open.
        function test_inSwitchesBothWays_data() {
            return [{ "tag": "gate", "type": ProcessingType.GATE, "tab": "gateTab", "button": "gateInButton",
                      "block": "gate", "title": "Gate", "dest": "0F" },
                    { "tag": "compressor", "type": ProcessingType.COMPRESSOR, "tab": "compTab",
                      "button": "compInButton", "block": "comp", "title": "Comp", "dest": "13" }]
        }
        function test_inSwitchesBothWays(data) {
            const d = data.dest + " " + data.dest + " 0C 00 00 "
            hub.deliver(d + "00 00")
            hub.clearFrames()
            pageMenu.barPosition = "middle"
            openTab(data.type)
            const tab = findChild(processing, data.tab)
            verify(tab.visible)
            const button = findChild(tab, data.button)
            verify(button !== null)
            compare(button.text, "In")
            tryVerify(() => !isPolishScheduled(button.parent))
            const panel = findChild(processing, "dynamicsPanel")
            const state = findChild(panel, data.block + "State")
            compare(state.text, data.title + "  (out)")
            verify(!button.on)
            mouseClick(button)
            hub.tickA()
            compare(hub.frames(), ["F7 " + d + "01 00"])
            verify(button.on)
            compare(state.text, data.title + "  (in)")
            // The console switches it out, then in again.
            hub.deliver(d + "00 00")
            verify(!button.on)
            compare(state.text, data.title + "  (out)")
            hub.deliver(d + "01 00")
            verify(button.on)
            // A tap on the panel's block switches it out.
            pageMenu.barPosition = "top"
            tryVerify(() => panel.visible)
            compare(state.text, data.title + "  (in)")
            hub.clearFrames()
            const block = findChild(panel, data.block + "Switch")
            tryVerify(() => !isPolishScheduled(block.parent))
            mouseClick(block)
            hub.tickA()
            compare(hub.frames(), ["F7 " + d + "00 00"])
            verify(!button.on)
            compare(state.text, data.title + "  (out)")
            pageMenu.barPosition = "middle"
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
