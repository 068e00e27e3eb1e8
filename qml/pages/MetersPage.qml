// The meter bridge: one meter per configured strip, two for stereo strips,
// in three sections (inputs, FX, mixes) whose rows wrap rather than shrink,
// each meter with the strip's name under it as the strips show it (the name
// the user gave, with its designator under it, else the number of an input
// or the designator); below it the
// console's two analysers, analyser 0 on the standard view and analyser 1 on
// the PEQ view.  The meters take the height the analysers leave, never less
// than a readable minimum; what does not fit scrolls.  With a layer manager
// the bank selector on top shows one bank of meterBankTypeList instead.
import QtQuick
import TDQml 1.0
import controls
import metering

Item {
    id: page

    property QtObject channelManager: null
    // The analyser managers (cRTAManager) 0 and 1.
    property QtObject rtaManager: null
    property QtObject rtaPEQManager: null
    // The window is being resized (the analysers wait).
    property bool resizing: false
    // No console: the analysers have no bands to show.
    property bool offline: false
    // The analysers' bars are drawn (the user's preference, off at first),
    // and the label of the switch that turns them on.
    property bool analyserBarsShown: true
    property string analyserBarsSwitch: ""
    readonly property bool hasAnalysers: rtaManager !== null || rtaPEQManager !== null
    property QtObject layerManager: null
    // The bank shown; null: the three sections.
    property QtObject shownBank: null
    readonly property var sections: shownBank ? [
        { "title": shownBank.buttonText, "list": shownBank.channelList }
    ] : channelManager ? [
        { "title": "Inputs", "list": channelManager.configuredInputChannels },
        { "title": "FX", "list": channelManager.fxChannels },
        { "title": "Mixes", "list": channelManager.configuredMixChannels }
    ] : []

    // Every strip gets the same cell, wide enough for two meters and its
    // number; a meter is never shorter than minMeterHeight.
    readonly property int cellWidth: 36
    readonly property int cellSpacing: 4
    readonly property int minMeterHeight: 120
    // Two lines: a given name and the designator under it.
    readonly property int labelHeight: 34
    readonly property int titleHeight: 24
    readonly property int perRow: Math.max(1, Math.floor((bridgeColumn.width + cellSpacing)
                                                         / (cellWidth + cellSpacing)))
    readonly property int rowCount: {
        var rows = 0;
        for (const section of sections)
            rows += Math.max(1, Math.ceil(section.list.count / perRow));
        return rows;
    }
    readonly property real analyserHeight: hasAnalysers ? Math.max(330, Math.floor(height * 0.45)) : 0
    readonly property real bridgeRoom: height - analyserHeight - Theme.spacing
                                       - (layerManager ? Theme.touch : 0) - sections.length * titleHeight
    readonly property int meterHeight: Math.max(minMeterHeight, Math.floor(
                                                    bridgeRoom / Math.max(1, rowCount)) - labelHeight - cellSpacing)


    Flickable {
        id: scroller
        objectName: "meterScroller"
        // The cue at its right edge says more lies below (or above).  It
        // rests and pages on whole controls, as high as those that fit.
        property Item scrollCue: scrollerCue
        ScrollCue { id: scrollerCue; parent: scroller; target: scroller; room: page.height }
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: scrollerCue.shown
        contentWidth: width
        contentHeight: content.height + Theme.spacing
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: Theme.spacing / 2
            y: Theme.spacing / 2
            width: scroller.width - Theme.spacing
            spacing: Theme.spacing / 2

            Column {
                id: bridgeColumn
                width: parent.width
                Flow {
                    objectName: "bankSelector"
                    visible: page.layerManager !== null
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: page.layerManager ? page.layerManager.meterBankTypeList : null
                        TextButton {
                            required property QtObject qtObject
                            objectName: "bank_" + qtObject.buttonText
                            width: 136
                            height: Theme.touch - 8
                            text: qtObject.buttonText
                            highlighted: page.shownBank === qtObject
                            onClicked: page.shownBank = page.shownBank === qtObject ? null : qtObject
                        }
                    }
                }
                Repeater {
                    model: page.sections
                    Column {
                        id: section
                        required property var modelData
                        objectName: "section_" + modelData.title
                        width: parent.width
                        Text {
                            // A page never ends on it: it goes with its meters.
                            readonly property bool heading: true
                            height: page.titleHeight
                            verticalAlignment: Text.AlignBottom
                            text: section.modelData.title
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                        }
                        Flow {
                            id: bridge
                            objectName: "bridge_" + section.modelData.title
                            width: parent.width
                            spacing: page.cellSpacing
                            Repeater {
                                model: section.modelData.list
                                Column {
                                    required property QtObject qtObject
                                    readonly property bool stereo: qtObject.isStereo === true
                                                                   && qtObject.leftMeterDriver !== null
                                                                   && qtObject.rightMeterDriver !== null
                                    readonly property int meterWidth: stereo ? Math.min(14, (width - 2) / 2) : 14
                                    objectName: "meters_" + qtObject.shortDesignator
                                    visible: qtObject.stripIsVisible !== false
                                    readonly property bool named: qtObject.displayName !== qtObject.designator
                                    // Wider where the name needs it: names are never cut.
                                    width: Math.max(page.cellWidth, meterLabel.implicitWidth + 4,
                                                    meterDesignator.implicitWidth + 4)
                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        spacing: 2
                                        Meter {
                                            objectName: "meter"
                                            width: meterWidth
                                            height: page.meterHeight
                                            driver: stereo ? qtObject.leftMeterDriver : (qtObject.meterDriver || null)
                                        }
                                        Meter {
                                            objectName: "rightMeter"
                                            visible: stereo
                                            width: meterWidth
                                            height: page.meterHeight
                                            driver: stereo ? qtObject.rightMeterDriver : null
                                        }
                                    }
                                    Column {
                                        width: parent.width
                                        height: page.labelHeight
                                        Text {
                                            id: meterLabel
                                            objectName: "meterLabel"
                                            width: parent.width
                                            height: 18
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            text: named ? qtObject.displayName
                                                        : qtObject.uiChannelType === Channel.INPUT
                                                          ? qtObject.channelNumberString : qtObject.shortDesignator
                                            color: Theme.text
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 13
                                        }
                                        Text {
                                            id: meterDesignator
                                            objectName: "meterDesignator"
                                            width: parent.width
                                            height: 16
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            visible: named
                                            text: named ? qtObject.shortDesignator : ""
                                            color: Theme.textDim
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 11
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Side by side where each keeps room for its settings' words
            // ("Opacity", "Weight"), one above the other where not.
            Grid {
                id: analysers
                objectName: "analysers"
                visible: page.hasAnalysers
                width: parent.width
                columns: width >= 1100 ? 2 : 1
                spacing: Theme.spacing / 2
                readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
                AnalyserPanel {
                    objectName: "analyser0"
                    width: analysers.cellWidth
                    height: page.analyserHeight
                    title: "Analyser 1"
                    manager: page.rtaManager
                    resizing: page.resizing
                    offline: page.offline
                    barsShown: page.analyserBarsShown
                    barsSwitch: page.analyserBarsSwitch
                }
                AnalyserPanel {
                    objectName: "analyser1"
                    width: analysers.cellWidth
                    height: page.analyserHeight
                    title: "Analyser 2 (PEQ)"
                    peq: true
                    manager: page.rtaPEQManager
                    resizing: page.resizing
                    offline: page.offline
                    barsShown: page.analyserBarsShown
                    barsSwitch: page.analyserBarsSwitch
                }
            }
        }
    }
}
