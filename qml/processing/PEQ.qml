// An EQ graph: the PEQQmlBackEnd item (band curves, their sum, the 0 dB
// line and the drag handles as one scene-graph node) over the analyser of
// the PEQ, with the frequency and gain scale around it.  Drag a band's
// handle to move it (a tap selects it, a second tap without moving lets it
// go, and `bandPressed` tells the page); two fingers change the selected
// bands' width.
//
// The page gives `driver` (a band interface of a holder) and `bandList`
// (the band objects, in the interface's band order).
import QtQuick
import QtQuick.Shapes
import QtQuick.Window
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls
import metering

Rectangle {
    id: peq

    property real dragPointRadius: 5 * Screen.pixelDensity
    property color grayFill: Qt.rgba(0.5, 0.5, 0.5, 0.5)
    property color grayLine: Qt.rgba(0.5, 0.5, 0.5, 1)
    property color combinedColor: Qt.rgba(1, 1, 0, 1)
    property color combinedFillColor: Qt.rgba(1, 1, 0, 0.5)
    // Lines grow with the graph (400 pixels high is 1).
    property real heightScalingFactor: height / 400
    property real thickLineWidth: Math.max(2.0, 4 * heightScalingFactor)
    property bool fillCurves: true
    property bool overviewMode: false
    property bool drawScale: !overviewMode
    property bool fillFromMin: false
    property bool showDragHandles: !overviewMode
    property bool drawCombinedCurve: true
    property bool singleSelection: false
    property bool pinchWidthEnabled: true
    property bool allowSizeChanges: true
    property bool rtaGraphVisible: true
    property bool disableBandDragHandles: false
    property alias gainRangeMin: graph.gainRangeMin
    property alias gainRangeMax: graph.gainRangeMax
    property alias bandList: graph.bandList
    property alias driver: graph.driver
    property alias scaleText: metrics
    readonly property alias graphItem: graph
    readonly property bool dragging: {
        for (let i = 0; i < handles.count; ++i)
            if (handles.itemAt(i) && handles.itemAt(i).pressed)
                return true
        return false
    }

    // A band's handle was pressed (the page shows that band's controls).
    signal bandPressed(int bandIndex)
    signal actionDoubleClicked()
    signal actionRightClicked()

    function isBandPressed(bandIndex) {
        const handle = handles.itemAt(bandIndex)
        return handle !== null && handle.pressed
    }

    implicitWidth: 800
    implicitHeight: 400
    color: "black"
    border.color: overviewMode ? "transparent" : Theme.outline
    border.width: overviewMode ? 0 : 1

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    // The analyser of the PEQ, behind the curves, while the preference
    // "Show the analysers (Meters, PEQ and GEQ)" is on (hidden, it reads no bands).
    Item {
        objectName: "peqAnalyserArea"
        anchors.fill: graph
        visible: peq.rtaGraphVisible && !peq.overviewMode && PersistentLocalSettings.showRTA.value
        RTAGraphItemPEQ {
            id: analyser
            objectName: "peqAnalyser"
            anchors.fill: parent
            opacity: 0.5
            showRTA: parent.visible
        }
        RTACanvas {
            objectName: "peqAnalyserBars"
            anchors.fill: parent
            graphItem: analyser
            // The preference "Analyser on the PEQ page as a line".
            lineMode: PersistentLocalSettings.showLineRTA.value
        }
    }

    // The scale: drawn once, again only when its paths change.
    Shape {
        anchors.fill: graph
        visible: peq.drawScale
        ShapePath {
            strokeColor: peq.overviewMode ? Qt.darker(peq.grayLine, 2.0) : peq.grayLine
            strokeWidth: 1
            fillColor: "transparent"
            PathSvg { path: graph.svgPathDataScaleMinor }
        }
        ShapePath {
            strokeColor: Qt.lighter(peq.grayLine, 2.0)
            strokeWidth: 1
            fillColor: "transparent"
            PathSvg { path: graph.svgPathDataScaleMajor }
        }
    }
    Repeater {
        model: peq.drawScale ? graph.scaleTextList : null
        Text {
            required property QtObject qtObject
            x: graph.x + Math.max(0, Math.min(graph.width - width, qtObject.position.x - width / 2))
            y: graph.y + Math.max(0, Math.min(graph.height - height, qtObject.position.y - height / 2))
            text: qtObject.scaleText
            color: "white"
            font: metrics.font
        }
    }

    // The units of the two scales.
    Text {
        x: graph.x + 4
        y: graph.y + 2
        visible: peq.drawScale
        text: "dB"
        color: Theme.textDim
        font: metrics.font
    }
    Text {
        x: graph.x + 4
        y: graph.y + graph.height - height - 2
        visible: peq.drawScale
        text: "Hz"
        color: Theme.textDim
        font: metrics.font
    }

    PEQQmlBackEnd {
        id: graph
        objectName: "peqGraph"
        anchors { fill: parent; margins: peq.border.width }
        fillCurves: peq.fillCurves && !peq.overviewMode
        xScaleMargin: peq.drawScale ? 1.2 * metrics.height : 0
        yScaleMargin: peq.drawScale ? 4 * metrics.averageCharacterWidth : 0
        overviewMode: peq.overviewMode
        fillFromMin: peq.fillFromMin
        showDragHandles: peq.showDragHandles
        drawCombinedCurve: peq.drawCombinedCurve
        allowSizeChanges: peq.allowSizeChanges
        thickLineWidth: peq.thickLineWidth
        dragPointRadius: peq.dragPointRadius
        combinedColor: peq.combinedColor
        combinedFillColor: peq.combinedFillColor
        grayFillColor: peq.grayFill
        grayLineColor: peq.grayLine
        Component.onCompleted: setQMLPEQObjectAndStart(peq)
    }

    // The graph's own area (a double tap, a right click) holds the pinch
    // area and the bands' handles above it.
    MouseArea {
        id: graphArea
        anchors.fill: graph
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onDoubleClicked: peq.actionDoubleClicked()
        onReleased: mouse => {
            if (mouse.button === Qt.RightButton && !PersistentLocalSettings.doubleClickMenu.value)
                peq.actionRightClicked()
        }

        // Two fingers: the change of their distance, in millimetres, widens or
        // narrows the selected bands.
        MultiPointTouchArea {
            anchors.fill: parent
            enabled: peq.showDragHandles && peq.pinchWidthEnabled
            visible: enabled
            minimumTouchPoints: 2
            maximumTouchPoints: 2
            mouseEnabled: false
            property real lastDistance: 0
            touchPoints: [ TouchPoint { id: finger1 }, TouchPoint { id: finger2 } ]
            function distance() { return Math.hypot(finger1.x - finger2.x, finger1.y - finger2.y) }
            onPressed: lastDistance = distance()
            onUpdated: {
                if (!finger1.pressed || !finger2.pressed || finger1.pointId < 0 || finger2.pointId < 0)
                    return
                const d = distance()
                graph.setPinchDelta((d - lastDistance) / Screen.pixelDensity)
                lastDistance = d
            }
        }

        Repeater {
            id: handles
            model: peq.showDragHandles ? graph.bandList : []
            MouseArea {
                id: handle
                required property QtObject modelData
                required property int index
                readonly property QtObject band: modelData
                property point startScene
                property point startHandle
                property bool wasSelected: false
                objectName: "bandHandle_" + index
                width: 4 * peq.dragPointRadius
                height: width
                // Kept whole inside the graph's frame: a band at the edge of the
                // range (the high-pass filter at its lowest) is still taken whole.
                x: Math.max(-graphArea.x, Math.min(peq.width - width - graphArea.x, band.graphDragPoint.x - width / 2))
                y: Math.max(-graphArea.y, Math.min(peq.height - height - graphArea.y, band.graphDragPoint.y - height / 2))
                // A band the graph does not draw has no handle.
                visible: band.drawBand
                enabled: peq.showDragHandles && band.drawBand && !peq.disableBandDragHandles
                preventStealing: true
                // Pixels of drag for the band's range of gain (up and down)
                // and of frequency (across).
                readonly property real dragTravel: Math.min(graphArea.width, graphArea.height)

                function select(on) {
                    if (on && peq.singleSelection)
                        for (let i = 0; i < handles.count; ++i)
                            if (i !== index)
                                handles.itemAt(i).band.bandSelected = false
                    band.bandSelected = on
                }
                function dragTo(mouse) {
                    const p = mapToItem(null, mouse.x, mouse.y)
                    band.setDragPos(Math.round(startHandle.x + p.x - startScene.x),
                                    Math.round(startHandle.y + p.y - startScene.y))
                }
                onPressed: mouse => {
                    startScene = mapToItem(null, mouse.x, mouse.y)
                    startHandle = band.graphDragPoint
                    wasSelected = band.bandSelected
                    if (!wasSelected)
                        select(true)
                    peq.bandPressed(index)
                }
                onPositionChanged: mouse => dragTo(mouse)
                onReleased: mouse => {
                    dragTo(mouse)
                    const p = mapToItem(null, mouse.x, mouse.y)
                    if (wasSelected && Math.abs(p.x - startScene.x) < 2 * Screen.pixelDensity)
                        select(false)
                }
            }
        }
    }
}
