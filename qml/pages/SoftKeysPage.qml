// Soft keys: the console's configured soft keys, row by row with their key
// arrays, each with the legend of its stored assignment (an orange border
// while it holds an edit) and a button that presses the key on the console.
// Tap a key to edit it with the three pickers on the right (type, subtype,
// value); Apply sends every edit, Cancel drops them.
import QtQuick
import controls

Rectangle {
    id: page

    // cSoftKeyManager and cChannelManager.
    property var manager: null
    property var channels: null
    // Room kept free at the bottom left (for a button laid over the page).
    property real bottomReserve: 0
    // The console's lamps (QtPaflSoftKeyLedDriver): each key's colour.
    property QtObject ledDriver: null
    // The key being edited (0-31).
    property int key: 0

    readonly property var keys: channels ? channels.configuredSoftKeyChannels : null
    readonly property var allKeys: channels ? channels.configuredAllSoftKeyChannels : null
    readonly property int keyCount: keys ? keys.count : 0
    readonly property int arrayCount: allKeys ? allKeys.count - keyCount : 0
    readonly property color modifiedColour: "#ff8c1a"

    function selectKey(k) {
        key = k
        if (manager)
            manager.selectSoftKey(k)
    }
    function legend(channel) {
        if (!channel)
            return ""
        var lines = []
        for (const line of [channel.typeString, channel.subtypeString, channel.valueString])
            if (line && line.length > 0)
                lines.push(line)
        return lines.join("\n")
    }

    color: Theme.background
    onManagerChanged: if (manager) manager.selectSoftKey(key)

    Connections {
        target: page.manager
        function onCacheReset() { page.manager.selectSoftKey(page.key) }
    }

    // An array's designator as people read it: "Keys1:4" is "Keys 1-4",
    // never broken at its dash (a word joiner after it).
    function arrayLabel(designator) {
        var m = /^(\D+?)\s*(\d+):(\d+)$/.exec(designator)
        return m ? m[1] + " " + m[2] + "\u2013\u2060" + m[3] : designator
    }

    // Keys: one row per key array (four keys), the array's name on the left.
    Flickable {
        id: keyArea
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: keyAreaCue
        // It rests and pages on whole rows of keys, as high as those that fit.
        ScrollCue { id: keyAreaCue; parent: keyArea; target: keyArea
                    room: Math.max(0, page.height - 4 * Theme.spacing - page.bottomReserve) }
        anchors { left: parent.left; top: parent.top; margins: 2 * Theme.spacing }
        height: keyAreaCue.shown
        // The keys and beside them a spacing, or where they scroll the
        // cue's lane.
        width: labelWidth + 4 * Theme.spacing + 4 * tileWidth + Math.max(Theme.spacing, keyAreaCue.lane)
        contentHeight: rows.implicitHeight
        clip: true
        // Narrower tiles on a narrow window leave the pickers their room.
        readonly property int tileWidth: Math.max(100, Math.min(124, Math.floor(
                                                      (page.width * 0.52 - labelWidth - 5 * Theme.spacing) / 4)))
        // The array's name beside its keys, in two lines ("Keys" over
        // "1–4"): the pickers keep the rest.
        readonly property int labelWidth: 56
        readonly property int tileHeight: 140

        Column {
            id: rows
            spacing: Theme.spacing

            Repeater {
                model: Math.ceil(page.keyCount / 4)

                Row {
                    id: keyRow
                    readonly property int rowIndex: index
                    spacing: Theme.spacing

                    Text {
                        width: keyArea.labelWidth
                        height: keyArea.tileHeight
                        verticalAlignment: Text.AlignVCenter
                        // The two lists are rebuilt one after the other when
                        // the model changes: a row may outlive its array.
                        readonly property var array: keyRow.rowIndex < page.arrayCount
                                                     ? page.allKeys.get(page.keyCount + keyRow.rowIndex) : null
                        text: array ? page.arrayLabel(array.designator) : ""
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.WordWrap
                    }

                    Repeater {
                        model: Math.min(4, page.keyCount - 4 * keyRow.rowIndex)

                        Rectangle {
                            id: tile
                            readonly property int keyIndex: 4 * keyRow.rowIndex + index
                            readonly property var channel: page.keys.get(keyIndex)

                            objectName: "key" + keyIndex
                            width: keyArea.tileWidth
                            height: keyArea.tileHeight
                            radius: Theme.radius
                            antialiasing: false
                            color: page.key === keyIndex ? Theme.panelRaised : Theme.panel
                            readonly property bool modified: channel ? channel.isModified : false
                            border.width: modified || page.key === keyIndex ? 3 : 1
                            border.color: modified ? page.modifiedColour
                                                             : (page.key === keyIndex ? Theme.accent : Theme.outline)

                            MouseArea {
                                anchors.fill: parent
                                onClicked: page.selectKey(tile.keyIndex)
                            }
                            Text {
                                id: name
                                anchors { left: parent.left; top: parent.top; margins: Theme.spacing / 2 }
                                text: tile.channel ? tile.channel.shortDesignator : ""
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSmall
                                font.bold: true
                            }
                            Text {
                                objectName: "legend" + tile.keyIndex
                                anchors {
                                    left: parent.left; right: parent.right; top: name.bottom; bottom: press.top
                                    margins: Theme.spacing / 2
                                }
                                text: page.legend(tile.channel)
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSmall
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                            }
                            SoftKeyButton {
                                id: press
                                objectName: "press" + tile.keyIndex
                                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
                                height: Theme.touch * 0.8
                                text: "Press"
                                driver: tile.channel ? tile.channel.recallDriver : null
                                colorProxy: page.ledDriver && tile.keyIndex < page.ledDriver.softKeyColorProxies.count
                                            ? page.ledDriver.softKeyColorProxies.get(tile.keyIndex) : null
                            }
                        }
                    }
                }
            }
        }
    }

    // The pickers of the key being edited, Apply and Cancel.
    Item {
        id: editArea
        anchors {
            left: keyArea.right; right: parent.right; top: parent.top; bottom: parent.bottom
            margins: 2 * Theme.spacing
        }

        Text {
            id: heading
            objectName: "heading"
            text: page.keys && page.key < page.keyCount ? "Soft key " + (page.key + 1) : "Soft key"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }

        // The pickers without a menu for this key's type: "Subtype: None".
        Text {
            objectName: "noMenus"
            anchors { right: parent.right; baseline: heading.baseline; left: heading.right
                      leftMargin: Theme.spacing }
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            readonly property var titles: ["Type", "Subtype", "Value"].filter((title, i) => pickers.menus[i] === null)
            visible: page.manager !== null && titles.length > 0
            text: titles.join(", ") + ": None"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }

        Row {
            id: pickers
            anchors { top: heading.bottom; topMargin: Theme.spacing; left: parent.left; right: parent.right }
            spacing: Theme.spacing
            readonly property var menus: page.manager ? [page.manager.softKeyTypeModel,
                                                         page.manager.softKeySubtypeModel,
                                                         page.manager.softKeyValueModel] : [null, null, null]
            readonly property int menuCount: (menus[0] ? 1 : 0) + (menus[1] ? 1 : 0) + (menus[2] ? 1 : 0)
            // Only the columns with a menu stand in the row (one without says
            // "None" on the heading's line), sharing its width: type 0.4,
            // subtype 0.26, value 0.34 (the value names read in one line:
            // "Ip Channel 12", "MIDI Channel 3").
            readonly property var shares: [0.4, 0.26, 0.34]
            readonly property real space: width - Math.max(0, menuCount - 1) * spacing
            readonly property real menuShare: (menus[0] ? shares[0] : 0) + (menus[1] ? shares[1] : 0)
                                              + (menus[2] ? shares[2] : 0)

            Repeater {
                model: [
                    { title: "Type", name: "typePicker" },
                    { title: "Subtype", name: "subtypePicker" },
                    { title: "Value", name: "valuePicker" }
                ]

                Column {
                    id: pickerColumn
                    objectName: ["typeColumn", "subtypeColumn", "valueColumn"][index]
                    readonly property var menu: pickers.menus[index]
                    visible: menu !== null
                    width: menu === null ? 0 : pickers.space * pickers.shares[index]
                                               / (pickers.menuShare > 0 ? pickers.menuShare : 1)
                    spacing: Theme.spacing / 2

                    Text {
                        text: modelData.title
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    Picker {
                        objectName: modelData.name
                        width: parent.width
                        // Down to the buttons, at most nine rows.
                        height: Math.min(9 * Theme.touch, editArea.height - pickers.y - y - 2 * Theme.spacing
                                                          - Theme.touch)
                        menuModel: pickerColumn.menu
                        // Narrow columns on a small window: long names wrap.
                        wrapText: true
                        onPicked: function (row) {
                            if (index === 0)
                                page.manager.changeTypeByMenuIndex(page.key, row)
                            else if (index === 1)
                                page.manager.changeSubtypeByMenuIndex(page.key, row)
                            else
                                page.manager.changeValueByMenuIndex(page.key, row)
                        }
                    }
                }
            }
        }

        Row {
            anchors { right: parent.right; bottom: parent.bottom }
            spacing: Theme.spacing
            TextButton {
                objectName: "cancelKeys"
                text: "Cancel"
                enabled: page.manager !== null && page.manager.cacheModified
                onClicked: page.manager.resetCache()
            }
            TextButton {
                objectName: "applyKeys"
                text: "Apply"
                enabled: page.manager !== null && page.manager.cacheModified
                onClicked: page.manager.applyCache()
            }
        }
    }
}
