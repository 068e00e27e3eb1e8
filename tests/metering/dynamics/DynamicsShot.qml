// The dynamics panel fed by synthetic gain reduction: the gate switched
// in (red), the compressor out (grey).
import QtQuick
import controls
import metering

Rectangle {
    width: 260
    height: 260
    color: Theme.background

    DynamicsPanel {
        id: panel
        anchors { left: parent.left; top: parent.top; margins: 20 }
        width: 220
        channel: input
        Component.onCompleted: {
            input.gateInDriver.value = 1
            bench.ramp(input.gateGRMeterDriver, -7680, 400)
            bench.ramp(input.compGRMeterDriver, -2560, 300)
            panel.gateGraph.refreshData()
            panel.compGraph.refreshData()
        }
    }
}
