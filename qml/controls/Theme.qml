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
    // Rounded corners go unsmoothed (`antialiasing: false` beside every
    // radius but a circle's): an opaque rectangle takes the renderer's opaque
    // pass, a smoothed one blends all its pixels on every frame, which
    // software rendering pays for.  A corner is drawn as about one thin
    // triangle per pixel of radius, and software rendering pays per
    // triangle: small radii.
    readonly property int radius: 4
    readonly property int fontSmall: 16
    readonly property int fontNormal: 20
    readonly property int fontLarge: 28
    // The main document puts the loaded Open Sans here.
    property string fontFamily: "DejaVu Sans"
    property string digitalFontFamily: "DejaVu Sans Mono"
}
