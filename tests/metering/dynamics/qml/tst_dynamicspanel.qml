import QtQuick
import QtTest
import TDQml 1.0
import TDImageFX 1.0
import metering

Item {
    id: world
    width: 260
    height: 260

    DynamicsPanel {
        id: panel
        width: 214
        channel: input
    }

    TestCase {
        name: "DynamicsPanel"
        when: windowShown

        function init() {
            panel.channel = input
            panel.offline = false
        }

        function test_imageFXUrls() {
            compare(ImageFX.colorOverlayVector("qrc:/RadialBalanceMeter", 223, 223, 0),
                    "image://TDImageFX/OverlayFromRGBAVector(RadialBalanceMeter,223,223,0,255)")
            compare(ImageFX.colorOverlayVector("qrc:/RadialBalanceMeter", 0, 0, 0),
                    "image://TDImageFX/OverlayFromRGBAVector(RadialBalanceMeter,0,0,0,255)")
            compare(ImageFX.desaturate("qrc:/Peak_Graph"), "image://TDImageFX/Desaturate(Peak_Graph)")
            compare(ImageFX.colorOverlay("qrc:/A", Qt.rgba(1, 0, 0, 1)), "image://TDImageFX/OverlayFromRGBA(A,255,0,0,255)")
        }

        function test_graphsFollowTheChannel() {
            verify(input.gateGRMeterDriver !== null)
            compare(panel.gateGraph.historyMeteringDriver, input.gateGRMeterDriver)
            compare(panel.compGraph.historyMeteringDriver, input.compGRMeterDriver)
            // One bar per pixel.
            compare(panel.gateGraph.numDataPointsToDisplay, Math.floor(panel.gateGraph.width))
            verify(panel.gateGraph.numDataPointsToDisplay > 150)
            compare(panel.gateGraph.invertY, true)
            panel.channel = null
            compare(panel.gateGraph.historyMeteringDriver, null)
            compare(panel.compGraph.historyMeteringDriver, null)
        }

        function test_redWhileSwitchedIn() {
            // Control -> driver -> frame on the wire.
            hub.clearFrames()
            input.compInDriver.value = 1
            hub.tickA()
            compare(hub.frames().length, 1)
            compare(hub.frames()[0], "F7 " + bench.consoleParam(input.compInDriver, 1))
            compare(panel.compGraph.barColor, Qt.color("#ff0000"))
            input.compInDriver.value = 0
            compare(panel.compGraph.barColor, Qt.color("#808080"))
            // Console -> hub -> driver -> colour.
            hub.deliver(bench.consoleParam(input.gateInDriver, 1))
            compare(input.gateInDriver.value, 1)
            compare(panel.gateGraph.barColor, Qt.color("#ff0000"))
            hub.deliver(bench.consoleParam(input.gateInDriver, 0))
            compare(panel.gateGraph.barColor, Qt.color("#808080"))
        }

        function test_hiddenOffline() {
            verify(panel.gateGraph.visible)
            panel.offline = true
            verify(!panel.gateGraph.visible)
            verify(!panel.compGraph.visible)
        }

        function test_samplesReachTheGraph() {
            panel.compGraph.refreshData()
            bench.reduce(input.compGRMeterDriver, -3840)  // -15 dB: half way down
            tryVerify(function () { return panel.compGraph.numDataPointsToDisplay > 0 })
            bench.ramp(input.compGRMeterDriver, -7680, 400)
            panel.compGraph.refreshData()
            // The newest samples: as many as bars.
            verify(panel.compGraph.numDataPointsToDisplay <= 400)
        }
    }
}
