// A multiband compressor of an FX unit ("MultiBC Four" or "MultiBCThree"):
// the graph (the static response, the potential response every band's
// threshold and ratio allow, the gain reduction the bands measure as the
// region below the static response, and each band's crossover shape in the
// strip underneath), the crossover frequencies and slope, and the controls
// of the band picked above the graph: in, threshold, ratio and make-up gain;
// each band's gain-reduction meter and the unit's output meters.
//
// `holder` is the FX unit's multiband holder (MBCDriverHolder); `threeBand`
// picks the three-band program.  Given the `room` of the view it stands in,
// where that is too short to keep the band's controls beside the graph, the
// view stacks: the graph as high as the room less the row above it, the
// meters beside it, and under it, each whole, the band's controls, then the
// crossovers.
import QtQuick
import QtQuick.Shapes
import TDQml 1.0
import controls
import metering
import "units.js" as Units

Item {
    id: view

    property QtObject holder: null
    property bool threeBand: false
    property int chosenBand: 0
    readonly property int bandCount: threeBand ? 3 : 4
    readonly property var bandColors: ["#ff5a4f", "#3fd97a", "#3fa7ff", "#c77dff"]
    readonly property var bandFills: ["#99ff5a4f", "#993fd97a", "#993fa7ff", "#99c77dff"]
    readonly property var ratios: [1, 1.025, 1.05, 1.075, 1.1, 1.125, 1.15, 1.175, 1.2, 1.25, 1.3, 1.35, 1.4, 1.45, 1.5,
                                   1.55, 1.6, 1.65, 1.7, 1.75, 1.8, 1.9, 2, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.8, 3, 3.2,
                                   3.4, 3.6, 3.8, 4, 4.2, 4.4, 4.6, 4.8, 5, 5.2, 5.5, 6, 6.5, 7, 7.5, 8, 9, 10, 12, 16,
                                   20]
    readonly property QtObject backEnd: graph
    // Slope values: 6, 18 and 24 dB per octave.
    readonly property var slopes: [32768, 32784, 32800]

    function freqText(code) {
        return Units.freqText(code)
    }
    // The FX gain scale: 0.5 dB per 16 steps from 0x8000 (index -12 is
    // -6 dB, 36 +18 dB).
    function gainText(index) {
        const db = index / 2
        return (db > 0 ? "+" : "") + db.toFixed(1) + " dB"
    }

    implicitWidth: 1000
    implicitHeight: 560
    // The least height that keeps the band's controls beside the graph and
    // the crossovers under it whole, with a graph of 150 px.
    readonly property real minimumHeight: Math.max(topRow.height + Theme.spacing + bandIn.height + threshold.height
                                                   + ratio.height + gain.height + 3 * panel.spacing,
                                                   topRow.height + 2 * Theme.spacing + 150 + crossovers.height)
    // The height of the view this one stands in.
    property real room: Infinity
    readonly property bool stacked: minimumHeight > room + 0.5
    // The graph of a stacked view, and the height the view then takes.
    readonly property real stackedGraphHeight: Math.max(120, room - topRow.height - Theme.spacing)
    readonly property real stackedHeight: topRow.height + Theme.spacing + stackedGraphHeight + Theme.spacing
                                          + panel.height + Theme.spacing + crossovers.height

    onChosenBandChanged: if (chosenBand >= bandCount) chosenBand = 0
    onBandCountChanged: if (chosenBand >= bandCount) chosenBand = 0

    Row {
        id: topRow
        anchors { left: parent.left; top: parent.top }
        spacing: 6
        Repeater {
            objectName: "bandChooser"
            model: view.bandCount
            TextButton {
                required property int index
                objectName: "chooseBand_" + index
                width: 96
                text: "Band " + (index + 1)
                highlighted: view.chosenBand === index
                border.color: highlighted ? view.bandColors[index] : Theme.outline
                onClicked: view.chosenBand = index
            }
        }
        Item { width: Theme.spacing; height: 1 }
        Repeater {
            model: 3
            TextButton {
                required property int index
                objectName: "slope_" + index
                width: 124
                readonly property QtObject driver: view.holder ? view.holder.GetSlopeDriver() : null
                text: ["6 dB/oct", "18 dB/oct", "24 dB/oct"][index]
                highlighted: driver !== null && driver.value === view.slopes[index]
                enabled: driver !== null
                onClicked: driver.value = view.slopes[index]
            }
        }
    }

    // Each band's gain reduction, then the unit's output.
    Row {
        id: meters
        objectName: "mbcMeters"
        // Read as one: a scrolled page shows them whole or not at all.
        readonly property bool pagedWhole: true
        anchors { right: parent.right; top: view.stacked ? frame.top : parent.top; bottom: meterLabels.top
                  bottomMargin: 4 }
        spacing: 6
        Row {
            id: grMeters
            height: parent.height
            spacing: 4
            Repeater {
                model: view.bandCount
                Meter {
                    required property int index
                    objectName: "grMeter_" + index
                    width: 14
                    height: grMeters.height
                    // The three-band program's third band is measured on the fourth meter.
                    driver: view.holder && view.holder.gainMeterDrivers
                            ? view.holder.gainMeterDrivers.get(view.threeBand && index === 2 ? 3 : index) : null
                }
            }
        }
        Row {
            id: outMeters
            height: parent.height
            spacing: 4
            Meter {
                objectName: "mbcLMeter"
                width: 18
                height: parent.height
                driver: view.holder ? view.holder.leftMeterDriver : null
            }
            Meter {
                objectName: "mbcRMeter"
                width: 18
                height: parent.height
                driver: view.holder ? view.holder.rightMeterDriver : null
            }
        }
    }
    Item {
        id: meterLabels
        anchors { right: parent.right; bottom: view.stacked ? frame.bottom : parent.bottom; left: meters.left }
        height: grLabel.implicitHeight
        Text {
            id: grLabel
            x: grMeters.x + (grMeters.width - width) / 2
            text: "GR"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Text {
            x: outMeters.x + (outMeters.width - width) / 2
            text: "Out"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }

    // The crossovers under the graph (under the band's controls, stacked).
    Row {
        id: crossovers
        x: 0
        y: view.stacked ? panel.y + panel.height + Theme.spacing : view.height - height
        spacing: 6
        Repeater {
            objectName: "crossoverKnobs"
            model: view.bandCount - 1
            Rotary {
                required property int index
                objectName: "crossover_" + index
                width: 120
                height: 150
                label: "X-over " + (index + 1)
                driver: view.holder ? view.holder.GetFreqDriver(index) : null
                min: 10699
                max: 56622
                valueText: driver ? view.freqText(driver.value) : ""
            }
        }
    }

    Rectangle {
        id: frame
        // Read as one (the graph).
        readonly property bool pagedWhole: true
        anchors { left: parent.left; top: topRow.bottom; right: view.stacked ? meters.left : panel.left
                  topMargin: Theme.spacing; rightMargin: Theme.spacing }
        // Down to the crossovers, or the room less the row above it.
        height: view.stacked ? view.stackedGraphHeight
                             : view.height - topRow.height - 2 * Theme.spacing - crossovers.height
        color: "black"
        border.color: Theme.outline

        FontMetrics {
            id: metrics
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }

        MBCBackEnd {
            id: graph
            objectName: "mbcGraph"
            anchors { fill: parent; margins: 1 }
            allowSizeChanges: true
            xScaleMargin: 1.2 * metrics.height
            yScaleMargin: 3 * metrics.averageCharacterWidth
            driver: view.holder
            type: view.threeBand ? MBCBackEnd.THREE_BAND : MBCBackEnd.FOUR_BAND
            bandList: [
                MBCQmlBand { bandIndex: 0; driverHolder: view.holder; bandColor: view.bandColors[0] },
                MBCQmlBand { bandIndex: 1; driverHolder: view.holder; bandColor: view.bandColors[1] },
                MBCQmlBand { bandIndex: 2; driverHolder: view.holder; bandColor: view.bandColors[2] },
                MBCQmlBand { bandIndex: 3; driverHolder: view.holder; bandColor: view.bandColors[3] }
            ]
        }

        // The grid: drawn again only when its paths change.
        Shape {
            anchors.fill: graph
            ShapePath {
                strokeColor: "#505560"
                strokeWidth: 1
                fillColor: "transparent"
                PathSvg { path: graph.svgPathDataScaleMinor }
            }
            ShapePath {
                strokeColor: "#8a909c"
                strokeWidth: 1
                fillColor: "transparent"
                PathSvg { path: graph.svgPathDataScaleMajor }
            }
            ShapePath {
                strokeColor: "#d0d4dc"
                strokeWidth: 1
                fillColor: "transparent"
                PathSvg { path: graph.svgPathDataScaleZero }
            }
        }

        // The band shapes in the strip under the plot.
        Repeater {
            objectName: "bandCurves"
            model: view.bandCount
            MBCCurveItem {
                required property int index
                objectName: "bandCurve_" + index
                anchors.fill: graph
                mode: MBCCurveItem.FILL_TO_BOTTOM
                points: graph.bandList[index] ? graph.bandList[index].bandCurve : null
                lineColor: view.bandColors[index]
                fillColor: view.bandFills[index]
                lineWidth: view.chosenBand === index ? 3 : 1.5
            }
        }
        MBCCurveItem {
            objectName: "grCurve"
            anchors { left: graph.left; right: graph.right; top: graph.top }
            height: graph.plotHeight
            mode: MBCCurveItem.FILL_OUTLINE
            points: graph.grPoints
            fillColor: "#b0ffb23f"
            lineWidth: 0
        }
        MBCCurveItem {
            objectName: "potentialCurve"
            anchors { left: graph.left; right: graph.right; top: graph.top }
            height: graph.plotHeight
            points: graph.potentialPoints
            lineColor: "#9aa1ad"
            lineWidth: 1.5
        }
        MBCCurveItem {
            objectName: "staticCurve"
            anchors { left: graph.left; right: graph.right; top: graph.top }
            height: graph.plotHeight
            points: graph.staticPoints
            lineColor: "white"
            lineWidth: 2.5
        }

        Repeater {
            model: graph.scaleTextList
            Text {
                required property QtObject qtObject
                x: graph.x + Math.max(0, Math.min(graph.width - width, qtObject.position.x - width / 2))
                y: graph.y + Math.max(0, Math.min(graph.height - height, qtObject.position.y - height / 2))
                // On a short graph the +6 and -6 marks would run into
                // their neighbours: left out, their lines stay.
                visible: (text !== "+6" && text !== "-6") || graph.plotHeight * 6 / 46 >= height
                text: qtObject.scaleText
                color: "white"
                style: Text.Outline
                styleColor: "black"
                font: metrics.font
            }
        }
        // The unit beside the gain marks, clear of "+12".
        Text {
            objectName: "mbcGainUnit"
            x: graph.x + graph.yScaleMargin + 4
            y: graph.y + 2
            text: "dB"
            color: Theme.textDim
            font: metrics.font
        }
    }

    // The chosen band's controls: beside the graph one over another, under
    // it in rows as wide as the view.
    Flow {
        id: panel
        objectName: "mbcBandPanel"
        x: view.stacked ? 0 : meters.x - Theme.spacing - width
        y: view.stacked ? frame.y + frame.height + Theme.spacing : topRow.height + Theme.spacing
        width: view.stacked ? view.width : 260
        spacing: 6
        ValueButton {
            id: bandIn
            objectName: "bandInButton"
            width: 260
            text: "Band " + (view.chosenBand + 1) + " in"
            onValue: 32784
            offValue: 32768
            driver: view.holder ? view.holder.GetInDriver(view.chosenBand) : null
        }
        FxIndexStepper {
            id: threshold
            objectName: "thresholdStepper"
            width: 260
            label: "Threshold"
            // Its ends are its driver's: -80 to 0 dB.
            minIndex: -62
            maxIndex: 18
            format: index => Units.wholeDbText(index - 18)
            driver: view.holder ? view.holder.GetThresholdDriver(view.chosenBand) : null
        }
        FxIndexStepper {
            id: ratio
            objectName: "ratioStepper"
            width: 260
            label: "Ratio"
            minIndex: 0
            maxIndex: 52
            format: index => view.ratios[index] + " : 1"
            driver: view.holder ? view.holder.GetRatioDriver(view.chosenBand) : null
        }
        FxIndexStepper {
            id: gain
            objectName: "gainStepper"
            width: 260
            label: "Make-up"
            // Its ends are its driver's: the FX tables' "Gain", -6 to +18 dB.
            format: index => view.gainText(index)
            driver: view.holder ? view.holder.GetGainDriver(view.chosenBand) : null
        }
    }
}
