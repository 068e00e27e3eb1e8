// The signal generator: its signal type, frequency (greyed, "None", for white
// and pink noise), level, mute and meter,
// and under them the mixes it feeds: one switch per mix of the console's
// configuration (groups, aux mixes, Main LR, matrices), e.g. to ring out a
// wedge on its aux.
import QtQuick
import TDQml 1.0
import controls
import metering
import "../processing/units.js" as Units

Rectangle {
    id: page
    property QtObject model: null  // SigGenDriverModel
    // The mixes come from the channel manager's configured mixes.
    property QtObject channelManager: null
    readonly property QtObject mixes: channelManager ? channelManager.configuredMixChannels : null
    // 0 sine, 1 white noise, 2 pink noise, 3 band-pass noise.
    readonly property int signalType: model && model.signalTypeDriver ? model.signalTypeDriver.value : 0

    color: Theme.background

    Flickable {
        id: scroll
        objectName: "sigGenScroll"
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: sigGenScrollCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: sigGenScrollCue; parent: scroll; target: scroll
                    room: Math.max(0, page.height - 4 * Theme.spacing) }
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        height: sigGenScrollCue.shown
        contentWidth: width
        contentHeight: content.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: scroll.width - sigGenScrollCue.width
            spacing: 2 * Theme.spacing

            Row {
                spacing: 2 * Theme.spacing

                Column {
                    spacing: Theme.spacing
                    Text {
                        readonly property bool heading: true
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
                // The frequency of the sine and the band of the band-pass
                // noise; white and pink noise have none.
                Rotary {
                    objectName: "sigGenFreq"
                    width: 180
                    height: 220
                    label: "Frequency"
                    enabled: page.signalType !== 1 && page.signalType !== 2
                    opacity: enabled ? 1 : 0.4
                    driver: page.model ? page.model.freqDriver : null
                    min: page.model ? page.model.freqMin : 0
                    max: page.model ? page.model.freqMax : 1
                    valueText: {
                        if (!driver)
                            return ""
                        if (!enabled)
                            return "None"
                        // In the form of every other frequency: "1.00 kHz".
                        return Units.freqText(driver.value)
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

            Text {
                readonly property bool heading: true
                text: "Feeds"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Flow {
                objectName: "sigGenFeeds"
                width: parent.width
                spacing: Theme.spacing
                Repeater {
                    model: page.mixes
                    delegate: ValueButton {
                        required property QtObject qtObject
                        objectName: "sigGenFeed_" + qtObject.shortDesignator
                        width: 110
                        height: Theme.touch
                        text: qtObject.shortDesignator
                        driver: qtObject.sigGenInDriver
                    }
                }
            }
        }
    }
}
