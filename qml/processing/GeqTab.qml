// The graphic EQ of the selected channel: its type and in switch, Flatten
// (asked first, as every tap that loses settings is),
// the meters after it, and 31 band faders (-12 dB to +12 dB) with the
// analyser of the graphic EQ drawn translucent over them, band by band.
// Above the faders the whole curve at a glance: every band's gain as a bar,
// the bands the faders show framed; a tap there brings that band into view.
// Where the tab is short (the editor beside the strips) each band shows its
// value on its cap instead of in a box above its track, and the overview is
// lower: the faders keep their travel.
import QtQuick
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls
import metering

Item {
    id: tab

    property QtObject holder: null
    // The channel edited: a question asked for it goes with it.
    property QtObject channel: null
    readonly property QtObject bands: holder ? holder.bandGainDrivers : null
    readonly property var typeNames: ["Constant Q", "Non-Constant Q", "WYSIWYG", "Hybrid"]
    // The centre frequency of each band, as the band's label.
    readonly property var bandLabels: ["20", "25", "31", "40", "50", "63", "80", "100", "125", "160", "200",
        "250", "315", "400", "500", "630", "800", "1k", "1.2k", "1.6k", "2k", "2.5k", "3.1k", "4k", "5k", "6.3k",
        "8k", "10k", "12k", "16k", "20k"]
    readonly property int pitch: 76
    readonly property bool compact: tab.height < 480

    // Scrolls the faders so that band `index` stands in the middle of the
    // view (as far as the ends allow).
    function showBand(index) {
        bandArea.restAt(index * tab.pitch + tab.pitch / 2 - bandArea.width / 2)
    }

    // One row from 1024 px wide on (a second row would take the faders'
    // travel where the tab is short).
    Flow {
        id: controlsRow
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: Theme.spacing
        Repeater {
            model: tab.typeNames
            TextButton {
                required property string modelData
                required property int index
                objectName: "geqType_" + index
                width: Math.max(3 * Theme.touch, implicitWidth)
                text: modelData
                highlighted: tab.holder !== null && tab.holder.typeDriver.value === index
                onClicked: tab.holder.typeDriver.value = index
            }
        }
        ValueButton {
            objectName: "geqInButton"
            width: 120
            text: "In"
            driver: tab.holder ? tab.holder.inDriver : null
        }
        TextButton {
            objectName: "flattenButton"
            width: 2 * Theme.touch + Theme.spacing
            text: "Flatten"
            enabled: tab.holder !== null
            onClicked: tab.askFlatten()
        }
    }

    // What the bands' numbers are, at the end of the overview's row.
    Text {
        id: caption
        objectName: "geqCaption"
        anchors { right: bandArea.right; top: overview.top; bottom: overview.bottom }
        verticalAlignment: Text.AlignVCenter
        text: "Band gain in dB, band centre in Hz"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    Row {
        id: meters
        objectName: "geqMeters"
        anchors { right: parent.right; top: controlsRow.bottom; bottom: parent.bottom; topMargin: Theme.spacing }
        spacing: 6
        Meter {
            objectName: "geqLMeter"
            width: 18
            height: parent.height
            driver: tab.holder ? tab.holder.geqLMeterDriver : null
        }
        Meter {
            objectName: "geqRMeter"
            width: 18
            height: parent.height
            visible: driver !== null
            driver: tab.holder ? tab.holder.geqRMeterDriver : null
        }
    }

    // The whole curve: each band a bar up or down from the 0 dB line, full
    // height at +-12 dB, and a frame round the bands in view.
    Item {
        id: overview
        objectName: "geqOverview"
        readonly property int count: bandRepeater.count
        readonly property real slot: count > 0 ? width / count : 0
        readonly property real half: height / 2 - 3
        anchors { left: bandArea.left; right: caption.left; top: controlsRow.bottom; topMargin: Theme.spacing
                  rightMargin: Theme.spacing }
        height: tab.compact ? Theme.touch / 2 : Theme.touch
        Rectangle {
            anchors.fill: parent
            antialiasing: false
            color: Theme.track
            border.color: Theme.outline
        }
        Rectangle {
            x: 1
            width: parent.width - 2
            y: Math.round(parent.height / 2)
            height: 1
            antialiasing: false
            color: Theme.outline
        }
        Repeater {
            model: tab.bands
            Rectangle {
                required property QtObject qtObject
                required property int index
                // -1 at -12 dB, +1 at +12 dB.
                readonly property real gain: Math.max(-1, Math.min(1, 2 * qtObject.floatValue - 1))
                objectName: "geqOverviewBand_" + index
                x: index * overview.slot + 1
                width: Math.max(1, overview.slot - 2)
                y: Math.round(overview.height / 2) - (gain > 0 ? height : 0)
                height: Math.max(1, Math.round(Math.abs(gain) * overview.half))
                antialiasing: false
                color: Theme.accent
            }
        }
        Rectangle {
            objectName: "geqOverviewFrame"
            visible: bandArea.contentWidth > bandArea.width + 1
            x: bandArea.contentX / tab.pitch * overview.slot
            width: Math.min(overview.width - x, bandArea.width / tab.pitch * overview.slot)
            height: parent.height
            antialiasing: false
            color: "transparent"
            border.color: Theme.text
            border.width: 2
        }
        MouseArea {
            objectName: "geqOverviewArea"
            anchors.fill: parent
            enabled: overview.count > 0
            function follow(x) { tab.showBand(Math.max(0, Math.min(overview.count - 1, Math.floor(x / overview.slot)))) }
            onPressed: mouse => follow(mouse.x)
            onPositionChanged: mouse => follow(mouse.x)
        }
    }

    // Where the bands do not all fit, the arrows beside them show that more
    // lie that way and page there by whole bands.
    ScrollArrow {
        id: bandsBack
        objectName: "geqBandsBack"
        anchors { left: parent.left; top: bandArea.top; bottom: bandArea.bottom }
        target: bandArea
        direction: -1
        step: bandsForward.step
    }
    ScrollArrow {
        id: bandsForward
        objectName: "geqBandsForward"
        anchors { left: bandArea.right; top: bandArea.top; bottom: bandArea.bottom; leftMargin: 6 }
        target: bandArea
        direction: 1
        step: Math.max(1, Math.floor(bandArea.width / tab.pitch) - 1) * tab.pitch
    }

    Flickable {
        id: bandArea
        objectName: "geqBands"
        property Item scrollCue: bandsForward
        // The arrows' room is kept whether they show or not, so that showing
        // them does not change the width they depend on.  The view is as
        // wide as a whole number of bands and comes to rest on a band's
        // edge, so that no band (nor its value) is ever shown cut.
        readonly property real room: meters.x - Theme.spacing - Theme.touch - 6 - x
        anchors { left: parent.left; top: overview.bottom; bottom: parent.bottom
                  topMargin: 6; leftMargin: Theme.touch + 6 }
        width: Math.max(tab.pitch - 4, Math.floor((room + 4) / tab.pitch) * tab.pitch - 4)
        // Scrolls to the band edge nearest `x`, within the ends.
        function restAt(x) {
            const last = Math.max(0, contentWidth - width)
            contentX = Math.max(0, Math.min(last, Math.round(x / tab.pitch) * tab.pitch))
        }
        onMovementEnded: restAt(contentX)
        onWidthChanged: restAt(contentX)
        contentWidth: faders.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // The analyser behind the faders, taking no touch: band k of the
        // item stands on fader k - 2, one fader pitch apart.  Its colours are
        // mixed with the page's own, so that it is drawn without blending.
        Item {
            id: analyser
            objectName: "geqAnalyser"
            // The preference "Show the analysers (Meters, PEQ and GEQ)"; hidden, it
            // reads no bands.
            visible: PersistentLocalSettings.showRTA.value
            x: tab.pitch / 2 - (0.0115 + 2 * 0.035988) * width - graph.bandWidth / 2
            width: tab.pitch / 0.035988
            height: bandArea.height
            RTAGraphItemGEQ {
                id: graph
                objectName: "geqGraph"
                anchors.fill: parent
                showRTA: analyser.visible
                bandWidth: tab.pitch - 24
                bandHeight: height - 8
                leftBase: height - 4
                rightBase: height - 4
            }
            RTACanvas {
                anchors.fill: parent
                graphItem: graph
                bandOffset: -2
                meterColor: Qt.tint(Theme.background, Qt.rgba(1, 1, 0, 0.38))
                peakColor: Qt.tint(Theme.background, Qt.rgba(1, 1, 0, 0.6))
                dominantColor: Qt.tint(Theme.background, Qt.rgba(1, 0, 0, 0.45))
                dominantPeakColor: Qt.tint(Theme.background, Qt.rgba(1, 0, 0, 0.6))
            }
        }

        // The fader bodies are flat rectangles drawn by one item
        // (GEQFaderBank), no layer; each band keeps its label, value and
        // touch here.
        Item {
            id: faders
            width: Math.max(0, bandRepeater.count * tab.pitch - 4)
            height: bandArea.height

            FontMetrics {
                id: labelMetrics
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.bold: true
            }
            GEQFaderBank {
                id: bank
                objectName: "geqFaderBank"
                anchors.fill: parent
                count: bandRepeater.count
                viewLeft: bandArea.contentX
                viewWidth: bandArea.width
                pitch: tab.pitch
                bandWidth: tab.pitch - 4
                readoutTop: Theme.spacing / 2 + Math.ceil(labelMetrics.height) + (tab.compact ? 2 : 4)
                readoutHeight: tab.compact ? 0 : 32
                outlineColor: Theme.outline
                trackColor: Theme.track
                accentColor: Theme.accent
                heldCapColor: Theme.panelRaised
                lineColor: Theme.text
            }
            Repeater {
                id: bandRepeater
                model: tab.bands
                Item {
                    id: band
                    required property QtObject qtObject
                    required property int index
                    readonly property QtObject driver: qtObject
                    readonly property string label: tab.bandLabels[index]
                    readonly property real position: Math.max(0, Math.min(1, qtObject.floatValue))
                    // The gain the console holds, also past the fader's
                    // ends (+16 dB reads "+16.0" on a cap at the top).
                    readonly property string valueText: {
                        const span = qtObject.max() - qtObject.min();
                        const db = span > 0 ? -12 + 24 * (qtObject.unclampedValue - qtObject.min()) / span : 0;
                        return (db > 0.05 ? "+" : "") + (Math.abs(db) < 0.05 ? 0 : db).toFixed(1);
                    }
                    readonly property bool dragging: dragArea.pressed
                    // Pixels of drag for the whole travel.
                    readonly property real dragTravel: bank.travel
                    // Moves the band to a position (limited to 0..1), on the
                    // tenth of a dB the band reads: a drag never sends a gain
                    // the readout does not show.
                    function moveTo(p) {
                        const db = Math.round((Math.max(0, Math.min(1, p)) * 24 - 12) * 10) / 10;
                        qtObject.floatValue = (db + 12) / 24;
                    }
                    function show() {
                        bank.setBand(index, position, dragging);
                    }
                    objectName: "geqBand_" + index
                    x: index * tab.pitch
                    // Bands scrolled out of the view draw nothing.
                    visible: x + width >= bandArea.contentX && x <= bandArea.contentX + bandArea.width
                    width: tab.pitch - 4
                    height: faders.height
                    onPositionChanged: show()
                    onDraggingChanged: show()
                    Component.onCompleted: show()
                    Connections {
                        target: bank
                        function onCountChanged() { band.show(); }
                    }

                    Text {
                        anchors { top: parent.top; topMargin: Theme.spacing / 2; horizontalCenter: parent.horizontalCenter }
                        width: parent.width - Theme.spacing
                        height: Math.ceil(labelMetrics.height)
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: band.label
                        color: Theme.text
                        font: labelMetrics.font
                        // Unscaled texts drawn again on every frame of the
                        // analyser: the glyph cache costs less than distance
                        // fields.
                        renderType: Text.NativeRendering
                    }
                    // The value in the box above the track, or on the cap
                    // (46 px wide, its centre at 0.64 of the band, as the
                    // bank draws it).
                    Text {
                        objectName: "geqBandValue_" + band.index
                        readonly property real capTop: bank.trackTop + (1 - band.position) * bank.travel
                        x: tab.compact ? bank.bandWidth * 0.64 - width / 2 : 0
                        y: tab.compact ? capTop + 3 : bank.readoutTop
                        width: tab.compact ? 46 : parent.width
                        height: tab.compact ? 18 : bank.readoutHeight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: band.valueText
                        color: Theme.text
                        renderType: Text.NativeRendering
                        font.family: Theme.fontFamily
                        font.pixelSize: tab.compact ? 12 : Theme.fontNormal
                        font.bold: tab.compact
                    }
                    // Dragging anywhere on the track moves the cap relative to
                    // where the finger went down, so a touch never makes it jump.
                    MouseArea {
                        id: dragArea
                        objectName: "geqBandArea_" + band.index
                        y: bank.trackTop
                        width: parent.width
                        height: parent.height - 4 - y
                        preventStealing: true
                        property real startY: 0
                        property real startPosition: 0
                        onPressed: mouse => {
                            startY = mouse.y;
                            startPosition = band.position;
                        }
                        onPositionChanged: mouse => {
                            if (bank.travel > 0)
                                band.moveTo(startPosition - (mouse.y - startY) / bank.travel);
                        }
                    }
                }
            }
        }
    }

    // "Flatten" sets all 31 bands to 0 dB: asked first, the focus on No.  A
    // question asked for one channel goes when another channel (or no tab)
    // takes its place, so that Yes never flattens an EQ it was not asked for.
    ConfirmPanel {
        id: flattenConfirm
        objectName: "geqFlattenConfirm"
        anchors.fill: parent
        z: 10
    }
    function askFlatten() {
        const holder = tab.holder
        flattenConfirm.ask("Set every band of the EQ flat?", function () {
            if (holder && holder === tab.holder)
                holder.flatten()
        })
    }
    onHolderChanged: if (flattenConfirm.visible) flattenConfirm.answer(false)
    onChannelChanged: if (flattenConfirm.visible) flattenConfirm.answer(false)
}
