// Paints an analyser graph item's bands: bars from `pointList` (and
// `pointListR` below in stereo), peak marks from the max lists, the dominant
// band in its own colours, or a line through the values in line mode.  Lay
// it over the item (same geometry): the lists hold the item's pixel x and a
// normalised y.  Repaints when the item rebuilds, when the dominant band or
// showRTA changes, and never while the window is being resized.
//
// Drawn as scene-graph geometry by RTABars (one node, rewritten in place
// when the values move); `paints` counts its rebuilds.
import QtQuick
import TDQml 1.0

RTABars {
    id: bars

    // Properties of RTABars: graphItem (the cRTAGraphItem painted),
    // resizing (no painting meanwhile), lineMode, drawBackground, drawTrack,
    // bandOffset (added to the item's dominant band before comparing it with
    // a band index; the GEQ page uses -2), the colours below and paints.
    backgroundColor: "#1e2127"
    meterColor: Qt.rgba(1, 1, 0, 0.66)
    peakColor: Qt.rgba(1, 1, 0, 1)
    dominantColor: Qt.rgba(1, 0, 0, 0.75)
    dominantPeakColor: Qt.rgba(1, 0, 0, 1)
    dominantBackgroundColor: Qt.rgba(0.25, 0, 0, 0.5)
    lineColor: meterColor
}
