// One channel strip as the console shows it: the colour bar with the name,
// the send buttons of the mix selected for sends on faders (assign and pre,
// while the strip has them), the pan under its balance scale, the fader with
// its meter and value, and the mute and PAFL buttons.  Audio strips, DCAs,
// MIDI strips and mute groups each show what they own; the strip rebinds
// whenever the channel replaces a driver.
import QtQuick
import TDQml 1.0
import TDImageFX 1.0
import controls
import metering

Item {
    id: root

    // The strip object (Channel and its subclasses).
    property QtObject channel: null
    // The console's PAFL lamps (QtPaflSoftKeyLedDriver); without it the
    // PAFL button lights while pressed.
    property QtObject ledDriver: null
    // Main LR's fader acts as the listen level (Setup's master fader mode):
    // the fader is then its monitor fader.
    property bool listenLevel: false
    readonly property bool monitorFader: listenLevel && channel !== null && channel.monitorFaderDriver !== undefined
                                         && channel.monitorFaderDriver !== null
    // A "⋯" at the end of the colour bar shows that a tap on the name opens
    // the strip's own settings (the page sets it on the selected strip).
    property bool settingsCue: false
    // The mix the strip's send buttons act on (the selected mix, "Aux1"):
    // its On reads "On" over that name.
    property string sendTo: ""
    // Strips side by side in a view that pages them up and down keep their
    // rows level: the send row keeps its place where a strip has neither
    // button, so that a page cuts none of their controls.
    property bool rowsLevel: false
    // The height of the rows above the fader and below it (the margins
    // with them): the fader takes the rest of the strip's height.
    readonly property real aboveFader: 2 + colourBar.height + column.spacing
                                       + (sendRow.visible ? sendRow.height + column.spacing : 0)
                                       + panRow.height + column.spacing
    readonly property real belowFader: column.spacing + buttons.height + 2

    readonly property bool isMidi: channel !== null && channel.uiChannelType === Channel.MIDI
    readonly property bool isMuteGroup: channel !== null && channel.uiChannelType === Channel.MUTEGROUP
    readonly property bool stereo: channel !== null && channel.isStereo === true
    readonly property QtObject faderDriver: monitorFader && channel && channel.monitorFaderDriver ? channel.monitorFaderDriver
                                                         : channel && channel.faderDriver ? channel.faderDriver : null
    readonly property QtObject meterDriver: channel && channel.meterDriver ? channel.meterDriver : null
    readonly property QtObject assignDriver: channel && channel.assignDriver ? channel.assignDriver : null
    readonly property QtObject preDriver: channel && channel.preDriver ? channel.preDriver : null
    readonly property QtObject panDriver: channel && channel.panDriver ? channel.panDriver : null
    readonly property QtObject muteDriver: channel && channel.muteDriver ? channel.muteDriver : null
    readonly property QtObject paflDriver: channel && channel.paflDriver ? channel.paflDriver : null
    readonly property QtObject leftMeterDriver: channel && channel.leftMeterDriver ? channel.leftMeterDriver : null
    readonly property QtObject rightMeterDriver: channel && channel.rightMeterDriver ? channel.rightMeterDriver : null
    readonly property QtObject paflProxy: {
        if (!ledDriver || !channel)
            return null
        const dca = channel.uiChannelType === Channel.DCA
        const list = dca ? ledDriver.dcaPaflProxies : ledDriver.paflProxies
        const i = dca ? channel.channelNumber - 1 : channel.channelIndex
        return i >= 0 && i < list.count ? list.get(i) : null
    }
    readonly property string faderText: monitorFader && channel && channel.monitorFaderValueString !== undefined
                                        ? channel.monitorFaderValueString
                                        : channel && channel.faderValueString !== undefined ? channel.faderValueString : ""
    readonly property string panText: channel && channel.panValueString !== undefined ? channel.panValueString : ""

    implicitWidth: 168
    implicitHeight: 760

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: channel && channel.selected ? Theme.accent : Theme.outline
        border.width: channel && channel.selected ? 3 : 1
    }

    Column {
        id: column
        anchors { fill: parent; margins: 2 }
        spacing: 2

        // The colour bar: the name, and the designator under a given name.
        // The fader takes what the other controls leave, so each of them
        // keeps to one touch target's height.
        Rectangle {
            id: colourBar
            objectName: "colourBar"
            width: parent.width
            height: Theme.touch
            radius: Theme.radius / 2
            antialiasing: false
            color: root.channel ? root.channel.channelColor : Theme.panelRaised
            readonly property color textColor: root.channel && root.channel.txtColor !== undefined
                                               ? root.channel.txtColor : "white"
            Text {
                id: nameText
                objectName: "name"
                // Beside the settings cue the name takes the room left of
                // it, a gap short of the "⋯" so that the two never touch.
                anchors { top: parent.top; topMargin: 2; left: parent.left; right: parent.right; margins: 4
                          leftMargin: root.settingsCue ? 8 : 4
                          rightMargin: root.settingsCue ? settingsMark.width + 4 + 10 : 4 }
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                // A long name ("FX1 Return" beside the settings cue) is read
                // whole in a smaller size rather than cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontSmall
                text: root.channel ? root.channel.displayName : ""
                color: parent.textColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal + 2
                font.bold: true
            }
            Text {
                anchors { top: nameText.bottom; left: nameText.left; right: nameText.right }
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: root.monitorFader ? "Listen level" : root.channel ? root.channel.designator : ""
                visible: root.monitorFader || (root.channel !== null && root.channel.displayName !== root.channel.designator)
                color: parent.textColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Rectangle {
                id: settingsMark
                objectName: "settingsCue"
                visible: root.settingsCue
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 4 }
                width: 26
                height: parent.height - 12
                radius: Theme.radius
                antialiasing: false
                color: Theme.panel
                border.color: Theme.outline
                Text {
                    anchors.centerIn: parent
                    text: "⋯"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: true
                }
            }
        }

        // Sends on faders: the strip's send to the selected mix (no row
        // while the strip has neither button, unless its rows keep level).
        Row {
            id: sendRow
            width: parent.width
            height: Theme.touch - 8
            visible: root.rowsLevel || root.assignDriver !== null || root.preDriver !== null
            spacing: Theme.spacing / 2
            ValueButton {
                id: assignButton
                objectName: "assign"
                width: (parent.width - parent.spacing) / 2
                height: parent.height
                visible: root.assignDriver !== null
                driver: root.assignDriver
                // What it switches on: the send to the selected mix.
                text: root.sendTo !== "" ? "On\n" + root.sendTo : "On"
                fontSize: root.sendTo !== "" ? Theme.fontSmall : Theme.fontNormal
            }
            ValueButton {
                id: preButton
                objectName: "pre"
                width: (parent.width - parent.spacing) / 2
                height: parent.height
                visible: root.preDriver !== null
                driver: root.preDriver
                text: "Pre"
            }
        }

        // The pan under its balance scale, both in one touch target; the
        // scale lights while the pan is dragged.
        Item {
            id: panRow
            width: parent.width
            height: Theme.touch

            Image {
                id: panScale
                objectName: "panScale"
                readonly property bool lit: pan.dragging
                width: parent.width
                // The artwork (4 : 1) drawn flatter, to leave the fader its
                // height.
                height: 14
                opacity: pan.opacity
                // The provider draws vector artwork at the size asked for, so
                // the scale asks for its own size, and asks nothing while it
                // has none.
                sourceSize: Qt.size(Math.max(1, width), Math.max(1, height))
                source: width < 1 ? ""
                                  : lit ? ImageFX.colorOverlayVector("qrc:/RadialBalanceMeter", 223, 223, 0)
                                        : ImageFX.colorOverlayVector("qrc:/RadialBalanceMeter", 0, 0, 0)
            }
            Pan {
                id: pan
                objectName: "pan"
                anchors.fill: parent
                barTop: panScale.height + 1
                opacity: root.panDriver !== null ? 1 : 0
                enabled: root.panDriver !== null
                driver: root.panDriver
                valueText: root.panText
                dragTravel: 2 * width
            }
        }

        // The fader with its meter, and the two sides of a stereo strip.
        Item {
            id: faderArea
            width: parent.width
            height: column.height - y - buttons.height - column.spacing
            visible: !root.isMuteGroup

            Fader {
                id: fader
                objectName: root.monitorFader ? "monitorFader" : "fader"
                anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
                width: 104
                driver: root.faderDriver
                valueText: root.faderText
                valueOnCap: true
            }
            FaderMeter {
                id: faderMeter
                objectName: "faderMeter"
                anchors.left: fader.right
                anchors.leftMargin: 4
                y: fader.travelTop
                width: 16
                height: fader.travelHeight
                visible: root.meterDriver !== null
                driver: root.meterDriver
                knobY: fader.capY - fader.travelTop
                knobHeight: fader.capHeight
                knobStripeY: fader.capHeight / 2 - 1.5
                knobStripeHeight: 3
            }
            Row {
                objectName: "stereoMeters"
                anchors.left: faderMeter.right
                anchors.leftMargin: 4
                y: fader.travelTop
                height: fader.travelHeight
                spacing: 2
                visible: root.leftMeterDriver !== null && root.rightMeterDriver !== null
                Meter {
                    objectName: "leftMeter"
                    width: 10
                    height: parent.height
                    driver: root.leftMeterDriver
                }
                Meter {
                    objectName: "rightMeter"
                    width: 10
                    height: parent.height
                    driver: root.rightMeterDriver
                }
            }
        }

        // Mute and PAFL; a MIDI strip adds select, and its buttons light
        // with their LEDs.
        Column {
            id: buttons
            width: parent.width
            spacing: Theme.spacing / 2

            ValueButton {
                objectName: "sel"
                visible: root.isMidi
                width: parent.width
                driver: root.isMidi ? root.channel.selDriver : null
                text: "Sel"
                latching: false
                litColor: Theme.accent
                lit: root.isMidi && root.channel.selLedDriver !== null && root.channel.selLedDriver.value !== 0
            }
            Row {
                width: parent.width
                height: Theme.touch
                spacing: Theme.spacing / 2
                readonly property real buttonWidth: root.paflDriver !== null ? (width - spacing) / 2 : width

                ValueButton {
                    id: muteButton
                    objectName: "mute"
                    width: parent.buttonWidth
                    driver: root.muteDriver
                    text: "Mute"
                    litColor: Theme.warning
                    latching: !root.isMidi
                    lit: root.isMidi ? (root.channel.muteLedDriver !== null && root.channel.muteLedDriver.value !== 0)
                                     : on
                }
                ValueButton {
                    id: paflButton
                    objectName: "pafl"
                    visible: root.paflDriver !== null
                    width: parent.buttonWidth
                    driver: root.paflDriver
                    text: "PAFL"
                    latching: false
                    lit: root.isMidi ? (root.channel.paflLedDriver !== null && root.channel.paflLedDriver.value !== 0)
                                     : root.paflProxy !== null ? root.paflProxy.value !== 0 : pressed
                }
            }
        }
    }
}
