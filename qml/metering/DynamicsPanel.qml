// The dynamics of the selected channel: how the gate and the compressor
// reduced the gain over the last moments, one bar per pixel, hanging from the
// top (deeper is more reduction, 30 dB full height).  Red while the processor
// is switched in, grey while it is out, and the title says which; a tap on a
// block switches it in or out.  The graphs are hidden offline (there
// is no console reducing anything) and empty for channels without audio.
// A channel without a gate (Main LR, the mixes) or a compressor says so in
// the block's place, which keeps its room, and has nothing to switch.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: root

    // The selected strip (an audio channel has the drivers below).
    property QtObject channel: null
    property bool offline: false
    // The height of each reduction graph (a short page takes less).
    property real graphHeight: 64

    readonly property alias gateGraph: gate.graph
    readonly property alias compGraph: comp.graph

    // A tap on a block switches its processor in or out, as on the console.
    component ReductionGraph: Item {
        id: block
        property string title
        property QtObject driver: null
        // The processor's in switch (0 out, else in).
        property QtObject inDriver: null
        // The channel has this processor.
        property bool present: true
        property string absentText: ""
        readonly property bool switchedIn: present && inDriver !== null && inDriver.value !== 0
        readonly property alias graph: graph

        implicitHeight: blockColumn.implicitHeight
        Column {
            id: blockColumn
            width: parent.width
            spacing: 2
            Text {
                objectName: block.objectName + "State"
                text: !block.present ? block.absentText : block.title + (block.switchedIn ? "  (in)" : "  (out)")
                color: block.switchedIn ? Theme.text : Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Rectangle {
                width: parent.width
                height: root.graphHeight
                opacity: block.present ? 1 : 0
                color: Theme.track
                border.color: Theme.outline
                HistoryGraphItem {
                    id: graph
                    anchors { fill: parent; margins: 1 }
                    visible: !root.offline
                    historyMeteringDriver: block.driver
                    numDataPointsToDisplay: Math.max(0, Math.floor(width))
                    barColor: block.switchedIn ? "#ff0000" : "#808080"
                    invertY: true
                }
            }
        }
        MouseArea {
            objectName: block.objectName + "Switch"
            anchors.fill: parent
            enabled: block.present && block.inDriver !== null
            onClicked: block.inDriver.value = block.switchedIn ? 0 : 1
        }
    }

    implicitWidth: 214
    implicitHeight: column.implicitHeight + Theme.spacing
    radius: Theme.radius
    antialiasing: false
    color: Theme.panel
    border.color: Theme.outline

    // Back from the paused state: the samples missed meanwhile are in the
    // drivers' history.
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive) {
                gate.graph.refreshData();
                comp.graph.refreshData();
            }
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing / 2 }
        spacing: 6

        Text {
            width: parent.width
            text: root.channel && root.channel.displayName ? "Dynamics  " + root.channel.displayName : "Dynamics"
            elide: Text.ElideRight
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        ReductionGraph {
            id: gate
            objectName: "gate"
            width: parent.width
            title: "Gate"
            present: root.channel === null || root.channel.hasGate !== false
            absentText: "No gate"
            driver: root.channel && root.channel.gateGRMeterDriver ? root.channel.gateGRMeterDriver : null
            inDriver: root.channel && root.channel.gateInDriver ? root.channel.gateInDriver : null
        }
        ReductionGraph {
            id: comp
            objectName: "comp"
            width: parent.width
            title: "Comp"
            present: root.channel === null || root.channel.hasComp !== false
            absentText: "No compressor"
            driver: root.channel && root.channel.compGRMeterDriver ? root.channel.compGRMeterDriver : null
            inDriver: root.channel && root.channel.compInDriver ? root.channel.compInDriver : null
        }
    }
}
