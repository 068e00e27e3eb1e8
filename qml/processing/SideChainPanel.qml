// The side chain of a dynamics block: the key source (the channel itself,
// another channel or the main mix) and the key filter with its type,
// frequency and in switch.
import QtQuick
import TDQml 1.0
import controls
import "units.js" as Units

Column {
    id: panel

    property QtObject sideChain: null
    readonly property QtObject typeDriver: sideChain ? sideChain.scFilterType : null
    readonly property int filterType: typeDriver ? typeDriver.value : SideChainDriverPackage.HPF

    function freqText(code) {
        return Units.freqText(code)
    }

    spacing: Theme.spacing
    width: 380

    Text {
        text: "Key source"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }
    Row {
        spacing: Theme.spacing
        Picker {
            objectName: "scSourcePicker"
            width: panel.width - freq.width - Theme.spacing
            height: freq.height
            // Rows of one height, paged whole either way.
            wrapText: true
            menuModel: panel.sideChain ? panel.sideChain.scRoutingModel : null
            selectOnTap: false
            onPicked: row => panel.sideChain.setRoutingIndex(row)
        }
        Rotary {
            id: freq
            objectName: "scFreqRotary"
            label: "Frequency"
            driver: panel.sideChain ? panel.sideChain.scFilterFreq : null
            min: panel.filterType === SideChainDriverPackage.BPF ? SideChainDriverPackage.BPF_MIN
               : panel.filterType === SideChainDriverPackage.LPF ? SideChainDriverPackage.LPF_MIN
               : SideChainDriverPackage.HPF_MIN
            max: panel.filterType === SideChainDriverPackage.BPF ? SideChainDriverPackage.BPF_MAX
               : panel.filterType === SideChainDriverPackage.LPF ? SideChainDriverPackage.LPF_MAX
               : SideChainDriverPackage.HPF_MAX
            valueText: driver ? panel.freqText(driver.value) : ""
        }
    }
    Row {
        spacing: 6
        Repeater {
            model: [{ text: "HPF", value: SideChainDriverPackage.HPF },
                    { text: "BPF", value: SideChainDriverPackage.BPF },
                    { text: "LPF", value: SideChainDriverPackage.LPF }]
            delegate: TextButton {
                required property var modelData
                objectName: "scFilter" + modelData.text
                width: 80
                height: Theme.touch
                text: modelData.text
                highlighted: panel.filterType === modelData.value
                onClicked: if (panel.typeDriver) panel.typeDriver.value = modelData.value
            }
        }
        ValueButton {
            objectName: "scInButton"
            width: 122
            text: "Filter in"
            driver: panel.sideChain ? panel.sideChain.scFilterIn : null
        }
    }
}
