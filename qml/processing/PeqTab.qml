// The parametric EQ of the selected channel: the graph of its four bands
// and high-pass filter over the analyser, and per band its type, gain,
// frequency and width; the EQ's in switch, Flat, the high-pass filter's in
// switch and frequency, and the meters after the EQ.  Where the panels of
// all bands do not fit under the graph (a small window, the editor at half
// height) one band's controls stand beside it, the band picked above.
import QtQuick
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls
import "units.js" as Units
import metering

Item {
    id: tab

    property QtObject holder: null
    // The channel edited: a question asked for it goes with it.
    property QtObject channel: null
    // The block's copy and paste menu is asked for from the graph: a double
    // tap with the preference "Double tap opens the copy and paste menu",
    // else a right click.
    signal menuRequested()
    readonly property var bandNames: ["LF", "LM", "HM", "HF"]
    readonly property var bandColors: ["#ff5a4f", "#3fd97a", "#3fa7ff", "#c77dff"]
    readonly property var bandFills: ["#40ff5a4f", "#403fd97a", "#403fa7ff", "#40c77dff"]
    readonly property color hpfColor: "#d0d4dc"
    // The menu items name the pictures of the type choices.
    readonly property var typeNames: ({ "PEQShelfHiIn": "Shelf", "PEQShelfMid": "Bell", "PEQShelfLowIn": "Low cut",
                                        "PEQShelfHiOut": "Shelf", "PEQShelfLowOut": "High cut" })

    function freqText(code) {
        return Units.freqText(code)
    }
    // A band's width in octaves (index 0: the band is a shelf).
    function widthText(index) {
        const text = tab.holder.widthStrings[index]
        return text === undefined ? "" : index === 0 ? text : text + " oct"
    }
    function gainText(code) {
        const db = (code - 32768) / 256
        return (db > 0.05 ? "+" : "") + db.toFixed(1) + " dB"
    }

    // Every band's panel under the graph needs this much room.
    readonly property bool compact: height < 600 || width < 1230
    // The band whose controls the compact layout shows (4: high pass).
    property int chosenBand: 0

    component TypeButtons: Row {
        id: types
        property int band: 0
        property int buttonWidth: 78
        readonly property QtObject typeModel: !tab.holder ? null
                                               : band === 0 ? tab.holder.inTypeModel
                                               : band === 3 ? tab.holder.outTypeModel : null
        spacing: 6
        height: Theme.touch
        Repeater {
            model: types.typeModel ? types.typeModel.items : null
            TextButton {
                required property QtObject qtObject
                required property int index
                objectName: "type_" + index
                width: types.buttonWidth
                height: Theme.touch
                text: tab.typeNames[qtObject.buttonText]
                highlighted: types.typeModel.currentIndex === index
                onClicked: tab.holder.setType(types.band, qtObject.value)
            }
        }
    }

    // Gain and frequency knobs over the width of one band.
    component BandKnobs: Column {
        id: knobs
        property int band: 0
        property int knobHeight: 170
        // A shown value changed (a knob turned, a band dragged on the graph,
        // the console).
        signal moved()
        readonly property QtObject widthDriver: tab.holder ? tab.holder.getSliderWidthDriver(band) : null
        spacing: 6
        Row {
            spacing: 6
            Rotary {
                objectName: "gainRotary"
                height: knobs.knobHeight
                label: "Gain"
                driver: tab.holder ? tab.holder.gainDrivers.get(knobs.band) : null
                min: tab.holder ? tab.holder.getGainMin(knobs.band) : 0
                max: tab.holder ? tab.holder.getGainMax(knobs.band) : 1
                valueText: driver ? tab.gainText(driver.value) : ""
                onValueTextChanged: knobs.moved()
            }
            Rotary {
                objectName: "freqRotary"
                height: knobs.knobHeight
                label: "Frequency"
                driver: tab.holder ? tab.holder.freqDrivers.get(knobs.band) : null
                min: tab.holder ? tab.holder.getFreqMin(knobs.band) : 0
                max: tab.holder ? tab.holder.getFreqMax(knobs.band) : 1
                valueText: driver ? tab.freqText(driver.value) : ""
                onValueTextChanged: knobs.moved()
            }
        }
        Stepper {
            objectName: "widthStepper"
            width: 246
            driver: knobs.widthDriver
            min: tab.holder ? tab.holder.getSliderWidthValueMin(knobs.band) : 1
            max: tab.holder ? tab.holder.getSliderWidthValueMax(knobs.band) : 25
            valueText: driver && tab.holder ? tab.widthText(driver.value) : ""
            onValueTextChanged: knobs.moved()
        }
    }

    component HpfKnobs: Column {
        id: hpfKnobs
        property int knobHeight: 170
        signal moved()
        spacing: 6
        ValueButton {
            objectName: "hpfInButton"
            width: 120
            text: "In"
            driver: tab.holder ? tab.holder.hpfInDriver : null
        }
        Rotary {
            objectName: "hpfFreqRotary"
            height: parent.knobHeight
            label: "Frequency"
            driver: tab.holder ? tab.holder.hpfFreqDriver : null
            min: tab.holder ? tab.holder.getHpfFreqMin() : 0
            max: tab.holder ? tab.holder.getHpfFreqMax() : 1
            valueText: driver ? tab.freqText(driver.value) : ""
            onValueTextChanged: hpfKnobs.moved()
        }
    }

    Row {
        id: topRow
        anchors { left: parent.left; top: parent.top }
        spacing: Theme.spacing
        layer.enabled: true
        TextButton {
            objectName: "peqInButton"
            width: 100
            text: "In"
            lit: tab.holder !== null && tab.holder.in
            enabled: tab.holder !== null
            onClicked: tab.holder.in = !tab.holder.in
        }
        TextButton {
            objectName: "peqFlatButton"
            width: 100
            text: "Flat"
            enabled: tab.holder !== null
            onClicked: tab.askFlat()
        }
        Row {
            objectName: "bandChooser"
            visible: tab.compact
            spacing: 6
            Repeater {
                model: tab.holder && tab.holder.hasHPF ? 5 : 4
                TextButton {
                    required property int index
                    objectName: "chooseBand_" + index
                    width: 72
                    text: index < 4 ? tab.bandNames[index] : "HPF"
                    highlighted: tab.chosenBand === index
                    // The colour of the band's handle on the graph.
                    border.color: index < 4 ? tab.bandColors[index] : tab.hpfColor
                    border.width: highlighted ? 4 : 2
                    onClicked: tab.chosenBand = index
                }
            }
        }
        TypeButtons {
            visible: tab.compact
            band: tab.chosenBand
            buttonWidth: 90
        }
    }

    Row {
        id: meters
        objectName: "peqMeters"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        spacing: 6
        Meter {
            objectName: "peqLMeter"
            width: 18
            height: parent.height
            driver: tab.holder ? tab.holder.peqLMeterDriver : null
        }
        Meter {
            objectName: "peqRMeter"
            width: 18
            height: parent.height
            visible: driver !== null
            driver: tab.holder ? tab.holder.peqRMeterDriver : null
        }
    }

    PEQ {
        id: graph
        objectName: "peqGraphView"
        anchors { left: parent.left; top: topRow.bottom; topMargin: Theme.spacing; rightMargin: Theme.spacing
                  right: tab.compact ? chosen.left : meters.left
                  bottom: tab.compact ? parent.bottom : bands.top
                  bottomMargin: tab.compact ? 0 : Theme.spacing }
        driver: tab.holder
        // A band taken on the graph is the band whose controls show.
        onBandPressed: bandIndex => tab.chosenBand = bandIndex
        onActionDoubleClicked: if (PersistentLocalSettings.doubleClickMenu.value) tab.menuRequested()
        onActionRightClicked: tab.menuRequested()
        bandList: [
            PEQQmlBand { bandLineColor: tab.bandColors[0]; bandFillColor: tab.bandFills[0] },
            PEQQmlBand { bandLineColor: tab.bandColors[1]; bandFillColor: tab.bandFills[1] },
            PEQQmlBand { bandLineColor: tab.bandColors[2]; bandFillColor: tab.bandFills[2] },
            PEQQmlBand { bandLineColor: tab.bandColors[3]; bandFillColor: tab.bandFills[3] },
            HPFQmlBand { drawBand: tab.holder !== null && tab.holder.hasHPF; addToCombined: false
                         bandLineColor: tab.hpfColor; bandFillColor: "#33d0d4dc" }
        ]
    }

    // The compact layout: the chosen band beside the graph.
    Item {
        id: chosen
        objectName: "chosenBand"
        visible: tab.compact
        // As a band's panel: a layer while its values rest.
        layer.enabled: visible && !chosenSettling.running
        Timer {
            id: chosenSettling
            interval: 500
        }
        anchors { right: meters.left; top: topRow.bottom; bottom: parent.bottom; topMargin: Theme.spacing
                  rightMargin: Theme.spacing }
        width: visible ? 246 : 0
        readonly property int knobHeight: Math.max(130, Math.min(170, height - Theme.touch - 6))
        BandKnobs {
            visible: tab.chosenBand < 4
            band: Math.min(tab.chosenBand, 3)
            knobHeight: chosen.knobHeight
            onMoved: chosenSettling.restart()
        }
        HpfKnobs {
            visible: tab.chosenBand === 4
            knobHeight: chosen.knobHeight
            onMoved: chosenSettling.restart()
        }
    }

    // A band's panel.  The knobs' arcs and the rounded corners are many small
    // triangles: at rest the panel is drawn once into a layer and costs one
    // textured quad per frame while the meters and the analyser move.  A
    // layer drawn again on every frame costs more than the panel itself, so
    // while its values move (a band dragged on the graph, the console) the
    // panel is drawn directly, until they have rested for half a second.
    component BandPanel: Rectangle {
        layer.enabled: visible && !settling.running
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        function moved() { settling.restart() }
        Timer {
            id: settling
            interval: 500
        }
    }

    component Stepper: Rectangle {
        id: stepper
        property QtObject driver: null
        property int min: 1
        property int max: 25
        property string valueText: ""
        height: Theme.touch
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.outline
        function step(by) {
            const v = Math.max(min, Math.min(max, Math.max(min, driver.value) + by))
            if (v !== driver.value)
                driver.value = v
        }
        // A lower index is a wider band: "-" narrows, "+" widens.
        TextButton {
            objectName: "narrower"
            autoRepeat: true
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: Theme.touch
            text: "-"
            enabled: stepper.driver !== null && stepper.driver.value < stepper.max
            onClicked: stepper.step(1)
        }
        Column {
            anchors.centerIn: parent
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Width"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Text {
                objectName: "widthText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: stepper.valueText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }
        TextButton {
            objectName: "wider"
            autoRepeat: true
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: Theme.touch
            text: "+"
            enabled: stepper.driver !== null && stepper.driver.value > stepper.min
            onClicked: stepper.step(-1)
        }
    }

    // The full layout: every band's panel under the graph.
    Row {
        id: bands
        objectName: "bandPanels"
        visible: !tab.compact
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: Theme.spacing
        Repeater {
            model: 4
            BandPanel {
                id: band
                required property int index
                objectName: "peqBand_" + index
                width: 246 + 12
                height: column.height + 12
                border.color: tab.bandColors[index]
                Column {
                    id: column
                    x: 6
                    y: 6
                    spacing: 6
                    Text {
                        width: 246
                        horizontalAlignment: Text.AlignHCenter
                        text: tab.bandNames[band.index]
                        color: tab.bandColors[band.index]
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        font.bold: true
                    }
                    Item {
                        width: 246
                        height: Theme.touch
                        TypeButtons {
                            band: band.index
                        }
                        Text {
                            visible: band.index === 1 || band.index === 2
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: "Bell"
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontNormal
                        }
                    }
                    BandKnobs {
                        band: band.index
                        onMoved: band.moved()
                    }
                }
            }
        }
        BandPanel {
            id: hpfPanel
            objectName: "peqHpf"
            visible: tab.holder !== null && tab.holder.hasHPF
            width: 132
            height: hpfColumn.height + 12
            border.color: tab.hpfColor
            Column {
                id: hpfColumn
                x: 6
                y: 6
                spacing: 6
                Text {
                    width: 120
                    horizontalAlignment: Text.AlignHCenter
                    text: "HPF"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: true
                }
                HpfKnobs {
                    onMoved: hpfPanel.moved()
                }
            }
        }
    }

    // "Flat" resets every band: asked first, the focus on No.  A question
    // asked for one channel goes when another channel (or no tab) takes its
    // place, so that Yes never flattens an EQ it was not asked for.
    ConfirmPanel {
        id: flatConfirm
        objectName: "peqFlatConfirm"
        anchors.fill: parent
        z: 10
    }
    function askFlat() {
        const holder = tab.holder
        flatConfirm.ask("Set every band of the EQ flat?", function () {
            if (holder && holder === tab.holder)
                holder.flat()
        })
    }
    onHolderChanged: if (flatConfirm.visible) flatConfirm.answer(false)
    onChannelChanged: if (flatConfirm.visible) flatConfirm.answer(false)
}
