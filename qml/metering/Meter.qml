// A level meter: the colour scale, masked above the level of a meter driver.
// While meters are disabled or the meter is hidden it rests at the bottom of
// its range (and its mask costs no redraws).
import QtQuick
import TDQml 1.0
import controls

Item {
    id: meter

    // The meter's value: its `gain` in 1/256 dB, -32767 for no signal.
    property MeteringDriver driver: null
    // dB added to the driver's level (a meter that shows a level against a
    // reference).
    property real offset: 0
    property bool metersEnabled: true
    // The range in 1/256 dB: -30 dB to +18 dB unless set.
    property int minDb: -7680
    property int maxDb: 4608
    property real radius: Theme.radius

    // What the mask is drawn for, in 1/256 dB.
    readonly property int currentDb: clip.currentDb
    // The offset in 1/256 dB, worked out once rather than on every level.
    readonly property int offsetDb: Math.round(offset * 256)

    implicitWidth: 16
    implicitHeight: 200

    MeterGradient {
        id: background
        anchors.fill: parent
        radius: meter.radius
        antialiasing: false
        minDb: meter.minDb
        maxDb: meter.maxDb
    }

    MeterClipItem {
        id: clip
        objectName: "clip"
        anchors.fill: parent
        minDb: meter.minDb
        maxDb: meter.maxDb
        currentDb: meter.metersEnabled && meter.visible && meter.driver
                   ? meter.driver.gain + meter.offsetDb : meter.minDb
        color: Qt.rgba(0, 0, 0, Theme.meterClipOpacity)
        radius: background.radius
        antialiasing: false
    }
}
