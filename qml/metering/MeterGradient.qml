// The colour scale behind every meter: green up to the 0 dB mark, yellow at
// it and red above it, wherever 0 dB lies in the meter's range.
import QtQuick

Rectangle {
    id: scale

    // The range in 1/256 dB.
    property int minDb: -7680
    property int maxDb: 4608
    // Opaque: the renderer draws every meter's scale in one opaque batch, and
    // the masks laid over them, no longer separated by blended scales, merge
    // into one batch as well (a smoothed edge would make each scale blended).
    antialiasing: false

    // Where 0 dB lies, from the top (0) to the bottom (1).
    readonly property real zeroPosition: maxDb > minDb ? Math.min(1, Math.max(0, maxDb / (maxDb - minDb))) : 0

    gradient: Gradient {
        GradientStop { position: 0.0; color: "#ff3b30" }
        GradientStop { position: Math.max(0, scale.zeroPosition - 0.06); color: "#ff9f0a" }
        GradientStop { position: scale.zeroPosition; color: "#ffd60a" }
        GradientStop { position: scale.zeroPosition + (1 - scale.zeroPosition) * 0.3; color: "#30d158" }
        GradientStop { position: 1.0; color: "#1b7f36" }
    }
}
