// Automatic mic mixers: one or two, each a list of positions that take an
// input.  Tap an input at the bottom to pick it up, then tap a position to
// assign it there; each assigned position has its priority, its active
// switch and a remove button.  Bypass per AMM, follow-fader for both.
import QtQuick
import controls

Rectangle {
    id: page

    // cQtAmmManager and cChannelManager.
    property var manager: null
    property var channels: null
    // The global index of the input picked up, -1 for none.  Priority
    // steps by a tenth of its range.
    property int picked: -1

    readonly property int ammCount: manager ? manager.ammCount : 1
    readonly property var inputs: channels ? channels.configuredInputChannels : null

    function assign(row, ammNumber) {
        if (!manager || picked < 0)
            return
        manager.addChannel(row, picked, ammNumber)
        picked = -1
    }

    color: Theme.background

    component Heading: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }
    component Switch: TextButton {
        property var driver: null
        highlighted: driver !== null && driver.value !== 0
        enabled: driver !== null
        onClicked: driver.value = highlighted ? 0 : 1
    }
    component AmmList: Column {
        id: list
        property var model: null
        property int ammNumber: 0
        property string title: ""
        property var bypass: null
        spacing: Theme.spacing / 2

        Row {
            spacing: Theme.spacing
            Heading { text: list.title; width: 120; height: Theme.touch; verticalAlignment: Text.AlignVCenter }
            Switch { objectName: "bypass" + (list.ammNumber + 1); text: "Bypass"; driver: list.bypass }
            TextButton {
                objectName: "clear" + (list.ammNumber + 1)
                text: "Clear"
                onClicked: page.manager.clearAMMs(list.ammNumber)
            }
        }
        ListView {
            objectName: "ammList" + (list.ammNumber + 1)
            width: 580
            height: page.height - 4 * Theme.spacing - 2 * Theme.touch - 200
            clip: true
            spacing: 4
            model: list.model
            delegate: Rectangle {
                id: row
                objectName: "amm" + (list.ammNumber + 1) + "Row_" + index
                readonly property var amm: model.qtObject
                readonly property bool assigned: amm !== null && amm.inputChannel !== null
                width: 580
                height: 48
                radius: Theme.radius
                color: page.picked >= 0 ? Theme.panelRaised : Theme.panel
                border.color: Theme.outline
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.assign(index, list.ammNumber)
                }
                Row {
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    spacing: Theme.spacing
                    Text {
                        width: 28
                        anchors.verticalCenter: parent.verticalCenter
                        text: index + 1
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                    Text {
                        width: 100
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.assigned ? row.amm.inputChannel.shortDesignator + " " + row.amm.inputChannel.channelName : ""
                        color: Theme.text
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    TextButton {
                        implicitWidth: 44
                        height: 40
                        visible: row.assigned
                        text: "-"
                        onClicked: row.amm.priorityLevel = Math.max(0, row.amm.priorityLevel - 6554)
                    }
                    Text {
                        width: 64
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        visible: row.assigned
                        text: row.amm ? Math.round(row.amm.priorityLevel * 100 / 65535) + "%" : ""
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                    TextButton {
                        implicitWidth: 44
                        height: 40
                        visible: row.assigned
                        text: "+"
                        onClicked: row.amm.priorityLevel = Math.min(65535, row.amm.priorityLevel + 6554)
                    }
                    Switch {
                        implicitWidth: 80
                        height: 40
                        visible: row.assigned
                        text: "Active"
                        driver: row.amm ? row.amm.activeDriver : null
                    }
                    TextButton {
                        implicitWidth: 96
                        height: 40
                        visible: row.assigned
                        text: "Remove"
                        onClicked: page.manager.removeChannel(index, list.ammNumber)
                    }
                }
            }
        }
    }

    Row {
        id: top
        anchors { left: parent.left; top: parent.top; margins: 2 * Theme.spacing }
        spacing: Theme.spacing
        Heading { text: "AMMs"; height: Theme.touch; verticalAlignment: Text.AlignVCenter }
        TextButton {
            objectName: "oneAmm"
            text: "1"
            highlighted: page.ammCount === 1
            onClicked: page.manager.ammCount = 1
        }
        TextButton {
            objectName: "twoAmms"
            text: "2"
            highlighted: page.ammCount === 2
            onClicked: page.manager.ammCount = 2
        }
        Switch {
            objectName: "followFader"
            text: "Follow fader"
            driver: page.manager ? page.manager.ammFollowFaderDriver : null
        }
    }

    Row {
        id: lists
        anchors { left: parent.left; top: top.bottom; margins: 2 * Theme.spacing }
        spacing: 3 * Theme.spacing
        AmmList {
            title: "AMM 1"
            ammNumber: 0
            model: page.manager ? page.manager.amm1ChannelModel : null
            bypass: page.manager ? page.manager.amm1BypassDriver : null
        }
        AmmList {
            visible: page.ammCount === 2
            title: "AMM 2"
            ammNumber: 1
            model: page.manager ? page.manager.amm2ChannelModel : null
            bypass: page.manager ? page.manager.amm2BypassDriver : null
        }
    }

    ListView {
        objectName: "ammInputs"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 2 * Theme.spacing }
        height: Theme.touch
        orientation: ListView.Horizontal
        spacing: 6
        clip: true
        model: page.inputs
        delegate: TextButton {
            readonly property var input: model.qtObject
            objectName: "ammInput_" + index
            width: 100
            text: input ? input.shortDesignator : ""
            highlighted: input !== null && page.picked === input.channelIndex
            onClicked: page.picked = highlighted ? -1 : input.channelIndex
        }
    }
}
