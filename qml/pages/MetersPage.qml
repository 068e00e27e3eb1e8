// The meter bridge: one meter per configured strip, two for stereo strips,
// in three rows (inputs, FX, mixes), each meter with the strip's number or
// name under it.
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: page

    property QtObject channelManager: null
    readonly property var sections: channelManager ? [
        { "title": "Inputs", "list": channelManager.configuredInputChannels },
        { "title": "FX", "list": channelManager.fxChannels },
        { "title": "Mixes", "list": channelManager.configuredMixChannels }
    ] : []

    color: Theme.background

    Column {
        anchors { fill: parent; margins: Theme.spacing / 2 }
        spacing: Theme.spacing / 2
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
                    readonly property int meterHeight: (page.height - 3 * 30 - 3 * 24) / 3 - Theme.spacing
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
                                    driver: stereo ? qtObject.leftMeterDriver : qtObject.meterDriver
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
}
