// The high-pass filter of the selected channel: its curve on the graph, its
// slope, frequency and in switch.
import QtQuick
import TDQml 1.0
import controls
import "units.js" as Units

Item {
    id: tab

    property QtObject holder: null

    function freqText(code) {
        return Units.freqText(code)
    }

    Row {
        id: controls
        anchors { right: parent.right; top: parent.top }
        spacing: Theme.spacing
        Column {
            width: 300
            spacing: 6
            Text {
                text: "Slope"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Picker {
                id: slopes
                objectName: "hpfSlopePicker"
                width: parent.width
                menuModel: tab.holder ? tab.holder.slopeModel : null
                selectOnTap: false
                onPicked: row => tab.holder.hpfTypeDriver.value = menuModel.items.get(row).value
            }
        }
        Column {
            spacing: Theme.spacing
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

    PEQ {
        id: graph
        objectName: "hpfGraphView"
        anchors { left: parent.left; right: controls.left; top: parent.top; bottom: parent.bottom
                  rightMargin: Theme.spacing }
        driver: tab.holder
        rtaGraphVisible: false
        bandList: [ HPFQmlBand { bandLineColor: "#3fa7ff"; bandFillColor: "#403fa7ff" } ]
    }
}
