// The valve preamp model of an input: its in switch and the tube stage, and
// while the tube stage runs the valve type (stepped through the six
// valves), its fine-adjust control (named after the valve), the trim after
// it (-24 dB to +12 dB) and the meter after the model.
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: panel

    property QtObject holder: null
    readonly property bool tubeStage: holder !== null && holder.showTubeStageValve
    readonly property QtObject typeDriver: holder ? holder.tubeStageValveTypeDriver : null
    readonly property int valveCount: holder ? holder.tubeStageTypeStringCount : 0

    function stepValve(delta) {
        if (typeDriver)
            typeDriver.value = Math.max(0, Math.min(valveCount - 1, typeDriver.value + delta));
    }

    width: 598
    radius: Theme.radius
    antialiasing: false
    color: Theme.panel
    border.color: Theme.outline

    Text {
        id: heading
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
        text: "Preamp Model"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }

    Column {
        id: switches
        anchors { left: parent.left; top: heading.bottom; margins: Theme.spacing }
        width: 230
        spacing: Theme.spacing
        Row {
            spacing: Theme.spacing
            ValueButton {
                objectName: "modelInButton"
                width: 80
                text: "In"
                driver: panel.holder ? panel.holder.tubeStageValveInDriver : null
            }
            ValueButton {
                objectName: "tubeStageButton"
                width: 138
                text: "Tube Stage"
                onValue: 2
                offValue: 0
                driver: panel.holder ? panel.holder.modeDriver : null
            }
        }
        Text {
            objectName: "valveName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: panel.holder && panel.holder.tubeStageTypeString.length > 0 ? panel.holder.tubeStageTypeString : "—"
            color: panel.tubeStage ? Theme.accent : Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
            elide: Text.ElideRight
        }
        Row {
            spacing: Theme.spacing
            TextButton {
                objectName: "valvePrevious"
                width: 109
                text: "◀ Valve"
                enabled: panel.tubeStage && panel.typeDriver !== null && panel.typeDriver.value > 0
                onClicked: panel.stepValve(-1)
            }
            TextButton {
                objectName: "valveNext"
                width: 109
                text: "Valve ▶"
                enabled: panel.tubeStage && panel.typeDriver !== null && panel.typeDriver.value < panel.valveCount - 1
                onClicked: panel.stepValve(1)
            }
        }
    }

    Row {
        anchors { left: switches.right; right: parent.right; top: parent.top; bottom: parent.bottom
                  margins: Theme.spacing }
        spacing: Theme.spacing / 2
        opacity: panel.tubeStage ? 1 : 0.4
        Fader {
            objectName: "valveDriveFader"
            // Wide enough for the longest caption, "COMPRESSION".
            width: 186
            height: parent.height
            enabled: panel.tubeStage
            label: panel.holder ? panel.holder.fineAdjString : ""
            driver: panel.holder ? panel.holder.tubeStageValveDriveDriver : null
            // The drive byte (0 to 255) as a share of its travel.
            valueText: driver ? Math.round(driver.floatValue * 100) + " %" : ""
        }
        Fader {
            objectName: "valveTrimFader"
            width: 120
            height: parent.height
            enabled: panel.tubeStage
            label: "Trim"
            driver: panel.holder ? panel.holder.tubeStageValveTrimDriver : null
            valueText: {
                if (!driver)
                    return "";
                const db = -24 + driver.floatValue * 36;
                return (db > 0.05 ? "+" : "") + db.toFixed(1) + " dB";
            }
        }
        Meter {
            objectName: "modelMeter"
            width: 18
            height: parent.height
            driver: panel.holder ? panel.holder.meterDriver : null
        }
    }
}
