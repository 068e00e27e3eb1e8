// The compressor of the selected channel: its in switch, the model, the chosen model's
// controls, the transfer curve with its ratio, the parallel path (dry and
// wet), the side chain and the model's meters.
import QtQuick
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls
import metering
import "units.js" as Units

Item {
    id: tab

    property QtObject holder: null
    // The block's copy and paste menu is asked for from the graph: a double
    // tap with the preference "Double tap opens the copy and paste menu".
    signal menuRequested()
    // The channel edited: its compressor in switch is a driver of the strip.
    property QtObject channel: null
    // The offline editor: the values are the application's own, no console's.
    property bool offline: false
    readonly property int model: holder && holder.typeDriver ? holder.typeDriver.value : 0
    // The models that keep a threshold (a gain code) and a ratio draw the
    // transfer curve; its handles write threshold, ratio and the model's
    // gain.  The Bus model's threshold is a step, not a level: it has no
    // curve, only its knobs.
    readonly property bool curveModel: model >= CompDriverHolder.COMP_TYPE_MANUAL_PEAK
                                       && model <= CompDriverHolder.COMP_TYPE_16_VU
    readonly property bool ratioModel: curveModel || model === CompDriverHolder.COMP_TYPE_BUS
    // The manual models' make-up gain (0 to +18 dB); the others of the
    // curve have a signed gain (-18 to +18 dB).
    readonly property bool manualModel: model <= CompDriverHolder.COMP_TYPE_MANUAL_RMS
    // The ranges of the parameters whose range the model decides: the
    // console reads the type it holds, which a new model reaches only after
    // the tab has made the new model's knobs.
    readonly property var thresholdRange: [0x5200, 0x9200]  // -46 to +18 dB
    readonly property var makeUpRange: [0x8000, 0x9200]     // 0 to +18 dB
    // Each model's controls: label, holder property, unit of the value
    // ("dB" gain code, "depth" a gain code taken away, "time" time code,
    // "step" one of the model's numbered steps, "switch" an on/off button,
    // else the raw value) and, where the model gives the parameter a range
    // of its own, [min, max].  The
    // non-linear drivers keep their own position; the Amp 76's attack and
    // release codes have no unit, so they read as the step of their curve
    // (0 to 126).
    readonly property var controls: {
        switch (model) {
        case CompDriverHolder.COMP_TYPE_OPTO:
            return [["Threshold", "thresholdDriver", "dB", tab.thresholdRange],
                    ["Attack", "optoAttackStateDriver", "step", [0, 2]],
                    ["Recovery", "optoRecoveryStateDriver", "step", [0, 2]],
                    ["Burn", "optoBurnDriver", "switch"], ["Transient", "optoTransientDriver", "switch"],
                    ["Gain", "signedGainDriver", "dB"]]
        case CompDriverHolder.COMP_TYPE_16T:
        case CompDriverHolder.COMP_TYPE_16_VU:
            return [["Threshold", "thresholdDriver", "dB", tab.thresholdRange], ["Gain", "signedGainDriver", "dB"]]
        case CompDriverHolder.COMP_TYPE_DUCKER:
            return [["Threshold", "duckerThresholdDriver", "dB"], ["Depth", "duckerDepthDriver", "depth"],
                    ["Attack", "duckerAttackDriver", "time"], ["Hold", "duckerHoldDriver", "time"],
                    ["Release", "duckerReleaseDriver", "time"]]
        case CompDriverHolder.COMP_TYPE_AMPLIFIER_76:
            return [["Input", "nonLinearInGainDriver", "dB"], ["Output", "nonLinearOutGainDriver", "dB"],
                    ["Attack", "nonLinearA76AttackDriver", "step", [0, 126]],
                    ["Release", "nonLinearA76ReleaseDriver", "step", [0, 126]],
                    ["Ratio", "a76RatioStateDriver", "step", [0, 4]], ["A/B", "a76ABStateDriver", "switch"]]
        case CompDriverHolder.COMP_TYPE_DYNA_COMP:
            return [["Threshold", "nonLinearDynaThreshDriver", "dB"],
                    ["Release", "nonLinearDynaReleaseDriver", "time"],
                    ["Detector", "dynaDetectorDriver", "switch"], ["Gain", "signedGainDriver", "dB"]]
        case CompDriverHolder.COMP_TYPE_LEVEL_AMP:
            // Its gain is the make-up parameter, 0 to 100 on this model.
            return [["Gain", "makeUpGainDriver", "", [0, 100]], ["Peak", "levelAmpPeakDriver"],
                    ["Limit", "levelAmpLimitDriver"], ["R37", "r37Driver"], ["A/B", "a76ABStateDriver", "switch"]]
        case CompDriverHolder.COMP_TYPE_BUS:
            // Threshold, attack and release are steps of the model.
            return [["Threshold", "thresholdDriver", "step", [0, 120]], ["Attack", "attackDriver", "step", [0, 5]],
                    ["Release", "releaseDriver", "step", [0, 4]], ["Make-up", "makeUpGainDriver", "dB", tab.makeUpRange]]
        default:
            return [["Threshold", "thresholdDriver", "dB", tab.thresholdRange],
                    ["Attack", "attackDriver", "time", [0x2261, 0x7f79]],
                    ["Release", "releaseDriver", "time", [0x6d5c, 0x92a5]],
                    ["Make-up", "makeUpGainDriver", "dB", tab.makeUpRange]]
        }
    }
    // A meter's scale in dB beside the bars: each mark at its level, held
    // within the bar, "dB" under it where the meters have their names.
    component DbScale: Item {
        id: dbScale
        property var marks: []
        property real topDb: 0
        property real bottomDb: -1
        // As a meter's bar: the column's height less its name under it.
        readonly property real barHeight: height - unit.height - 4
        width: 30
        height: parent ? parent.height : 0
        Repeater {
            model: dbScale.marks
            delegate: Text {
                required property real modelData
                readonly property real at: (dbScale.topDb - modelData) / (dbScale.topDb - dbScale.bottomDb)
                                           * dbScale.barHeight
                anchors.right: parent.right
                y: Math.max(0, Math.min(dbScale.barHeight - height, at - height / 2))
                text: (modelData > 0 ? "+" : "") + modelData
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall - 3
            }
        }
        Text {
            id: unit
            anchors { bottom: parent.bottom; right: parent.right }
            text: "dB"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }
    // A ratio of the table in one form: its texts keep two blanks in
    // "1  : 1", which reads as "1 : 1" as every other row.
    function ratioText(index) {
        return tab.holder.ratioStrings[index].replace(/ +/g, " ")
    }
    // A value the console has not given: the Bus model's make-up lies
    // beyond the bytes of the record a state image carries for it, so
    // online it is known only once one arrives (or this application sets
    // one) after the last state image, whatever its value.  Offline the
    // value shown is the one the application holds.
    function notGiven(property, face) {
        return !tab.offline && tab.model === CompDriverHolder.COMP_TYPE_BUS && property === "makeUpGainDriver"
               && !face.given
    }
    // Beside the strips the tab is low: the knobs take one row across the
    // whole width, the graph and the meters a row under them, the parallel
    // path and the side chain one more (or the same, for a model without a
    // graph).  Over the page the knobs stand in two rows beside the graph
    // and its meters, the parallel path and the side chain under them (or
    // beside them where the page is wide).
    // Every row ends on a line that cuts no control, so the view rests and
    // pages on whole ones.
    readonly property bool low: height < 420
    readonly property var modelNames: ["Manual Peak", "Manual RMS", "Opto", "16T", "16 VU", "Ducker", "Amp 76",
                                       "Dyna", "Level Amp", "Bus"]

    // Scrolls where the tab is lower than its controls; the cue at its right
    // edge shows that more lies below.  It rests and pages on whole
    // controls, as high as those that fit.
    Flickable {
        id: scroll
        objectName: "compScroll"
        property Item scrollCue: compCue
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: compCue.shown
        contentWidth: width
        contentHeight: content.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: content
            readonly property real gap: Theme.spacing
            // Clear of the cue's lane (kept whether or not the cue shows:
            // the layout decides whether the content needs it).
            width: scroll.width - compCue.width - 2
            height: side.y + side.height
            // The knobs' top, under the model buttons.
            readonly property real knobsTop: models.height + gap / 2
            // The parallel path and the side chain, side by side.
            readonly property real sideWidth: parallel.width + gap + sideChain.width
            readonly property real sideHeight: Math.max(parallel.height, sideChain.height)
            // The knobs in one row across the width, the rest in a row under
            // them: beside the strips, and over the page for a model without
            // a graph where all then fits in the room.
            readonly property bool flat: tab.low
                                         || (!tab.curveModel && knobsTop + 170 + gap + sideHeight <= tab.height
                                             && width - meters.width - gap - sideWidth >= 0)
            // The graph keeps room to be dragged.
            readonly property real graphLeast: tab.curveModel ? 300 : 0
            // Without a graph (the Bus model) the ratio reads over the meters.
            readonly property bool ratioOverMeters: tab.ratioModel && !tab.curveModel
            readonly property real metersTop: ratioOverMeters ? ratioText.height + 6 : 0
            // The row of the graph and the meters: beside the knobs in two
            // rows, or under them in one.
            readonly property real rowX: flat ? 0 : knobs.width + gap
            readonly property real rowY: flat ? knobs.y + knobs.height + gap : knobs.y
            // The parallel path and the side chain in the same row where it
            // has room for them.
            readonly property bool sideBeside: width - rowX - (graphLeast > 0 ? graphLeast + gap : 0)
                                               - meters.width - gap - sideWidth >= 0
            // The row's height: over the page the knobs' rows (or a graph
            // high enough to be dragged), filling the room where all fits in
            // it; under the knobs in one row a page less the gap over it,
            // for the graph, or as high as the side chain.
            readonly property real rowLeast: flat ? (tab.curveModel ? 240 : sideHeight)
                                                     : Math.max(knobs.height, tab.curveModel ? 270 : 160)
            readonly property real rowHeight: {
                if (flat)
                    return tab.curveModel ? Math.max(rowLeast, tab.height - gap) : rowLeast
                const below = sideBeside ? 0 : gap + sideHeight
                return rowY + rowLeast + below <= tab.height ? tab.height - rowY - below : rowLeast
            }

            Flow {
                id: models
                objectName: "compModels"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                spacing: 4
                ValueButton {
                    objectName: "compInButton"
                    width: 100
                    height: Theme.touch
                    text: "In"
                    driver: tab.channel && tab.channel.compInDriver ? tab.channel.compInDriver : null
                }
                Repeater {
                    model: tab.modelNames
                    delegate: TextButton {
                        required property string modelData
                        required property int index
                        objectName: "compModel_" + index
                        width: 140
                        // Low enough that at 1024 x 768, with a window
                        // frame too (1024 x 749 inside), the knobs stay
                        // whole above the fold with the buttons.
                        height: Theme.touch - 12
                        text: modelData
                        highlighted: tab.model === index
                        onClicked: if (tab.holder) tab.holder.typeDriver.value = index
                    }
                }
            }

            Flow {
                id: knobs
                objectName: "compControls"
                x: 0
                y: content.knobsTop
                // One row across the width where the rest stands under it;
                // else two rows: three knobs a row, with room in the next for two
                // knobs and a switch (or the Bus make-up's note), four where
                // the model has two switches.
                width: content.flat ? content.width
                       : tab.model === CompDriverHolder.COMP_TYPE_OPTO ? 4 * (120 + spacing) - spacing
                       : 2 * (120 + spacing) + 140
                spacing: Theme.spacing / 2
                Repeater {
                    model: tab.controls.filter(c => c[2] !== "switch")
                    delegate: Rotary {
                        required property var modelData
                        readonly property QtObject face: tab.holder ? tab.holder[modelData[1]] : null
                        readonly property bool nonLinear: modelData[1].indexOf("nonLinear") === 0
                        readonly property var range: modelData.length > 3 ? modelData[3] : null
                        objectName: "comp_" + modelData[1]
                        label: modelData[0]
                        room: tab.height
                        driver: nonLinear ? null : face
                        positionDriver: nonLinear ? face : null
                        min: range ? range[0] : driver ? driver.min() : 0
                        max: range ? range[1] : driver ? driver.max() : 100
                        // A value the console holds outside the control's
                        // range (a record another model left) says so.
                        readonly property string outside: nonLinear || face === null ? ""
                                                          : tab.notGiven(modelData[1], face) ? "Not known"
                                                          : Units.outOfRangeText(face.value, min, max)
                        valueText: !face ? ""
                                   : outside !== "" ? outside
                                   : modelData[2] === "step" ? Units.stepText(nonLinear ? Math.round(position * range[1])
                                                                                        : face.value, range[1])
                                   : Units.valueText(modelData[2], nonLinear ? face.getUWORDValueForFloatValue(face.floatValue)
                                                                             : face.value)
                    }
                }
                // Offline no file keeps the Bus make-up: a state image,
                // which shows and scenes are, carries the Bus record's first
                // six bytes only.  Said beside the make-up, the last of the
                // model's knobs: narrow enough to share its row wherever the
                // make-up's row has room for one more knob.
                Text {
                    id: busNote
                    objectName: "compBusMakeUpNote"
                    visible: tab.offline && tab.model === CompDriverHolder.COMP_TYPE_BUS
                    width: 120
                    wrapMode: Text.Wrap
                    text: "Scene and show files do not keep the Bus make-up: after a restart it is 0 dB."
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                // The ratio as a control of its own, beside its handle on the
                // graph.
                Rotary {
                    objectName: "compRatio"
                    visible: tab.ratioModel
                    label: "Ratio"
                    room: tab.height
                    driver: tab.holder ? tab.holder.ratioDriver : null
                    min: 0
                    max: tab.holder ? Math.max(1, tab.holder.ratioCount - 1) : 1
                    valueText: !driver ? ""
                               : Units.outOfRangeText(driver.value, 0, tab.holder.ratioCount - 1)
                                 || tab.ratioText(driver.value)
                }
                Repeater {
                    model: tab.controls.filter(c => c[2] === "switch")
                    delegate: ValueButton {
                        required property var modelData
                        objectName: "comp_" + modelData[1]
                        width: 140
                        text: modelData[0]
                        driver: tab.holder ? tab.holder[modelData[1]] : null
                    }
                }
                ValueButton {
                    objectName: "compSoftKnee"
                    visible: tab.manualModel || tab.model === CompDriverHolder.COMP_TYPE_16T
                    width: 140
                    text: "Soft knee"
                    driver: tab.holder ? tab.holder.softKneeDriver : null
                }
            }

            // The ratio over the graph (or over the meters).
            Item {
                id: graphArea
                x: content.ratioOverMeters ? meters.x : content.rowX
                y: content.rowY
                width: content.ratioOverMeters ? meters.width
                       : content.graphLeast > 0 ? meters.x - content.gap - x : 0
                height: content.ratioOverMeters ? ratioText.height : content.rowHeight
                visible: tab.ratioModel

                Text {
                    id: ratioText
                    objectName: "compRatioText"
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    wrapMode: Text.Wrap
                    visible: tab.ratioModel
                    readonly property int index: tab.holder && tab.holder.ratioDriver ? tab.holder.ratioDriver.value : -1
                    text: !tab.holder || !tab.holder.ratioDriver ? ""
                          : index >= 0 && index < tab.holder.ratioCount ? "Ratio " + tab.ratioText(index)
                          : "Ratio out of range"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }

                CompGraph {
                    id: graph
                    objectName: "compGraph"
                    anchors { left: parent.left; right: parent.right; top: ratioText.bottom; bottom: parent.bottom
                              topMargin: 6 }
                    visible: tab.curveModel
                    holder: tab.holder
                    // The model's own gain: the manual models' make-up, the
                    // others' signed gain.
                    makeUpGainDriver: !tab.holder ? null
                                      : tab.manualModel ? tab.holder.makeUpGainDriver : tab.holder.signedGainDriver
                    minMakeUpDb: tab.manualModel ? 0 : -18
                    onActionDoubleClicked: if (PersistentLocalSettings.doubleClickMenu.value) tab.menuRequested()
                }
            }

            Row {
                id: meters
                objectName: "compMeters"
                // At the row's right end, or before the parallel path and
                // the side chain where they share the row; the graph takes
                // the room between.
                x: content.graphLeast > 0 ? (content.sideBeside ? side.x : content.width) - content.gap - width
                                          : content.rowX
                y: content.rowY + content.metersTop
                height: content.rowHeight - content.metersTop
                spacing: 6
                // Whole pixels: the graph beside it keeps a whole width, so
                // that a handle held at its right edge ends on it exactly.
                width: Math.ceil(implicitWidth)
                // A stereo channel meters its two sides, a mono channel its
                // level; the gain reduction hangs from the top, read on the
                // model's own metering point (the VU models' or the peak
                // one).
                readonly property bool stereo: tab.channel !== null && tab.channel.isStereo === true
                readonly property bool vuModel: [CompDriverHolder.COMP_TYPE_OPTO, CompDriverHolder.COMP_TYPE_16_VU,
                                                 CompDriverHolder.COMP_TYPE_AMPLIFIER_76].indexOf(tab.model) >= 0
                // The level meters' dB scale (their -30 to +18 dB).
                DbScale {
                    objectName: "compLevelScale"
                    marks: [18, 12, 6, 0, -6, -12, -18, -24, -30]
                    topDb: 18
                    bottomDb: -30
                }
                Repeater {
                    model: [{ name: "Key", driver: tab.holder ? tab.holder.compSCMeterDriver : null },
                            { name: meters.stereo ? "L" : "Level",
                              driver: tab.holder ? tab.holder.compLMeterDriver : null },
                            { name: "R", driver: meters.stereo && tab.holder ? tab.holder.compRMeterDriver : null },
                            { name: "GR", reduction: true,
                              driver: !tab.holder ? null : meters.vuModel ? tab.holder.compGRVUMeterDriver
                                                                          : tab.holder.compPeakGRMeterDriver }]
                    delegate: Column {
                        required property var modelData
                        objectName: "compMeter_" + modelData.name
                        visible: modelData.driver !== null
                        height: meters.height
                        spacing: 4
                        Meter {
                            objectName: "compMeterBar_" + modelData.name
                            width: 22
                            height: parent.height - caption.height - 4
                            driver: modelData.driver
                            reduction: modelData.reduction === true
                        }
                        Text {
                            id: caption
                            text: modelData.name
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
                // The gain reduction's scale: 0 at the top, 20 dB down.
                DbScale {
                    objectName: "compReductionScale"
                    marks: [0, -5, -10, -15, -20]
                    topDb: 0
                    bottomDb: -20
                }
            }

            // The parallel path and the side chain: at the right end of the
            // graph's row where it has room for them, else a row under it.
            Row {
                id: side
                x: content.sideBeside ? content.width - width : 0
                y: content.sideBeside ? content.rowY : content.rowY + content.rowHeight + content.gap
                height: content.sideBeside ? content.rowHeight : content.sideHeight
                spacing: content.gap
                Row {
                    id: parallel
                    objectName: "compParallel"
                    spacing: content.gap
                    readonly property QtObject path: tab.holder ? tab.holder.compParallelPathDriverPackage : null
                    Fader {
                        objectName: "compDry"
                        label: "Dry"
                        height: 220
                        driver: parallel.path ? parallel.path.dryCCDriver : null
                    }
                    Fader {
                        objectName: "compWet"
                        label: "Wet"
                        height: 220
                        driver: parallel.path ? parallel.path.wetCCDriver : null
                    }
                    ValueButton {
                        objectName: "compParallelIn"
                        width: 120
                        text: "Parallel"
                        driver: parallel.path ? parallel.path.parallelPathDriver : null
                    }
                }
                SideChainPanel {
                    id: sideChain
                    objectName: "compSideChain"
                    sideChain: tab.holder ? tab.holder.compSideChainDriverPackage : null
                }
            }
        }
    }
    ScrollCue {
        id: compCue
        objectName: "compScrollCue"
        target: scroll
        room: tab.height
    }
}
