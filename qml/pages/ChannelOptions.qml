// A strip's own settings, over the mixing page: its name (at most six
// characters the console can show), its colour, its DCA and mute-group
// memberships, and copy, paste and reset of what the console offers for the
// strip (the whole channel, a mix's sends, a DCA's members).  Every control
// writes its driver and shows the console's value, so a change made at the
// console shows here while the panel is open.  open(channel) shows it,
// "Done" closes it.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: panel

    // The strip shown; null while closed.
    property QtObject channel: null
    // The strip colours (count, color(index, dim)): the channel manager's
    // colourPalette.
    property QtObject colours: null
    property CopyPasteResetDriver copyPasteResetDriver: null

    readonly property int type: channel ? channel.uiChannelType : Channel.INVALID
    function driverOf(name) {
        return channel && channel[name] !== undefined && channel[name] !== null ? channel[name] : null
    }
    readonly property QtObject nameDriver: driverOf("channelNameDriver")
    readonly property QtObject colourDriver: driverOf("colorDriver")
    readonly property QtObject dcaDriver: driverOf("dcaBfAssignDriver")
    readonly property QtObject muteGroupDriver: driverOf("muteGroupBfAssignDriver")

    // The copy, paste and reset scopes of the strip: {name, text, kind,
    // index, title}.
    readonly property var scopes: {
        if (!channel)
            return []
        const name = channel.displayName
        const result = []
        if (type === Channel.INPUT || type === Channel.FX_RETURN)
            result.push({ "name": "channel", "text": "Channel", "kind": CopyPasteResetDriver.CPR_TYPE_IPCHANNEL,
                          "index": channel.channelIndex, "title": name })
        if (type === Channel.AUX || type === Channel.GROUP || type === Channel.MATRIX || type === Channel.MAIN_LR)
            result.push({ "name": "channel", "text": "Channel", "kind": CopyPasteResetDriver.CPR_TYPE_MIXCHANNEL,
                          "index": channel.channelIndex, "title": name })
        if (type === Channel.AUX || type === Channel.GROUP || type === Channel.MATRIX || type === Channel.FX_SEND)
            result.push({ "name": "sends", "text": "Sends", "kind": CopyPasteResetDriver.CPR_TYPE_MIX_SENDS,
                          "index": channel.channelIndex, "title": name + " sends" })
        if (type === Channel.DCA)
            result.push({ "name": "members", "text": "Members", "kind": CopyPasteResetDriver.CPR_TYPE_DCA_ASSIGN,
                          "index": channel.channelIndex, "title": name + " members" })
        return result
    }

    function open(strip) {
        menu.close()
        channel = strip
    }
    // Scrolls the menu into view where it wrapped below the settings.
    function showMenu() {
        const bottom = menu.y + menu.height
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(bottom - flick.height, flick.contentHeight - flick.height))
    }
    function close() {
        menu.close()
        channel = null
    }

    visible: channel !== null
    color: Theme.background

    // Nothing reaches the page below.
    MouseArea {
        anchors.fill: parent
    }

    component Label: Text {
        width: panel.labelWidth
        height: Theme.touch
        verticalAlignment: Text.AlignVCenter
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
    readonly property int labelWidth: 170

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.touch + Theme.spacing
        color: Theme.panel
        Rectangle {
            id: swatch
            anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
            width: Theme.touch / 2
            height: Theme.touch / 2
            color: panel.channel ? panel.channel.channelColor : Theme.panel
            border.color: Theme.outline
        }
        Text {
            objectName: "channelOptionsTitle"
            anchors { left: swatch.right; right: done.left; margins: Theme.spacing; verticalCenter: parent.verticalCenter }
            elide: Text.ElideRight
            text: !panel.channel ? "" : panel.channel.displayName === panel.channel.designator
                                        ? panel.channel.designator
                                        : panel.channel.displayName + "  (" + panel.channel.designator + ")"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
        }
        TextButton {
            id: done
            objectName: "channelOptionsDone"
            anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
            text: "Done"
            highlighted: true
            onClicked: panel.close()
        }
    }

    Flickable {
        id: flick
        objectName: "channelOptionsContent"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom
                  margins: Theme.spacing }
        contentWidth: width
        contentHeight: flow.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        property Item scrollCue: optionsCue
        ScrollCue { id: optionsCue; objectName: "channelOptionsCue"; parent: flick; target: flick }

        Flow {
            id: flow
            width: flick.width
            spacing: 2 * Theme.spacing
            // The menu wraps below the settings in a narrow window: it is
            // scrolled into view once the flow has made room for it.
            onHeightChanged: if (menu.opened || menu.noticeShown) Qt.callLater(panel.showMenu)

            Column {
                id: settings
                spacing: Theme.spacing

                Row {
                    visible: panel.nameDriver !== null
                    spacing: Theme.spacing
                    Label { text: "Name" }
                    ChannelNameField {
                        id: nameField
                        objectName: "nameField"
                        driver: panel.nameDriver
                        placeholder: panel.channel ? panel.channel.designator : ""
                    }
                    Text {
                        height: Theme.touch
                        verticalAlignment: Text.AlignVCenter
                        text: "Up to " + nameField.maxLength + " characters"
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                }
                Row {
                    visible: panel.colourDriver !== null && panel.colours !== null
                    spacing: Theme.spacing
                    Label { text: "Colour" }
                    ColourPicker {
                        objectName: "colourPicker"
                        // One row where it fits, else two.
                        columns: flick.width >= panel.labelWidth + 2 * Theme.spacing + 9 * swatchSize + 8 * spacing
                                 ? 9 : 5
                        driver: panel.colourDriver
                        colours: panel.colours
                        noneShows: panel.channel && panel.channel.defaultColorIndex !== undefined
                                   ? panel.channel.defaultColorIndex : -1
                    }
                }
                Row {
                    visible: panel.dcaDriver !== null
                    spacing: Theme.spacing
                    Label { text: "DCAs" }
                    AssignButtons {
                        objectName: "dcaAssign"
                        driver: panel.dcaDriver
                        label: "DCA"
                    }
                }
                Row {
                    visible: panel.muteGroupDriver !== null
                    spacing: Theme.spacing
                    Label { text: "Mute groups" }
                    AssignButtons {
                        objectName: "muteGroupAssign"
                        driver: panel.muteGroupDriver
                        label: "MG"
                    }
                }
                Row {
                    visible: panel.scopes.length > 0 && panel.copyPasteResetDriver !== null
                    spacing: Theme.spacing
                    Label { text: "Copy, paste, reset" }
                    Repeater {
                        model: panel.scopes
                        TextButton {
                            required property var modelData
                            objectName: "scope_" + modelData.name
                            text: modelData.text + " …"
                            highlighted: menu.opened && menu.kind === modelData.kind
                            onClicked: {
                                menu.kind = modelData.kind
                                menu.index = modelData.index
                                menu.title = modelData.title
                                menu.source = panel.channel ? panel.channel.displayName : ""
                                menu.open()
                                Qt.callLater(panel.showMenu)
                            }
                        }
                    }
                }
            }

            CopyPasteResetMenu {
                id: menu
                objectName: "copyPasteResetMenu"
                width: 320
                visible: panel.copyPasteResetDriver !== null && (opened || noticeShown)
                driver: panel.copyPasteResetDriver
                // The question takes more room: it stays in view.
                onAskingChanged: Qt.callLater(panel.showMenu)
            }
        }
    }
}
