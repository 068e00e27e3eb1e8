// The meter bridge: one meter per configured strip, two for stereo strips,
// in three rows (inputs, FX, mixes), each meter with the strip's number or
// name under it; below it the console's two analysers, analyser 0 on the
// standard view and analyser 1 on the PEQ view.  With a layer manager the
// bank selector on top shows one bank of meterBankTypeList instead.
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: page

    property QtObject channelManager: null
    // The analyser managers (cRTAManager) 0 and 1.
    property QtObject rtaManager: null
    property QtObject rtaPEQManager: null
    // The window is being resized (the analysers wait).
    property bool resizing: false
    readonly property bool hasAnalysers: rtaManager !== null || rtaPEQManager !== null
    // The bridge's share of the page.
    readonly property real bridgeHeight: hasAnalysers ? Math.floor(height * 0.48) : height
    property QtObject layerManager: null
    // The bank shown; null: the three rows.
    property QtObject shownBank: null
    readonly property var sections: shownBank ? [
        { "title": shownBank.buttonText, "list": shownBank.channelList }
    ] : channelManager ? [
        { "title": "Inputs", "list": channelManager.configuredInputChannels },
        { "title": "FX", "list": channelManager.fxChannels },
        { "title": "Mixes", "list": channelManager.configuredMixChannels }
    ] : []

    color: Theme.background

    Column {
        id: bridgeColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing / 2 }
        height: page.bridgeHeight - Theme.spacing
        spacing: Theme.spacing / 2
        Row {
            objectName: "bankSelector"
            visible: page.layerManager !== null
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
                spacing: 2
                Text {
                    text: section.modelData.title
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                Row {
                    id: bridge
                    objectName: "bridge_" + section.modelData.title
                    readonly property int stripCount: Math.max(1, section.modelData.list.count)
                    // Every strip of the row gets the same cell, wide enough
                    // for two meters, at most 48 pixels.
                    readonly property int cellWidth: Math.max(16, Math.min(48, Math.floor(
                                                          (width + spacing) / stripCount) - spacing))
                    readonly property int meterHeight: (page.bridgeHeight - (page.layerManager ? Theme.touch : 0)
                                                        - page.sections.length * 54)
                                                       / page.sections.length - Theme.spacing
                    width: parent.width
                    spacing: 3
                    Repeater {
                        model: section.modelData.list
                        Column {
                            required property QtObject qtObject
                            readonly property bool stereo: qtObject.isStereo === true && qtObject.leftMeterDriver !== null
                                                           && qtObject.rightMeterDriver !== null
                            readonly property int meterWidth: Math.min(12, stereo ? (width - 2) / 2 : width - 4)
                            objectName: "meters_" + qtObject.shortDesignator
                            visible: qtObject.stripIsVisible !== false
                            width: bridge.cellWidth
                            spacing: 2
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 2
                                Meter {
                                    objectName: "meter"
                                    width: meterWidth
                                    height: bridge.meterHeight
                                    driver: stereo ? qtObject.leftMeterDriver : (qtObject.meterDriver || null)
                                }
                                Meter {
                                    objectName: "rightMeter"
                                    visible: stereo
                                    width: meterWidth
                                    height: bridge.meterHeight
                                    driver: stereo ? qtObject.rightMeterDriver : null
                                }
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: qtObject.uiChannelType === Channel.INPUT ? qtObject.channelNumberString
                                                                               : qtObject.shortDesignator
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: width < 30 ? 10 : 11
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        objectName: "analysers"
        visible: page.hasAnalysers
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing / 2 }
        height: page.height - page.bridgeHeight - Theme.spacing / 2
        spacing: Theme.spacing / 2
        AnalyserPanel {
            objectName: "analyser0"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            title: "Analyser 1"
            manager: page.rtaManager
            resizing: page.resizing
        }
        AnalyserPanel {
            objectName: "analyser1"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            title: "Analyser 2 (PEQ)"
            peq: true
            manager: page.rtaPEQManager
            resizing: page.resizing
        }
    }
}
