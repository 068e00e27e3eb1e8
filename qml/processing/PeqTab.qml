// The parametric EQ of the selected channel: the graph of its four bands
// and high-pass filter over the analyser, and per band its type, gain,
// frequency and width; the EQ's in switch, Flat, the high-pass filter's in
// switch and frequency, and the meters after the EQ.
import QtQuick
import TDQml 1.0
import controls
import metering

Item {
    id: tab

    property QtObject holder: null
    readonly property var bandNames: ["LF", "LM", "HM", "HF"]
    readonly property var bandColors: ["#ff5a4f", "#3fd97a", "#3fa7ff", "#c77dff"]
    readonly property var bandFills: ["#40ff5a4f", "#403fd97a", "#403fa7ff", "#40c77dff"]
    // The menu items name the pictures of the type choices.
    readonly property var typeNames: ({ "PEQShelfHiIn": "Shelf", "PEQShelfMid": "Bell", "PEQShelfLowIn": "Low cut",
                                        "PEQShelfHiOut": "Shelf", "PEQShelfLowOut": "High cut" })

    function freqText(code) {
        const hz = 4 * Math.pow(2, code / 4608)
        return hz >= 1000 ? (hz / 1000).toFixed(hz >= 10000 ? 1 : 2) + " kHz" : Math.round(hz) + " Hz"
    }
    function gainText(code) {
        const db = (code - 32768) / 256
        return (db > 0.05 ? "+" : "") + db.toFixed(1) + " dB"
    }

    Row {
        id: topRow
        anchors { left: parent.left; top: parent.top }
        spacing: Theme.spacing
        TextButton {
            objectName: "peqInButton"
            width: 120
            text: "In"
            highlighted: tab.holder !== null && tab.holder.in
            enabled: tab.holder !== null
            onClicked: tab.holder.in = !tab.holder.in
        }
        TextButton {
            objectName: "peqFlatButton"
            width: 120
            text: "Flat"
            enabled: tab.holder !== null
            onClicked: tab.holder.flat()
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
        anchors { left: parent.left; right: meters.left; top: topRow.bottom; bottom: bands.top
                  topMargin: Theme.spacing; bottomMargin: Theme.spacing; rightMargin: Theme.spacing }
        driver: tab.holder
        bandList: [
            PEQQmlBand { bandLineColor: tab.bandColors[0]; bandFillColor: tab.bandFills[0] },
            PEQQmlBand { bandLineColor: tab.bandColors[1]; bandFillColor: tab.bandFills[1] },
            PEQQmlBand { bandLineColor: tab.bandColors[2]; bandFillColor: tab.bandFills[2] },
            PEQQmlBand { bandLineColor: tab.bandColors[3]; bandFillColor: tab.bandFills[3] },
            HPFQmlBand { addToCombined: false; bandLineColor: "#d0d4dc"; bandFillColor: "#33d0d4dc" }
        ]
    }

    component Stepper: Rectangle {
        id: stepper
        property QtObject driver: null
        property int min: 1
        property int max: 25
        property string valueText: ""
        height: Theme.touch
        radius: Theme.radius
        color: Theme.panel
        border.color: Theme.outline
        function step(by) {
            const v = Math.max(min, Math.min(max, Math.max(min, driver.value) + by))
            if (v !== driver.value)
                driver.value = v
        }
        TextButton {
            objectName: "wider"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: Theme.touch
            text: "-"
            enabled: stepper.driver !== null
            onClicked: stepper.step(-1)
        }
        Text {
            anchors.centerIn: parent
            text: stepper.valueText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        TextButton {
            objectName: "narrower"
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: Theme.touch
            text: "+"
            enabled: stepper.driver !== null
            onClicked: stepper.step(1)
        }
    }

    Row {
        id: bands
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: Theme.spacing
        Repeater {
            model: 4
            Rectangle {
                id: band
                required property int index
                readonly property QtObject typeModel: !tab.holder ? null
                                                       : index === 0 ? tab.holder.inTypeModel
                                                       : index === 3 ? tab.holder.outTypeModel : null
                readonly property QtObject widthDriver: tab.holder ? tab.holder.getSliderWidthDriver(index) : null
                objectName: "peqBand_" + index
                width: 2 * 120 + 3 * 6
                height: column.height + 12
                radius: Theme.radius
                color: Theme.panel
                border.color: tab.bandColors[index]
                Column {
                    id: column
                    x: 6
                    y: 6
                    spacing: 6
                    Text {
                        width: 240
                        horizontalAlignment: Text.AlignHCenter
                        text: tab.bandNames[band.index]
                        color: tab.bandColors[band.index]
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        font.bold: true
                    }
                    Row {
                        spacing: 6
                        height: Theme.touch
                        Repeater {
                            model: band.typeModel ? band.typeModel.items : null
                            TextButton {
                                required property QtObject qtObject
                                required property int index
                                objectName: "type_" + index
                                width: 76
                                height: Theme.touch
                                text: tab.typeNames[qtObject.buttonText]
                                highlighted: band.typeModel.currentIndex === index
                                onClicked: tab.holder.setType(band.index, qtObject.value)
                            }
                        }
                        Text {
                            visible: band.typeModel === null
                            width: 240
                            height: Theme.touch
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: "Bell"
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontNormal
                        }
                    }
                    Row {
                        spacing: 6
                        Rotary {
                            objectName: "gainRotary"
                            label: "Gain"
                            driver: tab.holder ? tab.holder.gainDrivers.get(band.index) : null
                            min: tab.holder ? tab.holder.getGainMin(band.index) : 0
                            max: tab.holder ? tab.holder.getGainMax(band.index) : 1
                            valueText: driver ? tab.gainText(driver.value) : ""
                        }
                        Rotary {
                            objectName: "freqRotary"
                            label: "Frequency"
                            driver: tab.holder ? tab.holder.freqDrivers.get(band.index) : null
                            min: tab.holder ? tab.holder.getFreqMin(band.index) : 0
                            max: tab.holder ? tab.holder.getFreqMax(band.index) : 1
                            valueText: driver ? tab.freqText(driver.value) : ""
                        }
                    }
                    Stepper {
                        objectName: "widthStepper"
                        width: 240
                        driver: band.widthDriver
                        min: tab.holder ? tab.holder.getSliderWidthValueMin(band.index) : 1
                        max: tab.holder ? tab.holder.getSliderWidthValueMax(band.index) : 25
                        valueText: driver && tab.holder ? "Width " + tab.holder.widthStrings[driver.value] : ""
                    }
                }
            }
        }
        Rectangle {
            objectName: "peqHpf"
            visible: tab.holder !== null && tab.holder.hasHPF
            width: 132
            height: hpfColumn.height + 12
            radius: Theme.radius
            color: Theme.panel
            border.color: "#d0d4dc"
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
                ValueButton {
                    objectName: "hpfInButton"
                    width: 120
                    text: "In"
                    driver: tab.holder ? tab.holder.hpfInDriver : null
                }
                Rotary {
                    objectName: "hpfFreqRotary"
                    label: "Frequency"
                    driver: tab.holder ? tab.holder.hpfFreqDriver : null
                    min: tab.holder ? tab.holder.getHpfFreqMin() : 0
                    max: tab.holder ? tab.holder.getHpfFreqMax() : 1
                    valueText: driver ? tab.freqText(driver.value) : ""
                }
            }
        }
    }
}
