// The USB recorder's four transports in the status bar (the compact drive
// driver): stereo play, stereo record, multitrack play, multitrack record.
// Each chip shows its transport's state (outlined armed, filled active,
// coloured outline paused) and is its button: a player's plays or pauses, a
// recorder's records, or stops while it records or pauses.  Greyed while no
// drive is ready (offline there is none).
import QtQuick
import controls

Row {
    id: transport

    // cQtKXUSBDriveDriver.
    property var driver: null
    // A drive is ready in the console.
    property bool ready: false

    spacing: 4

    Repeater {
        model: [
            { "text": "Play", "state": "stereoPlayState", "lit": Theme.accent, "send": "sendStereoPlayCmd", "record": false },
            { "text": "Rec", "state": "stereoRecordState", "lit": Theme.warning, "send": "sendStereoRecordCmd", "record": true },
            { "text": "MT Play", "state": "multiPlayState", "lit": Theme.accent, "send": "sendMultiPlayCmd", "record": false },
            { "text": "MT Rec", "state": "multiRecordState", "lit": Theme.warning, "send": "sendMultiRecordCmd", "record": true }
        ]
        Rectangle {
            id: chip
            required property var modelData
            // 2 armed, 3 active, 4 paused (KXDriveGlobal).
            readonly property int usbState: transport.driver ? transport.driver[modelData.state] : 1
            // Commands: 1 stop, 2 play or pause, 3 record.
            readonly property int command: !modelData.record ? 2 : usbState === 3 || usbState === 4 ? 1 : 3
            objectName: "usbState_" + modelData.text.replace(" ", "")
            enabled: transport.ready && transport.driver !== null
            opacity: enabled ? 1.0 : 0.5
            width: Math.max(Theme.touch, chipText.implicitWidth + Theme.spacing)
            // As the status bar's Log out.
            height: Theme.touch - 8 - Theme.spacing / 2
            radius: 6
            antialiasing: false
            color: usbState === 3 ? modelData.lit : "transparent"
            border.color: usbState === 2 ? Theme.active : usbState === 4 ? modelData.lit : Theme.outline
            border.width: usbState === 2 || usbState === 4 ? 2 : 1
            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.modelData.text
                color: chip.usbState === 3 ? Theme.background : chip.usbState >= 2 ? Theme.text : Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                font.bold: chip.usbState === 3
            }
            MouseArea {
                anchors.fill: parent
                onClicked: transport.driver[chip.modelData.send](chip.command)
            }
        }
    }
}
