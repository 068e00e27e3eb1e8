// The analogue input stage of one channel: gain, pad and phantom power of the
// socket patched to it.  Each control is bound to a value driver
// (QtValueDriverInterface: `value`, `valueChanged`) that follows the route
// into the channel, so the panel shows and edits whichever socket feeds the
// input.  Gain is a gain code (0x8000 = 0 dB, 256 steps per dB).
import QtQuick
import TDQml 1.0

Rectangle {
    id: root

    property QtValueDriverInterface gainDriver: null
    property QtValueDriverInterface padDriver: null
    property QtValueDriverInterface phantomDriver: null
    // Heading, e.g. the channel's name, and the socket that feeds it.
    property string title: ""
    property string sourceText: ""

    // Travel of the gain control, as gain codes.
    property int gainMin: 0x8000  // 0 dB
    property int gainMax: 0xBC00  // +60 dB
    readonly property int stepFine: 0x0100  // 1 dB

    readonly property bool hasGain: gainDriver !== null
    readonly property int gain: hasGain ? gainDriver.value : gainMin
    readonly property bool padOn: padDriver !== null && padDriver.value !== 0
    readonly property bool phantomOn: phantomDriver !== null && phantomDriver.value !== 0

    function gainText(code) {
        const db = (code - 0x8000) / 256
        return (db > 0 ? "+" : "") + db.toFixed(1) + " dB"
    }
    function clampGain(code) { return Math.max(gainMin, Math.min(gainMax, Math.round(code))) }
    function writeGain(code) {
        if (hasGain)
            gainDriver.value = clampGain(code)
    }

    implicitWidth: 320
    implicitHeight: 560
    color: Theme.panel
    radius: Theme.radius
    antialiasing: false
    border.color: Theme.outline

    Column {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        spacing: 4

        Text {
            width: parent.width
            text: root.title
            visible: text.length > 0
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.sourceText
            visible: text.length > 0
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            elide: Text.ElideRight
        }
        Text {
            objectName: "gainReadout"
            width: parent.width
            text: root.hasGain ? root.gainText(root.gain) : "—"
            color: root.hasGain ? Theme.accent : Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Gain: a vertical travel with a large handle, and 1 dB steps beside it.
    Item {
        id: gainArea
        anchors {
            left: parent.left; right: parent.right; top: header.bottom; bottom: switches.top
            margins: Theme.spacing
        }
        opacity: root.hasGain ? 1 : 0.4

        Rectangle {
            id: track
            objectName: "gainTrack"
            width: 12
            radius: 6
            antialiasing: false
            anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: handle.horizontalCenter }
            anchors.topMargin: handle.height / 2
            anchors.bottomMargin: handle.height / 2
            color: Theme.track
            border.color: Theme.outline

            Rectangle {
                width: parent.width
                radius: parent.radius
                antialiasing: false
                anchors.bottom: parent.bottom
                height: parent.height * (root.gain - root.gainMin) / (root.gainMax - root.gainMin)
                color: Theme.accent
            }
        }

        Rectangle {
            id: handle
            objectName: "gainHandle"
            x: Theme.spacing
            width: Math.min(gainArea.width - steps.width - 3 * Theme.spacing, 120)
            height: Theme.touch
            radius: Theme.radius
            antialiasing: false
            y: (gainArea.height - height) * (1 - (root.gain - root.gainMin) / (root.gainMax - root.gainMin))
            color: drag.pressed ? Theme.active : Theme.panelRaised
            border.color: Theme.outline
            Rectangle {
                width: parent.width - 2 * Theme.spacing
                height: 3
                anchors.centerIn: parent
                color: Theme.text
            }
        }

        MouseArea {
            id: drag
            objectName: "gainDrag"
            anchors { top: parent.top; bottom: parent.bottom; left: handle.left; right: handle.right }
            enabled: root.hasGain
            preventStealing: true
            // Pixels of drag for the whole range: the area less the handle.
            readonly property real dragTravel: Math.max(0, gainArea.height - handle.height)
            function codeAt(y) {
                const travel = gainArea.height - handle.height
                const f = 1 - (y - handle.height / 2) / travel
                return root.gainMin + Math.max(0, Math.min(1, f)) * (root.gainMax - root.gainMin)
            }
            onPressed: (mouse) => root.writeGain(codeAt(mouse.y))
            onPositionChanged: (mouse) => root.writeGain(codeAt(mouse.y))
        }

        Column {
            id: steps
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: Theme.spacing
            // Held, they step again and again, as every stepper does.
            StepButton {
                objectName: "gainUp"
                text: "+1"
                enabled: root.hasGain && root.gain < root.gainMax
                onClicked: root.writeGain(root.gain + root.stepFine)
            }
            StepButton {
                objectName: "gainDown"
                text: "−1"
                enabled: root.hasGain && root.gain > root.gainMin
                onClicked: root.writeGain(root.gain - root.stepFine)
            }
        }
    }

    Row {
        id: switches
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
        spacing: Theme.spacing

        ValueButton {
            objectName: "padButton"
            width: (parent.width - Theme.spacing) / 2
            text: "PAD"
            driver: root.padDriver
            litColor: Theme.accent
        }
        ValueButton {
            objectName: "phantomButton"
            width: (parent.width - Theme.spacing) / 2
            text: "48V"
            driver: root.phantomDriver
            litColor: Theme.warning
        }
    }

    component StepButton: TextButton {
        implicitWidth: Theme.touch
        height: Theme.touch
        autoRepeat: true
    }
}
