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
    // A gain-reduction meter: the reduction (the driver's gain below 0 dB)
    // hangs from the top, 0 to `reductionRange` dB.
    property bool reduction: false
    property int reductionRange: 20

    // What the mask is drawn for, in 1/256 dB.
    readonly property int currentDb: clip.currentDb
    // The offset in 1/256 dB, worked out once rather than on every level.
    readonly property int offsetDb: Math.round(offset * 256)

    implicitWidth: 16
    implicitHeight: 200

    // Turned upside down for a reduction, whose scale runs from 0 dB up.
    Item {
        anchors.fill: parent
        rotation: meter.reduction ? 180 : 0

        MeterGradient {
            id: background
            anchors.fill: parent
            radius: meter.radius
            antialiasing: false
            minDb: meter.reduction ? 0 : meter.minDb
            maxDb: meter.reduction ? meter.reductionRange * 256 : meter.maxDb
        }

        MeterClipItem {
            id: clip
            objectName: "clip"
            anchors.fill: parent
            minDb: background.minDb
            maxDb: background.maxDb
            currentDb: !meter.metersEnabled || !meter.visible || !meter.driver ? background.minDb
                       : meter.reduction ? (meter.driver.gain <= -32767 ? 0 : -meter.driver.gain)
                       : meter.driver.gain + meter.offsetDb
            color: Qt.rgba(0, 0, 0, Theme.meterClipOpacity)
            radius: background.radius
            antialiasing: false
        }
    }
}
