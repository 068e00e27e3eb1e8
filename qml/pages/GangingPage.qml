// Ganging: pick one of the eight gangs, the controls it links and up to
// twelve member inputs.  Tap an input on the right to add it (a used input is
// dimmed), tap a member to remove it; Apply sends the gang, Cancel drops the
// edit.  Switching gangs with an edit pending asks first.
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
        spacing: 4

        Heading { text: "Members" }
        Repeater {
            model: page.members
            Rectangle {
                readonly property var channel: model.qtObject
                readonly property bool used: channel !== null && channel.uiChannelType === 0
                objectName: "member_" + index
                width: 220
                height: 44
                radius: Theme.radius
                color: Theme.panel
                border.color: Theme.outline
                Text {
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    text: (index + 1) + "   " + (parent.used ? parent.channel.channelName : "")
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    elide: Text.ElideRight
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

    Column {
        anchors { left: memberColumn.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 2 * Theme.spacing }
        spacing: Theme.spacing

        Heading { id: inputsHeading; text: "Inputs" }
        GridView {
            id: inputGrid
            objectName: "gangInputs"
            width: parent.width
            height: parent.height - inputsHeading.height - Theme.spacing
            cellWidth: 120
            cellHeight: Theme.touch + 6
            clip: true
            model: page.sources
            delegate: TextButton {
                readonly property var wrapper: page.sources.get(index)
                objectName: "gangInput_" + index
                width: inputGrid.cellWidth - 6
                text: wrapper && wrapper.channel ? wrapper.channel.shortDesignator : ""
                enabled: wrapper !== null && !wrapper.inUse && !(page.manager && page.manager.isFull)
                onClicked: page.manager.addChannel(0, wrapper.channel.channelIndex)
            }
        }
    }

    ConfirmPanel {
        id: confirm
        anchors.fill: parent
    }
}
