// The dynamics of the selected channel: how the gate and the compressor
// reduced the gain over the last moments, one bar per pixel, hanging from the
// top (deeper is more reduction, 30 dB full height).  Red while the processor
// is switched in, grey while it is out; the graphs are hidden offline (there
// is no console reducing anything) and empty for channels without audio.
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

    component ReductionGraph: Column {
        id: block
        property string title
        property QtObject driver: null
        property bool switchedIn: false
        readonly property alias graph: graph

        spacing: 2
        Text {
            text: block.title + (block.switchedIn ? "" : "  (out)")
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Rectangle {
            width: parent.width
            height: root.graphHeight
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
            driver: root.channel && root.channel.gateGRMeterDriver ? root.channel.gateGRMeterDriver : null
            switchedIn: root.channel && root.channel.gateInDriver ? root.channel.gateInDriver.value !== 0 : false
        }
        ReductionGraph {
            id: comp
            objectName: "comp"
            width: parent.width
            title: "Comp"
            driver: root.channel && root.channel.compGRMeterDriver ? root.channel.compGRMeterDriver : null
            switchedIn: root.channel && root.channel.compInDriver ? root.channel.compInDriver.value !== 0 : false
        }
    }
}
