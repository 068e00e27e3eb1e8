// Paints an analyser graph item's bands: bars from `pointList` (and
// `pointListR` below in stereo), peak marks from the max lists, the dominant
// band in its own colours, or a line through the values in line mode.  Lay
// it over the item (same geometry): the lists hold the item's pixel x and a
// normalised y.  Repaints when the item rebuilds, when the dominant band or
// showRTA changes, and never while the window is being resized.
import QtQuick

Canvas {
    id: canvas

    // The cRTAGraphItem painted.
    property Item graphItem: null
    // The window is being resized: no painting meanwhile.
    property bool resizing: false
    property bool lineMode: false
    property bool drawBackground: false
    property bool drawTrack: false
    // Added to the item's dominant band before comparing it with a band
    // index (the GEQ page uses -2).
    property int bandOffset: 0
    property color backgroundColor: "#1e2127"
    property color meterColor: Qt.rgba(1, 1, 0, 0.66)
    property color peakColor: Qt.rgba(1, 1, 0, 1)
    property color dominantColor: Qt.rgba(1, 0, 0, 0.75)
    property color dominantPeakColor: Qt.rgba(1, 0, 0, 1)
    property color dominantBackgroundColor: Qt.rgba(0.25, 0, 0, 0.5)
    property color lineColor: meterColor

    // Paints since creation (tests).
    property int paints: 0

    function repaint() {
        if (!resizing)
            requestPaint();
    }

    onResizingChanged: repaint()
    onLineModeChanged: repaint()
    onWidthChanged: repaint()
    onHeightChanged: repaint()

    Connections {
        target: canvas.graphItem
        function onPointListChanged() { canvas.repaint() }
        function onDominantBandChanged() { canvas.repaint() }
        function onShowRTAChanged() { canvas.repaint() }
    }

    function paintSide(ctx, points, peaks, base, stereo, first) {
        const item = graphItem;
        const height = item.bandHeight;
        const top = base - height;
        const segment = Math.ceil(item.bandWidth / 3);
        const safe = 3 * segment;
        const xs = points.x;
        const ys = points.y;
        const peakYs = peaks.y;
        const dominant = item.showRTA ? item.dominantBand + bandOffset : -1;
        if (lineMode) {
            ctx.strokeStyle = lineColor;
            ctx.lineWidth = 1;
            ctx.beginPath();
            for (let i = 0; i < xs.length; ++i) {
                const y = top + (1 - ys[i]) * height;
                if (i === 0 || (ys[i] <= 0 && ys[i - 1] <= 0))
                    ctx.moveTo(xs[i], y);
                else
                    ctx.lineTo(xs[i], y);
            }
            ctx.stroke();
        }
        for (let i = 0; i < xs.length; ++i) {
            const left = Math.floor(xs[i] - safe / 2);
            const isDominant = (stereo ? 2 * i + first : i) === dominant;
            if (drawBackground) {
                ctx.fillStyle = isDominant ? dominantBackgroundColor : backgroundColor;
                ctx.fillRect(left, top, safe, height);
                if (drawTrack) {
                    ctx.fillStyle = "black";
                    ctx.fillRect(left + segment, top, segment, height);
                }
                ctx.strokeStyle = "black";
                ctx.lineWidth = 1;
                ctx.strokeRect(left + 0.5, top + 0.5, safe - 1, height - 1);
            }
            if (!item.showRTA)
                continue;
            if (!lineMode) {
                const y0 = top + (1 - ys[i]) * height;
                if (ys[i] >= 0 && y0 <= top + height) {
                    ctx.fillStyle = isDominant ? dominantColor : meterColor;
                    ctx.fillRect(left, y0, safe, top + height - y0);
                }
            }
            if (item.maxIndicator && i < peakYs.length && peakYs[i] > 0) {
                ctx.fillStyle = isDominant ? dominantPeakColor : peakColor;
                ctx.fillRect(left, top + (1 - peakYs[i]) * height, safe, 2);
            }
        }
    }

    onPaint: {
        const ctx = getContext("2d");
        ctx.clearRect(0, 0, width, height);
        const item = graphItem;
        if (!item || !item.pointList)
            return;
        if (!item.showRTA && !drawBackground)
            return;
        ++paints;
        paintSide(ctx, item.pointList, item.maxPointList, item.leftBase, item.stereoMode, 0);
        if (item.stereoMode)
            paintSide(ctx, item.pointListR, item.maxPointListR, item.rightBase, true, 1);
    }
}
