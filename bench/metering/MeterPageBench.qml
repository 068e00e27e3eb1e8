// The Meters page of bench_meterpage, with further meters beside the bridge's
// mixes up to 122 meters in all, each on its own driver.
import QtQuick
import TDQml 1.0
import metering
import "../../qml/pages"

Item {
    id: bench
    readonly property QtObject channels: channelManager
    readonly property QtObject analyser0: rtaManager
    readonly property QtObject analyser1: rtaPEQManager
    width: 1280
    height: 800
    MetersPage {
        id: page
        anchors.fill: parent
        channelManager: bench.channels
        rtaManager: bench.analyser0
        rtaPEQManager: bench.analyser1
    }
    Row {
        objectName: "extraMeters"
        x: 840
        y: 226
        spacing: 3
        Repeater {
            model: extraDrivers
            Meter {
                objectName: "extraMeter"
                // As tall as the page's own meters.
                width: 14
                height: page.meterHeight
                driver: modelData
            }
        }
    }
}
