// The compressor's transfer curve, output over input level: the curve is
// computed by CompQmlBackEnd and drawn by CompCurveItem (grey without the
// make-up gain with the area below it filled, bright with it), scale lines
// at -60, -40, -20 and 0 dB, and three drag handles: threshold (drag
// sideways), ratio and make-up gain (drag up and down).  Both axes read in
// dB with their signs; a handle at the graph's edge is drawn and taken
// whole inside it.
import QtQuick
import QtQuick.Window
import TDQml 1.0
import controls

Item {
    id: graph

    property QtObject holder: null
    property bool drawScale: true
    property bool bypassed: false
    property real dragHandleWidth: Theme.touch * 0.6
    // 0 threshold, 1 ratio, 2 make-up gain, -1 none.
    property int selectedHandle: -1
    // Pixels of drag for a handle's whole range: the threshold's across the
    // graph, the ratio's and the gain's up and down it.
    readonly property real dragTravel: Math.min(width, height)
    readonly property alias backEnd: backEnd

    readonly property QtObject thresholdDriver: holder ? holder.thresholdDriver : null
    readonly property QtObject ratioDriver: holder ? holder.ratioDriver : null
    // The gain its make-up handle writes (the model's own: the manual
    // models' make-up gain, the others' signed gain) and its lowest value
    // in dB; the highest is +18 dB.
    property QtObject makeUpGainDriver: holder ? holder.makeUpGainDriver : null
    property real minMakeUpDb: 0
    readonly property QtObject softKneeDriver: holder ? holder.softKneeDriver : null

    signal actionDoubleClicked()

    // Milliseconds for the double-click rule; tests give their own clock.
    property var now: () => Date.now()

    function handlePoint(handle) {
        return handle === 0 ? backEnd.thresholdDragPoint
             : handle === 1 ? backEnd.ratioDragPoint : backEnd.makeupGainDragPoint
    }
    // Threshold and ratio sit on the curve as drawn, with the make-up gain.
    function drawnPoint(handle) {
        const p = handlePoint(handle)
        return handle === 2 ? p : Qt.point(p.x, p.y + backEnd.yPixelMakeupGain)
    }
    // The drawn point moved inside the graph by up to half a handle, so that
    // a handle at an edge (the make-up gain at its top) is seen and taken
    // whole.
    function shownPoint(handle) {
        const p = drawnPoint(handle)
        const r = dragHandleWidth / 2
        return Qt.point(Math.max(r, Math.min(width - r, p.x)), Math.max(r, Math.min(height - r, p.y)))
    }
    function handleAt(x, y) {
        for (let handle = 0; handle < 3; ++handle) {
            const p = shownPoint(handle)
            if (Math.hypot(x - p.x, y - p.y) <= dragHandleWidth)
                return handle
        }
        return -1
    }
    function dragThreshold(x) {
        const range = backEnd.maxDB - backEnd.minDB
        let code = Math.floor(((x / width) * range + backEnd.minDB) * 256)
        code = Math.max(backEnd.minThresholdDB * 256, Math.min(backEnd.maxThresholdDB * 256, code))
        if (thresholdDriver && thresholdDriver.value !== code + 0x8000)
            thresholdDriver.value = code + 0x8000
    }
    function dragRatio(y) {
        const index = backEnd.getRatioIndex(y)
        if (ratioDriver && ratioDriver.value !== index)
            ratioDriver.value = index
    }
    function dragMakeUpGain(y) {
        const range = backEnd.maxDB - backEnd.minDB
        let gain = ((1 - y / height) * range - backEnd.makeupGainDragOffset) * 256
        gain = Math.max(minMakeUpDb * 256, Math.min(backEnd.maxMakeupGainDB * 256, gain))
        const code = Math.floor(gain) + 0x8000
        if (makeUpGainDriver && makeUpGainDriver.value !== code)
            makeUpGainDriver.value = code
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.track
        radius: Theme.radius
        antialiasing: false
    }

    CompQmlBackEnd {
        id: backEnd
        anchors.fill: parent
        widthInPixels: width
        heightInPixels: height
        ratios: [1.0, 1.025, 1.05, 1.075, 1.1, 1.15, 1.2, 1.25, 1.3, 1.35, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0,
                 2.25, 2.5, 2.75, 3.0, 3.25, 3.5, 3.75, 4.0, 4.25, 4.5, 4.75, 5.0, 5.25, 5.5, 5.75, 6.0, 7.0,
                 8.0, 10.0, 12.0, 16.0, 20.0, 40.0, 60.0]
        threshold: graph.thresholdDriver ? (graph.thresholdDriver.value - 0x8000) / 256 : -20
        // Every model's gain shows; the drag keeps to the model's own.
        minMakeupGainDB: -18
        makeUpGain: graph.makeUpGainDriver ? (graph.makeUpGainDriver.value - 0x8000) / 256 : 0
        ratioIndex: graph.ratioDriver ? graph.ratioDriver.value : 10
        softKnee: graph.softKneeDriver ? graph.softKneeDriver.value !== 0 : false
        bypassed: graph.bypassed
    }

    Item {
        id: scaleLayer
        anchors.fill: parent
        visible: graph.drawScale
        readonly property real range: backEnd.maxDB - backEnd.minDB
        Repeater {
            model: [-60, -40, -20, 0]
            delegate: Item {
                required property int modelData
                required property int index
                readonly property real x0: (modelData - backEnd.minDB) / scaleLayer.range * graph.width
                readonly property real y0: (1 - (modelData - backEnd.minDB) / scaleLayer.range) * graph.height
                readonly property color lineColour: modelData === 0 ? "white" : "gray"
                // The level's line each way, a pixel wide: plain
                // rectangles, clipped with the view that scrolls the graph.
                Rectangle {
                    x: Math.round(x0)
                    width: 1
                    height: graph.height
                    antialiasing: false
                    color: lineColour
                }
                Rectangle {
                    y: Math.round(y0)
                    width: graph.width
                    height: 1
                    antialiasing: false
                    color: lineColour
                }
                Text {
                    objectName: "compInScale_" + index
                    x: x0 + 4
                    y: graph.height - height - 2
                    text: String(modelData)
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    objectName: "compOutScale_" + index
                    x: 4
                    y: y0 + 2
                    text: String(modelData)
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
            }
        }
        // The axes: input level along, output level up.
        Text {
            objectName: "compInAxis"
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 4; bottomMargin: 2 }
            text: "In dB"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "compOutAxis"
            anchors { left: parent.left; top: parent.top; leftMargin: 4; topMargin: 2 }
            text: "Out dB"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }

    CompCurveItem {
        objectName: "compCurve"
        anchors.fill: parent
        backEnd: backEnd
        lineWidth: 2
    }

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            readonly property point p: graph.shownPoint(index)
            objectName: ["thresholdHandle", "ratioHandle", "makeupHandle"][index]
            x: p.x - width / 2
            y: p.y - height / 2
            width: graph.dragHandleWidth
            height: width
            radius: width / 2
            color: graph.selectedHandle === index ? Theme.accent : "transparent"
            border.color: index === 2 ? Theme.active : Theme.accent
            border.width: 3
        }
    }

    MouseArea {
        id: drag
        objectName: "compGraphArea"
        anchors.fill: parent
        // A handle dragged up or down is not a scroll of the tab.
        preventStealing: true
        property point pressPoint
        property point startPoint
        property bool wasSelected: false
        property double lastEmptyPress: -1000

        function follow(mouse) {
            const dx = mouse.x - pressPoint.x
            const dy = mouse.y - pressPoint.y
            if (graph.selectedHandle === 0 && dx !== 0)
                graph.dragThreshold(startPoint.x + dx)
            else if (graph.selectedHandle === 1 && dy !== 0)
                graph.dragRatio(startPoint.y + dy)
            else if (graph.selectedHandle === 2 && dy !== 0)
                graph.dragMakeUpGain(startPoint.y + dy)
        }

        // A press on a handle selects it; a press elsewhere counts towards a
        // double click and leaves the selected handle to follow the finger.
        onPressed: mouse => {
            const handle = graph.handleAt(mouse.x, mouse.y)
            pressPoint = Qt.point(mouse.x, mouse.y)
            if (handle < 0) {
                const now = graph.now()
                if (now - lastEmptyPress < 300) {
                    lastEmptyPress = -1000
                    graph.actionDoubleClicked()
                } else {
                    lastEmptyPress = now
                }
                wasSelected = graph.selectedHandle >= 0
            } else {
                wasSelected = graph.selectedHandle === handle
                graph.selectedHandle = handle
            }
            if (graph.selectedHandle >= 0)
                startPoint = graph.handlePoint(graph.selectedHandle)
        }
        onPositionChanged: mouse => follow(mouse)
        onReleased: mouse => {
            follow(mouse)
            const moved = graph.selectedHandle === 0 ? Math.abs(mouse.x - pressPoint.x)
                                                     : Math.abs(mouse.y - pressPoint.y)
            if (wasSelected && moved < 2 * Screen.pixelDensity)
                graph.selectedHandle = -1
            wasSelected = false
        }
    }
}
