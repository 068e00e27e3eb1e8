// Soft rotaries: the configured soft rotary strips with the legend of their
// stored assignment (type and three parameter lines), an orange border while
// the editor holds an edit for one; the four pickers of the rotary shown
// (type, subtype, value, key function) and "Apply" and "Cancel" while the
// editor holds any edit.  Models without soft rotaries (DI-5, KX-R) say so.
import QtQuick
import controls

Rectangle {
    id: page

    // cSoftRotaryManager and cChannelManager.
    property var manager: null
    property var channelManager: null
    // The rotary shown (0 to 31).
    property int rotary: 0

    readonly property var strips: channelManager ? channelManager.configuredSoftRotaryChannels : null
    readonly property bool hasRotaries: strips !== null && strips.count > 0

    function showAgain() { show(rotary) }
    function show(index) {
        rotary = index
        if (manager)
            manager.selectSoftRotary(index)
    }
    function lineText(holder) { return holder ? holder.text() : "" }

    color: Theme.background
    onManagerChanged: show(rotary)

    // Every cacheReset discards the edits: show the rotary again.  Later, so
    // that a buffer update has refilled the channel pickers first.
    Connections {
        target: page.manager
        function onCacheReset() { Qt.callLater(page.showAgain) }
    }

    // The pickers take the height the rows above and the buttons below
    // leave them, up to six rows.
    readonly property real pickerHeight: Math.max(3 * Theme.touch, Math.min(
        6 * Theme.touch + 12, content.height - pickerRow.y - Theme.fontNormal * 1.4 - Theme.spacing
                              - content.spacing - Theme.touch))

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 2 * Theme.spacing
        spacing: 2 * Theme.spacing

        // The bar above the page names it ("Soft rotaries").
        Text {
            objectName: "noRotaries"
            visible: !page.hasRotaries
            text: "This console model has no soft rotaries."
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }

        Row {
            id: stripRow
            visible: page.hasRotaries
            spacing: Theme.spacing

            Repeater {
                objectName: "rotaryStrips"
                model: page.strips

                delegate: Rectangle {
                    id: strip
                    required property QtObject qtObject
                    required property int index
                    objectName: "rotary_" + index
                    readonly property var channel: qtObject
                    readonly property bool shown: channel.channelIndex === page.rotary
                    readonly property string line1: channel.param1String ? page.lineText(channel.param1String) : ""
                    readonly property string line2: channel.param2String ? page.lineText(channel.param2String) : ""
                    readonly property string line3: channel.param3String ? page.lineText(channel.param3String) : ""

                    width: Math.floor((page.width - 4 * Theme.spacing - 7 * stripRow.spacing) / 8)
                    height: legend.implicitHeight + 2 * Theme.spacing
                    radius: Theme.radius
                    antialiasing: false
                    color: shown ? Theme.panelRaised : Theme.panel
                    border.width: channel.isModified ? 4 : (shown ? 2 : 1)
                    border.color: channel.isModified ? Theme.active : (shown ? Theme.accent : Theme.outline)

                    // Narrow margins: at 1024 px a strip is some 110 px
                    // wide, and "Rotary 8" in bold must fit beside its colour.
                    Column {
                        id: legend
                        x: Theme.spacing / 2
                        y: Theme.spacing
                        width: parent.width - Theme.spacing
                        spacing: 4

                        Row {
                            spacing: 6
                            Rectangle {
                                width: 6
                                height: number.height
                                radius: 3
                                antialiasing: false
                                color: strip.channel.channelColor
                            }
                            Text {
                                id: number
                                text: "Rotary " + strip.channel.channelNumber
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontNormal
                                font.bold: true
                            }
                        }
                        Repeater {
                            model: [strip.channel.typeString, strip.line1, strip.line2, strip.line3]
                            // The type may take two lines; each parameter one.
                            delegate: Text {
                                required property var modelData
                                required property int index
                                width: legend.width
                                height: (index === 0 ? 2 : 1) * (Theme.fontSmall + 8)
                                text: modelData
                                color: index === 0 ? Theme.text : Theme.textDim
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSmall
                                wrapMode: index === 0 ? Text.WordWrap : Text.NoWrap
                                maximumLineCount: index === 0 ? 2 : 1
                                elide: Text.ElideRight
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.show(strip.channel.channelIndex)
                    }
                }
            }
        }

        Row {
            id: pickerRow
            visible: page.hasRotaries
            spacing: 2 * Theme.spacing

            Repeater {
                model: [
                    { "title": "Type", "name": "typePicker" },
                    { "title": "Subtype", "name": "subtypePicker" },
                    { "title": "Value", "name": "valuePicker" },
                    { "title": "Key Function", "name": "keyFunctionPicker" }
                ]
                delegate: Column {
                    id: pickerColumn
                    required property var modelData
                    required property int index
                    spacing: Theme.spacing
                    readonly property var menuModel: !page.manager ? null
                                                     : index === 0 ? page.manager.softRotaryTypeModel
                                                     : index === 1 ? page.manager.softRotarySubtypeModel
                                                     : index === 2 ? page.manager.softRotaryValueModel
                                                     : page.manager.softRotaryKeyFuncModel
                    Text {
                        height: Theme.fontNormal * 1.4
                        text: pickerColumn.modelData.title
                        color: pickerColumn.menuModel ? Theme.text : Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    Picker {
                        objectName: pickerColumn.modelData.name
                        width: Math.floor((page.width - 4 * Theme.spacing - 6 * Theme.spacing) / 4)
                        height: page.pickerHeight
                        enabled: pickerColumn.menuModel !== null
                        opacity: enabled ? 1.0 : 0.4
                        selectOnTap: false
                        menuModel: pickerColumn.menuModel
                        onPicked: function (row) {
                            var which = pickerColumn.index
                            if (which === 0)
                                page.manager.changeTypeByMenuIndex(page.rotary, row)
                            else if (which === 1)
                                page.manager.changeSubTypeByMenuIndex(page.rotary, row)
                            else if (which === 2)
                                page.manager.changeValueByMenuIndex(page.rotary, row)
                            else
                                page.manager.changeKeyFuncByMenuIndex(page.rotary, row)
                        }
                    }
                }
            }
        }

        Row {
            visible: page.hasRotaries
            spacing: Theme.spacing
            TextButton {
                objectName: "applyRotaries"
                text: "Apply"
                enabled: page.manager !== null && page.manager.cacheModified
                onClicked: page.manager.applyCache()
            }
            TextButton {
                objectName: "cancelRotaries"
                text: "Cancel"
                enabled: page.manager !== null && page.manager.cacheModified
                onClicked: page.manager.resetCache()
            }
        }
    }
}
