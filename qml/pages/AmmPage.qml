// Automatic mic mixers: one or two, each a list of positions that take an
// input.  Drag an input from the bottom onto a position to assign it there
// (onto a used position it takes that position's place), or tap the input
// and then the position.  Inputs already on an AMM, and stereo inputs, which
// the console refuses, stay where they are.  Each assigned position has its
// priority, its active switch and a remove button.  Bypass per AMM,
// follow-fader for both.  "Side chain" shows, in place of the lists, the
// filters the AMMs analyse their inputs through: a high pass and a low pass
// on a graph, dragged there or turned on their knobs.
import QtQuick
import TDQml 1.0
import controls
import processing
import "../processing/units.js" as Units

Rectangle {
    id: page

    // cQtAmmManager and cChannelManager.
    property var manager: null
    property var channels: null
    // The global index of the input picked up, -1 for none.
    property int picked: -1
    // Priority is a gain code (0x8000 is 0 dB, 256 a dB), edited in 1 dB
    // steps from -15 dB to +15 dB.
    readonly property int priorityMin: 28928
    readonly property int priorityMax: 36608

    readonly property int ammCount: manager ? manager.ammCount : 1
    readonly property var inputs: channels ? channels.configuredInputChannels : null
    readonly property var sideChain: channels && channels.selected.channelDrivers
                                     ? channels.selected.channelDrivers.ammSideChainDriverHolder : null
    property bool showSideChain: false

    function freqText(code) {
        return Units.freqText(code)
    }

    function stepPriority(amm, steps) {
        var level = Math.min(priorityMax, Math.max(priorityMin, amm.priorityLevel + 256 * steps))
        if (level !== amm.priorityLevel)
            amm.priorityLevel = level
    }
    function priorityText(level) {
        if (level === 0)
            return "-Inf dB"
        var db = (level - 32768) / 256
        return (db > 0 ? "+" : "") + (Number.isInteger(db) ? db : db.toFixed(1)) + " dB"
    }
    // An input the AMMs can take: mono and on no AMM channel yet.
    function canTake(input) {
        return input !== null && !input.isStereo && input.ammIndex < 0
    }
    // Input `channelIndex` to position `row` of AMM `ammNumber` (0 or 1).
    function assign(row, ammNumber, channelIndex) {
        picked = -1
        if (!manager || channelIndex < 0)
            return
        manager.addChannel(row, channelIndex, ammNumber)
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
        lit: highlighted
        enabled: driver !== null
        onClicked: driver.value = highlighted ? 0 : 1
    }
    component AmmList: Column {
        id: list
        property var model: null
        property int ammNumber: 0
        property string title: ""
        property var bypass: null
        // Up to 580 wide; with two lists, each takes half of the page's
        // width, so AMM 2 stays on the page at 1024 wide.
        readonly property int rowWidth: page.ammCount === 2
                                        ? Math.min(580, Math.floor((ammLists.width - lists.spacing) / 2)) : 580
        spacing: Theme.spacing / 2

        Row {
            id: listHeading
            spacing: Theme.spacing
            Heading { text: list.title; width: 110; height: Theme.touch; verticalAlignment: Text.AlignVCenter }
            Switch { objectName: "bypass" + (list.ammNumber + 1); text: "Bypass"; driver: list.bypass }
            TextButton {
                objectName: "clear" + (list.ammNumber + 1)
                text: "Clear"
                onClicked: page.manager.clearAMMs(list.ammNumber)
            }
        }
        ListView {
            objectName: "ammList" + (list.ammNumber + 1)
            id: ammView
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: ammViewCue
            // Its arrows page by whole rows, and it is as high as the whole
            // rows that fit, so that none is cut at its edges.
            ScrollCue { id: ammViewCue; parent: ammView; target: ammView; snap: 48 + ammView.spacing }
            width: list.rowWidth
            // Down to the inputs below, in whole rows.
            readonly property real room: ammLists.height - listHeading.height - list.spacing
            height: Math.max(48, ammViewCue.fit(room))
            clip: true
            spacing: 4
            model: list.model
            delegate: Rectangle {
                id: row
                objectName: "amm" + (list.ammNumber + 1) + "Row_" + index
                readonly property var amm: model.qtObject
                readonly property bool assigned: amm !== null && amm.inputChannel !== null
                // An input held over the row: lit in the accent, or in the
                // warning colour when it would take an assigned input's place.
                readonly property bool dropTarget: dropArea.containsDrag
                // Clear of the cue's lane.
                width: list.rowWidth - ammViewCue.lane
                height: 48
                radius: Theme.radius
                antialiasing: false
                color: dropTarget || page.picked >= 0 ? Theme.panelRaised : Theme.panel
                border.color: dropTarget ? (assigned ? Theme.active : Theme.accent) : Theme.outline
                border.width: dropTarget ? 3 : 1
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.assign(index, list.ammNumber, page.picked)
                }
                DropArea {
                    id: dropArea
                    anchors.fill: parent
                    keys: ["channel"]
                    onDropped: drop => {
                        page.assign(index, list.ammNumber, drop.source.channelIndex)
                        drop.accept()
                    }
                }
                Row {
                    id: cells
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    // Narrow enough that the row keeps clear of the cue's
                    // lane beside it at 1024 wide.
                    spacing: 4
                    Text {
                        width: 28
                        anchors.verticalCenter: parent.verticalCenter
                        text: index + 1
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                    // The input's name takes what the buttons leave.
                    Text {
                        readonly property bool mayElide: true
                        width: Math.max(48, row.width - 2 * Theme.spacing - 28 - 64 - 2 * 44 - 80 - 96 - 6 * cells.spacing)
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.assigned ? Theme.channelLabel(row.amm.inputChannel) : ""
                        color: Theme.text
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    TextButton {
                        implicitWidth: 44
                        height: 40
                        visible: row.assigned
                        objectName: "priorityDown"
                        autoRepeat: true
                        text: "-"
                        enabled: row.assigned && row.amm.priorityLevel > page.priorityMin
                        onClicked: page.stepPriority(row.amm, -1)
                    }
                    Text {
                        objectName: "priority"
                        width: 64
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        visible: row.assigned
                        text: row.amm ? page.priorityText(row.amm.priorityLevel) : ""
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                    TextButton {
                        implicitWidth: 44
                        height: 40
                        visible: row.assigned
                        objectName: "priorityUp"
                        autoRepeat: true
                        text: "+"
                        enabled: row.assigned && row.amm.priorityLevel < page.priorityMax
                        onClicked: page.stepPriority(row.amm, 1)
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
        TextButton {
            objectName: "sideChainButton"
            text: "Side chain"
            highlighted: page.showSideChain
            onClicked: page.showSideChain = !page.showSideChain
        }
    }

    Item {
        id: sideChainPanel
        objectName: "sideChainPanel"
        visible: page.showSideChain
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: inputList.top
                  margins: 2 * Theme.spacing }
        PEQ {
            id: sideChainGraph
            objectName: "sideChainGraph"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: knobs.left
                      rightMargin: Theme.spacing }
            driver: page.sideChain
            rtaGraphVisible: false
            bandList: [
                HPFQmlBand { bandLineColor: "#3fa7ff"; bandFillColor: "#403fa7ff" },
                PEQQmlBand { bandLineColor: "#ffb23f"; bandFillColor: "#40ffb23f" }
            ]
        }
        Column {
            id: knobs
            anchors { right: parent.right; top: parent.top }
            spacing: Theme.spacing
            Rotary {
                objectName: "sideChainHpf"
                label: "High pass"
                driver: page.sideChain ? page.sideChain.hpfFreqDriver : null
                min: page.sideChain ? page.sideChain.getFreqMin(0) : 0
                max: page.sideChain ? page.sideChain.getFreqMax(0) : 1
                valueText: driver ? page.freqText(driver.value) : ""
            }
            Rotary {
                objectName: "sideChainLpf"
                label: "Low pass"
                driver: page.sideChain ? page.sideChain.lpfFreqDriver : null
                min: page.sideChain ? page.sideChain.getFreqMin(1) : 0
                max: page.sideChain ? page.sideChain.getFreqMax(1) : 1
                valueText: driver ? page.freqText(driver.value) : ""
            }
        }
    }

    // Two lists side by side scroll sideways where the window is narrower.
    Flickable {
        id: ammLists
        objectName: "ammLists"
        visible: !page.showSideChain
        // Down to the inputs: the lists take the page's height.
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: inputList.top
                  margins: 2 * Theme.spacing }
        contentWidth: lists.width
        contentHeight: lists.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: lists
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
    }

    // The inputs, paged with the arrows: a finger on an input drags it, so
    // the strip itself does not flick.
    TextButton {
        id: inputsBack
        objectName: "inputsBack"
        anchors { left: parent.left; bottom: parent.bottom; margins: 2 * Theme.spacing }
        implicitWidth: Theme.touch
        text: "<"
        enabled: !inputList.atXBeginning
        onClicked: inputList.contentX = Math.max(inputList.originX, inputList.contentX - inputList.pageStep)
    }
    TextButton {
        id: inputsOn
        objectName: "inputsOn"
        anchors { right: parent.right; bottom: parent.bottom; margins: 2 * Theme.spacing }
        implicitWidth: Theme.touch
        text: ">"
        enabled: !inputList.atXEnd
        onClicked: inputList.contentX = Math.min(inputList.originX + inputList.contentWidth - inputList.width, inputList.contentX + inputList.pageStep)
    }
    ListView {
        id: inputList
        objectName: "ammInputs"
        // Ten whole inputs a page.
        readonly property int chipWidth: Math.max(Theme.touch, Math.floor((width + spacing) / 10) - spacing)
        readonly property int pageStep: 10 * (chipWidth + spacing)
        // The arrows page it.
        readonly property Item scrollCue: inputsOn
        anchors { left: inputsBack.right; right: inputsOn.left; bottom: parent.bottom; leftMargin: Theme.spacing; rightMargin: Theme.spacing; bottomMargin: 2 * Theme.spacing }
        height: Theme.touch
        orientation: ListView.Horizontal
        interactive: false
        spacing: 6
        clip: true
        model: page.inputs
        delegate: ChannelChip {
            readonly property var input: model.qtObject
            objectName: "ammInput_" + index
            width: inputList.chipWidth
            height: Theme.touch
            channel: input
            channelIndex: input ? input.channelIndex : -1
            enabled: page.canTake(input)
            dragLayer: floatLayer
            highlighted: input !== null && page.picked === input.channelIndex
            onClicked: page.picked = highlighted ? -1 : input.channelIndex
        }
    }

    // Above everything: the dragged input floats here.
    Item {
        id: floatLayer
        anchors.fill: parent
    }
}
