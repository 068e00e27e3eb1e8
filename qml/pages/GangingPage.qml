// Ganging: pick one of the eight gangs, the controls it links and up to
// twelve member inputs.  Drag an input from the right onto the members (it
// goes to the first free row) or tap it to add it; a used input is dimmed and
// a full gang takes no more.  Tap a member to remove it; Apply sends the
// gang, Cancel drops the edit.  Switching gangs with an edit pending asks
// first.
import QtQuick
import controls

Rectangle {
    id: page

    // cQtGangManager.
    property var manager: null

    readonly property var settings: manager ? manager.gangSettingsModel.items : null
    readonly property var members: manager ? manager.gangMemberModel : null
    readonly property var sources: manager ? manager.sourceChannels : null
    readonly property bool dirty: manager !== null && manager.isDirty
    readonly property bool full: manager !== null && manager.isFull
    // The row a dropped input lands in: the first free one (-1 when full).
    readonly property int freeRow: {
        if (!members || full)
            return -1
        // Every add, removal and report signals isDirtyChanged: count again.
        var edited = manager.isDirty
        for (var r = 0; r < members.count; ++r) {
            var c = members.get(r)
            if (c === null || c.uiChannelType !== 0)
                return r
        }
        return -1
    }
    // Input `channelIndex` into the gang, unless full or already in use.
    function addMember(channelIndex) {
        if (!manager || full || channelIndex < 0)
            return
        for (var i = 0; i < sources.count; ++i) {
            var w = sources.get(i)
            if (w.channel && w.channel.channelIndex === channelIndex) {
                if (!w.inUse)
                    manager.addChannel(freeRow, channelIndex)
                return
            }
        }
    }
    function selectGang(g) {
        if (!manager || g === manager.gangIndex)
            return
        if (dirty)
            confirm.ask("Discard the changes to gang " + (manager.gangIndex + 1) + "?", function () { page.manager.gangIndex = g }, null)
        else
            manager.gangIndex = g
    }

    color: Theme.background

    component Heading: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }

    Column {
        id: left
        anchors { left: parent.left; top: parent.top; margins: 2 * Theme.spacing }
        spacing: Theme.spacing

        Heading { text: "Gang" }
        Row {
            spacing: Theme.spacing / 2
            Repeater {
                model: 8
                TextButton {
                    objectName: "gang_" + index
                    width: Theme.touch + 8
                    text: index + 1
                    highlighted: page.manager !== null && page.manager.gangIndex === index
                    onClicked: page.selectGang(index)
                }
            }
        }

        Heading { text: "Linked controls" }
        Grid {
            columns: 4
            spacing: Theme.spacing / 2
            Repeater {
                model: page.settings ? page.settings.count : 0
                TextButton {
                    readonly property var item: page.settings.get(index)
                    objectName: "setting_" + index
                    width: 136
                    text: item.buttonText
                    highlighted: item.value !== 0
                    lit: highlighted
                    onClicked: page.manager.setGangSetting(index, item.value === 0)
                }
            }
        }

        Row {
            spacing: Theme.spacing
            TextButton {
                objectName: "gangApply"
                text: "Apply"
                enabled: page.dirty
                onClicked: page.manager.apply()
            }
            TextButton {
                objectName: "gangCancel"
                text: "Cancel"
                enabled: page.dirty
                onClicked: page.manager.cancel()
            }
        }
    }

    Column {
        id: memberColumn
        anchors { left: left.right; top: parent.top; margins: 2 * Theme.spacing }
        spacing: 3

        Heading { id: membersHeading; text: "Members" }
        Repeater {
            model: page.members
            Rectangle {
                readonly property var channel: model.qtObject
                readonly property bool used: channel !== null && channel.uiChannelType === 0
                // Where an input held over the members would land.
                readonly property bool landing: memberDrop.containsDrag && index === page.freeRow
                objectName: "member_" + index
                width: 220
                // Twelve fit under Setup's bar: 40 px each in a 1024 x 768
                // window, a little less in a lower one.
                height: Math.max(32, Math.min(40, Math.floor((page.height - 4 * Theme.spacing - membersHeading.height
                                                              - 12 * memberColumn.spacing) / 12)))
                radius: Theme.radius
                antialiasing: false
                color: landing ? Theme.panelRaised : Theme.panel
                border.color: landing ? Theme.accent : Theme.outline
                border.width: landing ? 3 : 1
                Text {
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    text: (index + 1) + "   " + (parent.used ? Theme.channelLabel(parent.channel) : "")
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    elide: Text.ElideRight
                    // The user's names: of any length.
                    readonly property bool mayElide: true
                    width: parent.width - 2 * Theme.spacing
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: parent.used
                    onClicked: page.manager.removeChannel(index)
                }
            }
        }
    }

    // The members take a dropped input anywhere on their column; a full gang
    // refuses it (no row lights).
    DropArea {
        id: memberDrop
        objectName: "memberDrop"
        x: memberColumn.x
        y: memberColumn.y
        width: memberColumn.width
        height: memberColumn.height
        keys: ["channel"]
        onEntered: drag => { if (page.full) drag.accepted = false }
        onDropped: drop => {
            page.addMember(drop.source.channelIndex)
            drop.accept()
        }
    }

    Column {
        anchors { left: memberColumn.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 2 * Theme.spacing }
        spacing: Theme.spacing

        Heading { id: inputsHeading; text: "Inputs" }
        // Whole rows, paged with the buttons below: a finger on an input
        // drags it, so the grid itself does not flick.
        GridView {
            id: inputGrid
            objectName: "gangInputs"
            // "Down" pages to the rows below.
            property Item scrollCue: inputsDown
            readonly property int rows: Math.max(1, Math.floor((parent.height - inputsHeading.height - pager.height - 2 * Theme.spacing) / cellHeight))
            width: parent.width
            height: rows * cellHeight
            cellWidth: 120
            cellHeight: Theme.touch + 6
            interactive: false
            clip: true
            model: page.sources
            delegate: ChannelChip {
                readonly property var wrapper: page.sources.get(index)
                objectName: "gangInput_" + index
                width: inputGrid.cellWidth - 6
                height: Theme.touch
                channel: wrapper ? wrapper.channel : null
                channelIndex: wrapper && wrapper.channel ? wrapper.channel.channelIndex : -1
                enabled: wrapper !== null && !wrapper.inUse && !page.full
                dragLayer: floatLayer
                onClicked: page.addMember(channelIndex)
            }
        }
        Row {
            id: pager
            spacing: Theme.spacing
            TextButton {
                objectName: "inputsUp"
                width: Math.min(implicitWidth, (pager.parent.width - pager.spacing) / 2)
                text: "Up"
                enabled: !inputGrid.atYBeginning
                onClicked: inputGrid.contentY = Math.max(inputGrid.originY, inputGrid.contentY - inputGrid.rows * inputGrid.cellHeight)
            }
            TextButton {
                id: inputsDown
                objectName: "inputsDown"
                width: Math.min(implicitWidth, (pager.parent.width - pager.spacing) / 2)
                text: "Down"
                enabled: !inputGrid.atYEnd
                onClicked: inputGrid.contentY = Math.min(inputGrid.originY + inputGrid.contentHeight - inputGrid.height, inputGrid.contentY + inputGrid.rows * inputGrid.cellHeight)
            }
        }
    }

    // Above the lists: the dragged input floats here.
    Item {
        id: floatLayer
        anchors.fill: parent
    }

    ConfirmPanel {
        id: confirm
        anchors.fill: parent
    }
}
