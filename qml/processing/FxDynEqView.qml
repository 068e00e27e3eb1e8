// The dynamic EQ of an FX unit ("Dynamic EQ 4"): the EQ graph of its four
// dynamic bands (the static curve and, online, the curve the band's gain
// reduction makes; drag a handle to move a band's frequency), and the
// controls of the band picked above it: in, above/below, frequency, width,
// threshold and ratio; the unit's bypass and its output meters.
//
// `holder` is the FX unit's dynamic-EQ holder (DynEQDriverHolder).  Given
// the `room` of the view it stands in, where that is too short to keep the
// band's controls beside the graph, the view stacks: the graph as high as
// the room less the row above it, the meters beside it, and the band's
// controls under it, each whole.
import QtQuick
import TDQml 1.0
import controls
import metering
import "units.js" as Units

Item {
    id: view

    property QtObject holder: null
    property int chosenBand: 0
    readonly property var bandColors: ["#ff5a4f", "#3fd97a", "#3fa7ff", "#c77dff"]
    readonly property var bandFills: ["#40ff5a4f", "#403fd97a", "#403fa7ff", "#40c77dff"]
    // The width of each width index in octaves, as the PEQ reads them
    // ("0.88 oct"); index 0 makes the band a shelf (low on band 1, high on
    // the others).  A higher index is a narrower band.
    readonly property var widths: ["Shelf", "2.1 oct", "1.9 oct", "1.7 oct", "1.5 oct", "1.4 oct", "1.27 oct",
                                   "1.2 oct", "1.12 oct", "1.1 oct", "1.05 oct", "1 oct", "0.97 oct", "0.94 oct",
                                   "0.9 oct", "0.88 oct", "0.86 oct", "0.8 oct", "0.78 oct", "3/4 oct", "0.7 oct",
                                   "2/3 oct", "0.62 oct", "0.55 oct", "0.45 oct", "0.38 oct", "1/3 oct", "0.28 oct",
                                   "1/4 oct", "0.2 oct", "1/6 oct", "0.15 oct", "1/9 oct"]
    // 1 - 1/R above ratio index 24 (and its inverse below): the R of each step.
    readonly property var ratios: [1.04, 1.08, 1.12, 1.16, 1.2, 1.26, 1.32, 1.4, 1.5, 1.6, 1.7, 1.8, 2, 2.3, 2.6, 3,
                                   3.5, 4, 5, 6, 8, 12, 18, 25]

    // The index a switch parameter holds.
    function index(driver) {
        return driver ? Math.trunc((driver.value - 32768) / 16) : 0
    }
    function driverOf(param) {
        return view.holder ? view.holder.bandDriver(param, view.chosenBand) : null
    }
    function freqText(code) {
        return Units.freqText(code)
    }
    function ratioText(index) {
        if (index === 24)
            return "1 : 1"
        return index > 24 ? view.ratios[index - 25] + " : 1" : "1 : " + view.ratios[23 - index]
    }

    implicitWidth: 1000
    implicitHeight: 520
    // The least height that keeps the band's controls beside the graph.
    readonly property real minimumHeight: topRow.height + Theme.spacing + inRow.height + freqRotary.height
                                          + widthStepper.height + thresholdStepper.height + ratioStepper.height
                                          + 4 * panel.spacing
    // The height of the view this one stands in.
    property real room: Infinity
    readonly property bool stacked: minimumHeight > room + 0.5
    // The graph of a stacked view, and the height the view then takes.
    readonly property real stackedGraphHeight: Math.max(120, room - topRow.height - Theme.spacing)
    readonly property real stackedHeight: topRow.height + Theme.spacing + stackedGraphHeight + Theme.spacing
                                          + panel.height

    Row {
        id: topRow
        objectName: "dynEqTopRow"
        anchors { left: parent.left; top: parent.top }
        spacing: 6
        ValueButton {
            objectName: "bypassButton"
            width: 130
            text: "Bypass"
            onValue: 32784
            offValue: 32768
            litColor: Theme.warning
            driver: view.holder ? view.holder.bypassAllDriver : null
            lit: view.index(driver) === 1
        }
        Item { width: Theme.spacing; height: 1 }
        Repeater {
            model: 4
            TextButton {
                required property int index
                objectName: "chooseBand_" + index
                width: 96
                text: "Band " + (index + 1)
                highlighted: view.chosenBand === index
                // The colour of the band's handle on the graph.
                border.color: view.bandColors[index]
                border.width: highlighted ? 4 : 2
                onClicked: view.chosenBand = index
            }
        }
    }

    Row {
        id: meters
        objectName: "dynEqMeters"
        // Read as one: a scrolled page shows them whole or not at all.
        readonly property bool pagedWhole: true
        anchors { right: parent.right; top: view.stacked ? graph.top : parent.top; bottom: outLabel.top
                  bottomMargin: 4 }
        spacing: 4
        Meter {
            objectName: "dynEqLMeter"
            width: 18
            height: parent.height
            driver: view.holder ? view.holder.leftMeterDriver : null
        }
        Meter {
            objectName: "dynEqRMeter"
            width: 18
            height: parent.height
            driver: view.holder ? view.holder.rightMeterDriver : null
        }
    }

    Text {
        id: outLabel
        anchors { bottom: view.stacked ? graph.bottom : parent.bottom; horizontalCenter: meters.horizontalCenter }
        text: "Out"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    PEQ {
        id: graph
        objectName: "dynEqGraph"
        anchors { left: parent.left; top: topRow.bottom; right: view.stacked ? meters.left : panel.left
                  topMargin: Theme.spacing; rightMargin: Theme.spacing }
        height: view.stacked ? view.stackedGraphHeight : view.height - topRow.height - Theme.spacing
        driver: view.holder
        pinchWidthEnabled: false
        rtaGraphVisible: false
        singleSelection: true
        // A band taken on the graph is the band whose controls show.
        onBandPressed: bandIndex => { if (bandIndex < 4) view.chosenBand = bandIndex }
        bandList: [
            DynEqBand { bandLineColor: view.bandColors[0]; bandFillColor: view.bandFills[0] },
            DynEqBand { bandLineColor: view.bandColors[1]; bandFillColor: view.bandFills[1] },
            DynEqBand { bandLineColor: view.bandColors[2]; bandFillColor: view.bandFills[2] },
            DynEqBand { bandLineColor: view.bandColors[3]; bandFillColor: view.bandFills[3] },
            // The fifth band the EQ graphs share; the dynamic EQ has no
            // high-pass filter, so it is neither drawn nor summed.
            HPFQmlBand { drawBand: false; addToCombined: false }
        ]
    }

    // The chosen band's controls: beside the graph one over another, under
    // it in rows as wide as the view.
    Flow {
        id: panel
        objectName: "dynEqBandPanel"
        x: view.stacked ? 0 : meters.x - Theme.spacing - width
        y: view.stacked ? graph.y + graph.height + Theme.spacing : topRow.height + Theme.spacing
        width: view.stacked ? view.width : 260
        spacing: 6
        Row {
            id: inRow
            spacing: 6
            ValueButton {
                objectName: "bandInButton"
                width: 127
                text: "In"
                onValue: 32784
                offValue: 32768
                driver: view.driverOf(DynEQDriverHolder.BAND_IN)
                lit: driver !== null && view.index(driver) !== 0
            }
            ValueButton {
                objectName: "aboveBelowButton"
                width: 127
                text: driver && view.index(driver) !== 0 ? "Above" : "Below"
                onValue: 32784
                offValue: 32768
                driver: view.driverOf(DynEQDriverHolder.ABOVE_BELOW)
                lit: driver !== null && view.index(driver) !== 0
            }
        }
        Rotary {
            id: freqRotary
            objectName: "freqRotary"
            width: 260
            height: 150
            label: "Frequency"
            driver: view.driverOf(DynEQDriverHolder.FREQUENCY)
            min: view.holder ? view.holder.getFreqMin(view.chosenBand) : 0
            max: view.holder ? view.holder.getFreqMax(view.chosenBand) : 1
            valueText: driver ? view.freqText(driver.value) : ""
        }
        FxIndexStepper {
            id: widthStepper
            objectName: "widthStepper"
            width: 260
            label: "Width"
            minIndex: 0
            maxIndex: 32
            // As the PEQ's width: "+" widens (a lower index), "-" narrows.
            plusLowersIndex: true
            format: index => index >= 0 && index < view.widths.length ? view.widths[index] : String(index)
            driver: view.driverOf(DynEQDriverHolder.WIDTH)
        }
        FxIndexStepper {
            id: thresholdStepper
            objectName: "thresholdStepper"
            width: 260
            label: "Threshold"
            minIndex: -62
            maxIndex: 18
            format: index => Units.wholeDbText(index - 18)
            driver: view.driverOf(DynEQDriverHolder.THRESHOLD)
        }
        FxIndexStepper {
            id: ratioStepper
            objectName: "ratioStepper"
            width: 260
            label: "Ratio"
            minIndex: 0
            maxIndex: 48
            format: index => view.ratioText(index)
            driver: view.driverOf(DynEQDriverHolder.RATIO)
        }
    }
}
