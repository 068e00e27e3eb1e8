// Mixer configuration: how many of the twelve buses are groups (the rest are
// auxes), and which input pairs and mix buses are linked as stereo.  Links are
// edited as a pending selection: Apply sends it, Cancel drops it.  Greyed
// mix items cannot be linked.  Input pairs newly linked lose their pans and
// the second channel's sends: Apply asks first, naming them.
import QtQuick
import controls

Rectangle {
    id: page

    // cMixerConfigManager.
    property var manager: null

    readonly property var configDriver: manager ? manager.mixerConfigDriver : null
    readonly property int groups: configDriver ? configDriver.value : 0
    readonly property var inputItems: manager ? manager.inputMenuModel.items : null
    readonly property var mixItems: manager ? manager.mixMenuModel.items : null

    color: Theme.background

    component Heading: Text {
        // A section's title: it stays on the page of the first control under it.
        readonly property bool heading: true
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }
    // A pair of inputs, or a mix named as the strips name it: a named mix
    // shows its name with the designator under it.
    component LinkButton: TextButton {
        id: link
        property var item: null
        readonly property QtObject channel: item && item.channel ? item.channel : null
        readonly property bool named: channel !== null && channel.displayName !== channel.designator
        width: 96
        text: named ? "" : channel ? channel.designator : item ? item.buttonText : ""
        // Linked: lit as every switch that is on.
        highlighted: item !== null && item.value !== 0
        lit: highlighted
        enabled: item !== null && item.type >= 0
        Column {
            anchors.centerIn: parent
            width: parent.width - 8
            visible: link.named
            Text {
                objectName: "linkName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                // A long name takes a smaller size rather than be cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                text: link.named ? link.channel.displayName : ""
                color: link.lit ? Theme.background : Theme.text
                font.bold: link.lit
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Text {
                objectName: "linkDesignator"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: link.named ? link.channel.designator : ""
                color: link.lit ? Theme.background : Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }

    // The texts of the input pairs the pending selection links that the
    // console has not linked now.
    function newInputLinks() {
        var now = manager && manager.inputStereoDriver ? manager.inputStereoDriver.value : 0
        var names = []
        for (var i = 0; inputItems && i < inputItems.count; ++i)
            if (inputItems.get(i).value !== 0 && Math.floor(now / Math.pow(2, i)) % 2 === 0)
                names.push(inputItems.get(i).buttonText)
        return names
    }
    function applyInputs() {
        var links = newInputLinks()
        if (links.length === 0) {
            manager.applyInputStereo()
            return
        }
        confirm.ask("Link input " + links.join(", ") + " as stereo? Linking centres the pans of the first input of "
                    + "each pair and silences the sends of the second.", function () { page.manager.applyInputStereo() },
                    null)
    }

    // Six pairs a row, fewer where the window is narrower.
    readonly property int linkColumns: Math.max(2, Math.min(6, Math.floor(
        (linkArea.width + Theme.spacing / 2) / (96 + Theme.spacing / 2))))

    Column {
        id: busColumn
        anchors { left: parent.left; top: parent.top; margins: 2 * Theme.spacing }
        width: 300
        spacing: Theme.spacing

        Heading { text: "Buses" }
        Row {
            spacing: Theme.spacing
            TextButton {
                objectName: "groupsDown"
                text: "-"
                width: Theme.touch
                enabled: page.configDriver !== null && page.groups > 0
                onClicked: page.configDriver.value = page.groups - 1
            }
            Text {
                objectName: "groupCount"
                width: 110
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: page.groups + " groups"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            TextButton {
                objectName: "groupsUp"
                text: "+"
                width: Theme.touch
                enabled: page.configDriver !== null && page.groups < 12
                onClicked: page.configDriver.value = page.groups + 1
            }
        }
        Text {
            objectName: "auxCount"
            text: (12 - page.groups) + " auxes"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    // The stereo links scroll where the window is too short for them.
    Flickable {
        id: linkArea
        objectName: "linkArea"
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: linkAreaCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: linkAreaCue; parent: linkArea; target: linkArea
                    room: Math.max(0, page.height - 4 * Theme.spacing) }
        anchors { left: busColumn.right; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        height: linkAreaCue.shown
        contentWidth: width
        contentHeight: inputColumn.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: inputColumn
            spacing: Theme.spacing

            Heading { text: "Stereo inputs" }
            Grid {
                columns: page.linkColumns
                spacing: Theme.spacing / 2
                Repeater {
                    model: page.inputItems ? page.inputItems.count : 0
                    LinkButton {
                        objectName: "inputPair_" + index
                        item: page.inputItems.get(index)
                        onClicked: page.manager.toggleInputStereo(index)
                    }
                }
            }
            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "inputApply"
                    text: "Apply"
                    enabled: page.manager !== null && page.manager.ipStConfigDiff
                    onClicked: page.applyInputs()
                }
                TextButton {
                    objectName: "inputCancel"
                    text: "Cancel"
                    enabled: page.manager !== null && page.manager.ipStConfigDiff
                    onClicked: page.manager.refreshInputStereoStatus()
                }
            }

            Heading { text: "Stereo mixes" }
            Grid {
                columns: page.linkColumns
                spacing: Theme.spacing / 2
                Repeater {
                    model: page.mixItems ? page.mixItems.count : 0
                    LinkButton {
                        objectName: "mix_" + index
                        item: page.mixItems.get(index)
                        onClicked: page.manager.toggleMixStereo(index)
                    }
                }
            }
            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "mixApply"
                    text: "Apply"
                    enabled: page.manager !== null && page.manager.mixStConfigDiff
                    onClicked: page.manager.applyMixStereo()
                }
                TextButton {
                    objectName: "mixCancel"
                    text: "Cancel"
                    enabled: page.manager !== null && page.manager.mixStConfigDiff
                    onClicked: page.manager.refreshMixStereoStatus()
                }
            }
        }
    }

    ConfirmPanel {
        id: confirm
        objectName: "confirm"
        anchors.fill: parent
    }
}
