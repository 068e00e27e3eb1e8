// The gate's transfer curve, output over input level, drawn as the
// compressor's is: above the threshold the signal passes (output equals
// input), below it the gate closes and takes the depth off (to the bottom
// of the graph at -Inf dB).  Scale lines at -60, -40, -20 and 0 dB, both
// axes in dB with their signs.  It only shows: the knobs set the values.
import QtQuick
import QtQuick.Shapes
import controls
import "units.js" as Units

Item {
    id: graph

    property QtObject holder: null
    property real minDB: -72
    property real maxDB: 12
    readonly property real range: maxDB - minDB

    readonly property QtObject thresholdDriver: holder ? holder.thresholdDriver : null
    readonly property QtObject depthDriver: holder ? holder.depthDriver : null
    // In dB.  The depth is what the closed gate takes off, whichever sign
    // it is written with; at -Inf dB it takes the signal off the graph.
    readonly property real threshold: thresholdDriver && thresholdDriver.value !== 0
                                      ? (thresholdDriver.value - 0x8000) / 256 : minDB
    readonly property real depth: depthDriver && depthDriver.value !== 0
                                  ? -Math.abs((depthDriver.value - 0x8000) / 256) : -1000

    function px(dB) { return (Math.max(minDB, Math.min(maxDB, dB)) - minDB) / range * width }
    function py(dB) { return (1 - (Math.max(minDB, Math.min(maxDB, dB)) - minDB) / range) * height }

    Rectangle {
        anchors.fill: parent
        color: Theme.track
        radius: Theme.radius
        antialiasing: false
    }

    Repeater {
        model: [-60, -40, -20, 0]
        delegate: Item {
            required property int modelData
            required property int index
            readonly property real x0: graph.px(modelData)
            readonly property real y0: graph.py(modelData)
            Shape {
                width: graph.width
                height: graph.height
                ShapePath {
                    strokeColor: modelData === 0 ? "white" : "gray"
                    strokeWidth: 1
                    fillColor: "transparent"
                    startX: x0; startY: 0
                    PathLine { x: x0; y: graph.height }
                    PathMove { x: 0; y: y0 }
                    PathLine { x: graph.width; y: y0 }
                }
            }
            Text {
                objectName: "gateInScale_" + index
                x: x0 + 4
                y: graph.height - height - 2
                text: String(modelData)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Text {
                objectName: "gateOutScale_" + index
                x: 4
                // Below its line, or above it where the graph ends there.
                y: y0 + 2 + height <= graph.height ? y0 + 2 : y0 - height - 2
                text: String(modelData)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }
    Text {
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 4; bottomMargin: 2 }
        text: "In dB"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }
    Text {
        anchors { left: parent.left; top: parent.top; leftMargin: 4; topMargin: 2 }
        text: "Out dB"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    Shape {
        objectName: "gateCurve"
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: 2
            fillColor: "transparent"
            // Closed: input plus depth, up to the threshold; open: input.
            PathPolyline {
                path: [Qt.point(graph.px(graph.minDB), graph.py(graph.minDB + graph.depth)),
                       Qt.point(graph.px(graph.threshold), graph.py(graph.threshold + graph.depth)),
                       Qt.point(graph.px(graph.threshold), graph.py(graph.threshold)),
                       Qt.point(graph.px(graph.maxDB), graph.py(graph.maxDB))]
            }
        }
    }

    // The threshold, named on the curve.
    Text {
        objectName: "gateThresholdMark"
        x: Math.max(0, Math.min(graph.width - width, graph.px(graph.threshold) + 6))
        y: Math.max(0, Math.min(graph.height - height, graph.py(graph.threshold) - height - 4))
        text: graph.thresholdDriver ? Units.gainText(graph.thresholdDriver.value) : ""
        color: Theme.accent
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }
}
