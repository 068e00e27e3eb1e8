// The look every control and page shares: a dark console surface, large
// touch targets and text legible at arm's length.
pragma Singleton
import QtQuick

QtObject {
    // Surfaces
    readonly property color background: "#14161a"
    readonly property color panel: "#1e2127"
    readonly property color panelRaised: "#2a2e36"
    readonly property color outline: "#3a3f4a"
    // Text
    readonly property color text: "#e8eaee"
    readonly property color textDim: "#9aa1ad"
    // Accents
    readonly property color accent: "#3fa7ff"
    readonly property color active: "#ffb23f"
    readonly property color warning: "#ff5a4f"
    readonly property color track: "#0c0d10"
    // Meters: how dark the mask above the level is
    readonly property real meterClipOpacity: 0.85

    // Sizes (logical pixels)
    readonly property int touch: 56          // smallest touch target
    readonly property int spacing: 12
    // Panels, buttons and meters are square.  A rounded rectangle is drawn
    // as a strip of thin slices the width of the rectangle, one or two per
    // pixel of radius (and unsmoothed, `antialiasing: false` beside every
    // radius but a circle's, or it blends all its pixels on every frame);
    // under software rendering those slices cost more than the rectangle's
    // pixels: a 4 px radius on the compressor tab's buttons and panels was
    // about 0.15 of an empty window's drawing cost.  Small shapes (lamps,
    // swatches, the fader's groove and cap) keep their rounding.
    readonly property int radius: 0
    readonly property int fontSmall: 16
    readonly property int fontNormal: 20
    readonly property int fontLarge: 28
    // The main document puts the loaded Open Sans here.
    property string fontFamily: "DejaVu Sans"
    property string digitalFontFamily: "DejaVu Sans Mono"

    // A channel as the strips name it, on one line: "Kick (Ip1)" once the
    // user named it, else its designator "Ip1"; "" without a channel.
    // Bindings that call it follow the name.
    function channelLabel(channel) {
        if (!channel)
            return ""
        const name = channel.displayName !== undefined ? channel.displayName : ""
        const designator = channel.designator !== undefined ? channel.designator : ""
        if (name === "" || name === designator)
            return designator
        return designator === "" ? name : name + " (" + designator + ")"
    }
}
