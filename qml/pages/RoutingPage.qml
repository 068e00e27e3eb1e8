// Where the selected channel goes besides its own output: its sends (Main
// LR, aux mixes and groups, FX sends, matrices), or for a matrix the sends
// that feed it, each with the controls the pair has (level, on, pre, pan);
// and the channel's routing settings: the tap point of its source, the
// follow switches and level of an input's direct output and all sends of the
// mix at once.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: page

    property QtObject channelManager: null
    readonly property QtObject channel: channelManager ? channelManager.selected.channel : null
    readonly property QtObject drivers: channelManager ? channelManager.selected.channelDrivers : null
    readonly property QtObject settings: drivers ? drivers.routingSettingsDriverHolder : null
    readonly property QtObject sends: channel && channel.sends !== undefined ? channel.sends : null
    readonly property QtObject sources: channel && channel.sources !== undefined ? channel.sources : null
    readonly property bool isMix: channel !== null && (channel.uiChannelType === 1 || channel.uiChannelType === 2
                                                       || channel.uiChannelType === 4)


    component Label: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        elide: Text.ElideRight
    }

    // One send: the mix (or, for a matrix, the source) by name and its
    // controls.
    component SendStrip: Rectangle {
        id: strip
        property QtObject pkg: null
        property QtObject named: null
        width: 150
        height: sendList.height
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.outline
        Label {
            id: name
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 6 }
            horizontalAlignment: Text.AlignHCenter
            text: strip.named ? strip.named.displayName : ""
        }
        Column {
            id: buttons
            anchors { left: parent.left; right: parent.right; top: name.bottom; margins: 6 }
            spacing: 6
            ValueButton {
                objectName: "sendOn"
                width: parent.width
                height: Theme.touch
                visible: strip.pkg !== null && strip.pkg.hasAssign
                text: "On"
                driver: strip.pkg ? strip.pkg.assignDriver : null
            }
            ValueButton {
                objectName: "sendPre"
                width: parent.width
                height: Theme.touch
                visible: strip.pkg !== null && strip.pkg.hasPrePost
                text: "Pre"
                driver: strip.pkg ? strip.pkg.preDriver : null
            }
            Rotary {
                objectName: "sendPan"
                width: parent.width
                height: 150
                visible: strip.pkg !== null && strip.pkg.hasLevel
                label: "Pan"
                driver: strip.pkg ? strip.pkg.panDriver : null
                // 0 to 74, 37 the centre.
                valueText: !driver ? "" : driver.value === 37 ? "C"
                                          : driver.value < 37 ? "L" + (37 - driver.value) : "R" + (driver.value - 37)
            }
        }
        Fader {
            objectName: "sendFader"
            anchors { left: parent.left; right: parent.right; top: buttons.bottom; bottom: parent.bottom
                      margins: 6 }
            visible: strip.pkg !== null && strip.pkg.hasLevel
            driver: strip.pkg ? strip.pkg.levelCCDriver : null
        }
    }

    Label {
        id: title
        objectName: "routingTitle"
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
        font.pixelSize: Theme.fontLarge
        text: page.channel ? page.channel.displayName + (page.sources ? " - sources" : " - sends") : ""
    }

    // A matrix's Main LR source stands before the others.
    SendStrip {
        id: mainSource
        objectName: "send_main"
        anchors { left: parent.left; top: title.bottom; margins: Theme.spacing }
        height: sendList.height
        visible: page.sources !== null
        width: visible ? 150 : 0
        pkg: page.sources ? page.sources.matrixMainLR : null
        named: pkg ? pkg.channel : null
    }

    ListView {
        id: sendList
        objectName: "sendList"
        property Item scrollCue: sendsForward
        // Its strips rest and page whole (the layout check's walk): where
        // they do not all fit, the view is as wide as the whole strips that
        // fit beside the arrows, and the arrows page by them.
        readonly property real pitch: 150 + spacing
        readonly property real room: (side.visible ? side.x : page.width) - x - Theme.spacing
        readonly property bool paged: contentWidth > room + 1
        readonly property int inView: Math.max(1, Math.floor((room - Theme.touch - Theme.spacing + spacing) / pitch))
        anchors { left: mainSource.right; top: title.bottom; bottom: parent.bottom; margins: Theme.spacing }
        anchors.leftMargin: page.sources ? 6 : 0
        width: paged ? inView * pitch - spacing : room
        orientation: ListView.Horizontal
        // Strips are made as they come into view: a strip kept ready beyond
        // the edge was left over the first one after a resize.
        cacheBuffer: 0
        spacing: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.sources ? page.sources.matrixSourceList : (page.sends ? page.sends.allSendList : null)
        delegate: SendStrip {
            required property QtObject qtObject
            objectName: "send_" + index
            required property int index
            pkg: qtObject
            named: page.sources ? qtObject.channel : qtObject.mix
        }
    }

    // Where the sends do not all fit, the arrows beside them show that more
    // lie that way and page there, one above the other as beside the strips.
    Column {
        id: sendArrows
        objectName: "sendArrows"
        // Wider than the room the sends have without the arrows; right of
        // the whole strips in view.
        visible: sendList.paged
        anchors { left: sendList.right; top: title.bottom; bottom: parent.bottom; margins: Theme.spacing }
        width: Theme.touch
        spacing: 4
        ScrollArrow {
            objectName: "sendsBack"
            width: parent.width
            height: (parent.height - parent.spacing) / 2
            target: sendList
            step: sendList.inView * sendList.pitch
            direction: -1
        }
        ScrollArrow {
            id: sendsForward
            objectName: "sendsForward"
            width: parent.width
            height: (parent.height - parent.spacing) / 2
            target: sendList
            step: sendList.inView * sendList.pitch
            direction: 1
        }
    }

    // Scrolls when the window is too low for it (an input's direct-out
    // switches and level below the fold): the cue at its right edge says so.
    Flickable {
        id: side
        objectName: "routingSettings"
        // It rests and pages on whole controls, as high as those that fit.
        property Item scrollCue: sideCue
        ScrollCue { id: sideCue; objectName: "routingSettingsCue"; parent: side; target: side
                    room: Math.max(0, page.height - 2 * Theme.spacing) }
        anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
        height: sideCue.shown
        visible: page.sources === null
        width: 300
        contentHeight: sideColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sideColumn
            // Clear of the cue's lane.
            width: side.width - sideCue.lane
            spacing: 6
            Label {
                visible: page.settings !== null && page.settings.sourceMenuModel !== null
                text: page.settings && page.settings.sourceMenuModel ? page.settings.sourceMenuModel.modelName : ""
            }
            // The picker shows the driver's value; a tap writes it.
            Binding {
                target: page.settings ? page.settings.sourceMenuModel : null
                property: "currentIndex"
                when: page.settings !== null && page.settings.sourceMenuModel !== null
                      && page.settings.sourceMenuDriver !== null
                value: page.settings && page.settings.sourceMenuModel && page.settings.sourceMenuDriver
                       ? page.settings.sourceMenuModel.indexForValue(page.settings.sourceMenuDriver.value) : -1
            }
            Picker {
                objectName: "sourcePicker"
                width: parent.width
                visible: menuModel !== null
                menuModel: page.settings ? page.settings.sourceMenuModel : null
                selectOnTap: false
                onPicked: function (row) {
                    page.settings.sourceMenuDriver.value = page.settings.sourceMenuModel.items.get(row).value
                }
            }
            Repeater {
                model: page.channel !== null && page.channel.uiChannelType === 0 && page.settings ? [
                    { "text": "Direct out follows mute", "driver": page.settings.directOutFollowMuteDriver,
                      "name": "directOutFollowMute" },
                    { "text": "Direct out follows fader", "driver": page.settings.directOutFollowFaderDriver,
                      "name": "directOutFollowFader" },
                    { "text": "Follows DCA mute", "driver": page.settings.directOutFollowDcaMuteDriver,
                      "name": "directOutFollowDcaMute" },
                    { "text": "Follows DCA fader", "driver": page.settings.directOutFollowDcaFaderDriver,
                      "name": "directOutFollowDcaFader" },
                    { "text": "Follows mute group", "driver": page.settings.directOutFollowMuteGroupMuteDriver,
                      "name": "directOutFollowMuteGroupMute" }
                ] : []
                ValueButton {
                    required property var modelData
                    objectName: modelData.name
                    width: sideColumn.width
                    height: Theme.touch
                    text: modelData.text
                    driver: modelData.driver
                }
            }
            // An input's direct-out level, on the fader law.
            Rotary {
                id: directOut
                objectName: "directOutLevel"
                readonly property QtObject face: page.channel !== null && page.channel.uiChannelType === 0
                                                 && page.channel.sourceTrimCCDriver ? page.channel.sourceTrimCCDriver : null
                readonly property int code: face ? face.getUWORDValueForFloatValue(face.floatValue) : 0
                width: sideColumn.width
                visible: face !== null
                label: "Direct out level"
                positionDriver: face
                valueText: !face ? "" : code === 0 ? "-Inf" : ((code - 0x8000) / 256).toFixed(1) + " dB"
            }
            Grid {
                objectName: "allSwitches"
                columns: 2
                spacing: 6
                visible: page.isMix && page.settings !== null
                Repeater {
                    model: page.settings ? [
                        { "name": "allOn", "text": "All on", "driver": page.settings.allOnDriver },
                        { "name": "allOff", "text": "All off", "driver": page.settings.allOffDriver },
                        { "name": "allPre", "text": "All pre", "driver": page.settings.allPreDriver },
                        { "name": "allPost", "text": "All post", "driver": page.settings.allPostDriver }
                    ] : []
                    ValueButton {
                        required property var modelData
                        objectName: modelData.name
                        width: (sideColumn.width - 6) / 2
                        height: Theme.touch
                        visible: modelData.driver !== null
                                 && (page.channel.uiChannelType !== 2 || modelData.text.indexOf("All p") !== 0)
                        text: modelData.text
                        driver: modelData.driver
                        latching: false
                        lit: driver !== null && driver.value === 1
                    }
                }
            }
        }
    }
}
