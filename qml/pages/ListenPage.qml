// Listen (PAFL) setup: the listen switches, the trims and delay of the
// listen bus, the tap point of the input sends to it, and the external input
// fed into it: its source type and socket (applied with Apply, or dropped
// with Cancel while a choice is pending), the preamp of the socket patched
// there and the input's meter.
import QtQuick
import TDQml 1.0
import controls
import metering
import "../processing/units.js" as Units

Rectangle {
    id: page
    property QtObject model: null  // PaflSetupDriverModel
    // Room kept free at the bottom (for a button laid over the page).
    property real bottomReserve: 0

    function gainText(code) { return ((code - 0x8000) / 256).toFixed(1) + " dB" }
    function pick(menu, value) {
        for (let i = 0; menu && i < menu.items.count; ++i)
            if (menu.items.get(i).value === value)
                return i
        return -1
    }

    color: Theme.background

    Flickable {
        objectName: "listenFlick"
        id: listenFlick
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: listenFlickCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: listenFlickCue; parent: listenFlick; target: listenFlick
                    room: Math.max(0, page.height - 4 * Theme.spacing - page.bottomReserve) }
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        height: listenFlickCue.shown
        contentHeight: content.implicitHeight
        contentWidth: width
        clip: true

        Flow {
            id: content
            width: parent.width
            spacing: 2 * Theme.spacing

            Text {
                width: parent.width
                readonly property bool heading: true
                text: "Listen"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Flow {
                width: parent.width
                spacing: Theme.spacing
                Repeater {
                    model: page.model ? [
                        { "name": "additive", "text": "Additive", "driver": page.model.additiveDriver },
                        { "name": "selFollows", "text": "Select follows PAFL", "driver": page.model.selFollowsPaflDriver },
                        { "name": "followsMix", "text": "PAFL follows mix", "driver": page.model.followsMixDriver },
                        { "name": "inputOverride", "text": "Input overrides mix", "driver": page.model.inputOverrideMixDriver },
                        { "name": "lrToPafl", "text": "Main LR to PAFL", "driver": page.model.lrToPaflDriver },
                        { "name": "outputAfl", "text": "Outputs AFL", "driver": page.model.outputAflDriver },
                        { "name": "inputAfl", "text": "Inputs AFL", "driver": page.model.inputAflDriver }
                    ] : []
                    ValueButton {
                        required property var modelData
                        objectName: modelData.name
                        width: 290
                        height: Theme.touch
                        text: modelData.text
                        driver: modelData.driver
                    }
                }
            }

            Column {
                spacing: Theme.spacing
                Text {
                    readonly property bool heading: true
                    text: "Trims and tap point"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                }
                Row {
                  spacing: Theme.spacing
                  Row {
                    spacing: Theme.spacing
                    Rotary {
                        objectName: "paflTrim"
                        width: 150
                        height: 190
                        label: "PAFL trim"
                        driver: page.model ? page.model.paflTrimDriver : null
                        valueText: driver ? page.gainText(driver.value) : ""
                    }
                    Rotary {
                        objectName: "paflOutTrim"
                        width: 150
                        height: 190
                        label: "PAFL out"
                        driver: page.model ? page.model.paflOutTrimDriver : null
                        valueText: driver ? (driver.value === 0 ? "Off" : page.gainText(driver.value)) : ""
                    }
                    // The delay's knob, and a tenth of a millisecond down and
                    // up under it.
                    Column {
                      spacing: Theme.spacing
                      Rotary {
                        id: paflDelay
                        objectName: "paflDelay"
                        width: 150
                        height: 190
                        label: "Delay"
                        driver: page.model ? page.model.delayPaflTime : null
                        // The console declares no range: samples at 96 kHz,
                        // up to a mix's longest delay (0.6826 s).
                        min: 0
                        max: Units.delaySamples(0.6826)
                        valueText: driver ? Units.delayText(driver.value) : ""
                      }
                      Row {
                        spacing: Theme.spacing
                        TextButton {
                            objectName: "paflDelayDown"
                            autoRepeat: true
                            width: (paflDelay.width - Theme.spacing) / 2
                            height: Theme.touch
                            text: "\u22120.1"
                            enabled: paflDelay.driver !== null && paflDelay.driver.value > 0
                            onClicked: paflDelay.driver.value = Units.delayStep(paflDelay.driver.value, -1,
                                                                                paflDelay.max)
                        }
                        TextButton {
                            objectName: "paflDelayUp"
                            autoRepeat: true
                            width: (paflDelay.width - Theme.spacing) / 2
                            height: Theme.touch
                            text: "+0.1"
                            enabled: paflDelay.driver !== null && paflDelay.driver.value < paflDelay.max
                            onClicked: paflDelay.driver.value = Units.delayStep(paflDelay.driver.value, 1,
                                                                                paflDelay.max)
                        }
                      }
                    }
                  }
                Picker {
                    id: sendSource
                    objectName: "sendSourcePicker"
                    width: 340
                    height: 4 * Theme.touch + 24
                    menuModel: page.model ? page.model.inputMixSendSourceMenuModel : null
                    selectOnTap: false
                    onPicked: function (row) { page.model.mixerSendSource.value = menuModel.items.get(row).value }
                    Binding {
                        target: sendSource.menuModel
                        property: "currentIndex"
                        value: page.model ? page.pick(sendSource.menuModel, page.model.mixerSendSource.value) : -1
                        when: sendSource.menuModel !== null
                    }
                }
                }
            }

            Column {
                spacing: Theme.spacing
                Text {
                    readonly property bool heading: true
                    text: "External input"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                }
                Row {
                    spacing: Theme.spacing
                    Picker {
                        objectName: "extInTypePicker"
                        width: 260
                        height: 4 * Theme.touch + 24
                        menuModel: page.model ? page.model.extInSourceTypeMenuModel : null
                    }
                    Picker {
                        objectName: "extInSocketPicker"
                        width: 160
                        height: 4 * Theme.touch + 24
                        menuModel: page.model ? page.model.extInSourceMenuModel : null
                    }
                    Column {
                        spacing: Theme.spacing
                        TextButton {
                            objectName: "extInApply"
                            text: "Apply"
                            enabled: page.model !== null && page.model.extInSourceChangesPending
                            onClicked: page.model.applyPendingExtInSource()
                        }
                        TextButton {
                            objectName: "extInCancel"
                            text: "Cancel"
                            enabled: page.model !== null && page.model.extInSourceChangesPending
                            onClicked: page.model.cancelPendingExtInSource()
                        }
                        ValueButton {
                            objectName: "extInMute"
                            width: 140
                            height: Theme.touch
                            text: "Mute"
                            litColor: Theme.warning
                            driver: page.model ? page.model.extInMuteDriver : null
                        }
                    }
                    Meter {
                        objectName: "extInMeter"
                        width: 24
                        height: 4 * Theme.touch
                        driver: page.model ? page.model.preExtInMeterDriver : null
                    }
                    Rotary {
                        objectName: "extInTrim"
                        width: 150
                        height: 190
                        label: "Ext in trim"
                        driver: page.model ? page.model.extInTrim : null
                        valueText: driver ? page.gainText(driver.value) : ""
                    }
                    PreampPanel {
                        objectName: "extInPreamp"
                        width: 420
                        visible: page.model !== null && page.model.preampControls.showPreampControls
                        title: "Socket"
                        gainDriver: page.model ? page.model.preampControls.gainDriver : null
                        padDriver: page.model ? page.model.preampControls.padDriver : null
                        phantomDriver: page.model ? page.model.preampControls.phantomPwrDriver : null
                    }
                }
            }
        }
    }
}
