// The meter behind a fader: the colour scale masked above the level, with a
// shadow where the fader knob covers the mask and the knob's lines drawn
// over it.  The fader binds its knob's geometry and colour.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: meter

    property MeteringDriver driver: null
    property real offset: 0
    property bool metersEnabled: true
    property int minDb: -7680
    property int maxDb: 4608
    property real radius: Theme.radius

    // The fader knob, in this item's coordinates (the stripe relative to
    // the knob's top).
    property real knobY: 0
    property real knobHeight: 0
    property real knobStripeY: 0
    property real knobStripeHeight: 0
    property color knobColor: Theme.text

    readonly property int currentDb: clip.currentDb

    implicitWidth: 24
    implicitHeight: 300

    MeterGradient {
        id: background
        anchors.fill: parent
        radius: meter.radius
        antialiasing: false
        minDb: meter.minDb
        maxDb: meter.maxDb
    }

    FaderMeterClipItem {
        id: clip
        objectName: "clip"
        anchors.fill: parent
        minDb: meter.minDb
        maxDb: meter.maxDb
        currentDb: meter.metersEnabled && meter.visible && meter.driver
                   ? meter.driver.gain + Math.round(meter.offset * 256) : meter.minDb
        color: Qt.rgba(0, 0, 0, 0.7)
        radius: background.radius
        antialiasing: false
        knobYPos: meter.knobY
        knobHeight: meter.knobHeight
        knobStripeYPos: meter.knobStripeY
        knobStripeHeight: meter.knobStripeHeight
        knobColor: meter.knobColor
    }
}
