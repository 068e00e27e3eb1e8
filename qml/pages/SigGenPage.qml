// The signal generator: its signal type, frequency, level, mute and meter.
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: page
    property QtObject model: null  // SigGenDriverModel

    color: Theme.background

    Row {
        anchors.fill: parent
        anchors.margins: 2 * Theme.spacing
        spacing: 2 * Theme.spacing

        Column {
            spacing: Theme.spacing
            Text {
                text: "Signal generator"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Picker {
                id: signalType
                objectName: "signalTypePicker"
                width: 320
                height: 4 * Theme.touch + 24
                menuModel: page.model ? page.model.signalTypeMenuModel : null
                selectOnTap: false
                onPicked: function (row) { page.model.signalTypeDriver.value = menuModel.items.get(row).value }
                Binding {
                    target: signalType.menuModel
                    property: "currentIndex"
                    value: page.model ? page.model.signalTypeDriver.value : 0
                    when: signalType.menuModel !== null
                }
            }
            ValueButton {
                objectName: "sigGenMute"
                width: 320
                height: Theme.touch
                text: "Mute"
                litColor: Theme.warning
                driver: page.model ? page.model.muteDriver : null
            }
        }
        Rotary {
            objectName: "sigGenFreq"
            width: 180
            height: 220
            label: "Frequency"
            driver: page.model ? page.model.freqDriver : null
            min: page.model ? page.model.freqMin : 0
            max: page.model ? page.model.freqMax : 1
            valueText: {
                if (!driver)
                    return ""
                const hz = 4 * Math.pow(2, driver.value / 4608)
                return hz >= 1000 ? (hz / 1000).toFixed(2) + " kHz" : hz.toFixed(0) + " Hz"
            }
        }
        Rotary {
            objectName: "sigGenLevel"
            width: 180
            height: 220
            label: "Level"
            driver: page.model ? page.model.levelDriver : null
            min: page.model ? page.model.levelMin : 0
            max: page.model ? page.model.levelMax : 1
            valueText: driver ? ((driver.value - 0x8000) / 256).toFixed(1) + " dB" : ""
        }
        Meter {
            objectName: "sigGenMeter"
            width: 24
            height: 300
            driver: page.model ? page.model.meterDriver : null
        }
    }
}
