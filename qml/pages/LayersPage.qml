// Layers: the console's layers A to F and the six custom strips.  Pick what
// to edit in the two rows on top and a source bank on the left (layers take
// their strips from the offline banks, custom strips from every bank).  Tap
// a source strip to insert it before the marked row, or at the end when no
// row is marked (refused while the layer or custom strip is full); move and
// remove with the row's buttons; clear; rename a custom strip; copy a layer
// into a custom strip; put the bank shown into a custom strip's place.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    property var manager: null
    // What is edited: layer (custom false) or custom strip (custom true).
    property bool custom: false
    property int target: 0
    property int sourceBank: 0
    // The row a tapped strip goes before; -1: at the end.
    property int insertRow: -1
    property string notice: ""
    // Bumped when a custom strip's place gets another object.
    property int revision: 0

    readonly property var targets: manager ? (custom ? manager.customStripTypeList : manager.layerStripTypeList) : null
    readonly property var targetStrip: targets && revision >= 0 ? targets.get(target) : null
    readonly property var targetList: targetStrip ? targetStrip.channelList : null
    readonly property bool editable: targetStrip !== null && targetStrip.typeId === CustomStripType.CUSTOM_STRIP
    readonly property var banks: manager ? (custom ? manager.channelBankTypeList : manager.offlineChannelBankTypeList) : null
    readonly property var bank: banks ? banks.get(Math.min(sourceBank, banks.count - 1)) : null

    function select(isCustom, index) {
        custom = isCustom
        target = index
        insertRow = -1
        notice = ""
        if (banks && sourceBank >= banks.count)
            sourceBank = 0
    }
    function insertChannel(channel) {
        if (!editable)
            return
        if (manager.layerIsFull(target, custom)) {
            notice = custom ? "This custom strip is full" : "This layer is full"
            return
        }
        notice = ""
        var row = insertRow < 0 ? targetList.count : insertRow
        manager.insertChannelIntoLayer(target, row, channel, custom)
        if (insertRow >= 0)
            insertRow = row + 1
    }
    function moveRow(from, to) {
        manager.moveChannelInLayer(target, from, to, custom)
        insertRow = -1
    }
    function removeRow(row) {
        manager.removeChannelFromLayer(target, row, custom)
        insertRow = -1
        notice = ""
    }
    function clearTarget() {
        manager.clearLayer(target, custom)
        insertRow = -1
        notice = ""
    }
    function renameTarget(name) {
        manager.renameCustomStrip(target, name)
    }
    function bankIntoCustom() {
        manager.setCustomLayerToBank(target, bank)
        revision++
    }
    function copyToCustom(index) {
        manager.copyLayerToCustom(target, manager.customStripTypeList.get(index))
    }
    function rowText(channel) {
        return channel.displayName.length > 0 ? channel.displayName : "(empty)"
    }

    color: Theme.background
    implicitWidth: 1280
    implicitHeight: 800

    // A compact selector button.
    // A choice as wide as its text needs ("Mute Groups"), at least 100.
    component Choice: TextButton {
        id: choice
        implicitWidth: Math.max(100, choiceText.advanceWidth + 2 * Theme.spacing)
        TextMetrics {
            id: choiceText
            text: choice.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }
    // A square icon-sized button.
    component Small: TextButton {
        implicitWidth: Theme.touch
    }

    // Room kept free at the top right (for a button laid over the page).
    property real rightReserve: 0

    Column {
        id: selectors
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing
                  rightMargin: Theme.spacing + page.rightReserve }
        spacing: Theme.spacing

        // Each row wraps where its buttons do not fit.
        Flow {
            width: parent.width
            spacing: Theme.spacing
            Text {
                width: 136
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                text: "Layers"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Repeater {
                model: page.manager ? page.manager.layerStripTypeList : null
                Choice {
                    required property int index
                    required property var qtObject
                    objectName: "layer" + index
                    text: qtObject.buttonText
                    highlighted: !page.custom && page.target === index
                    onClicked: page.select(false, index)
                }
            }
        }
        Flow {
            width: parent.width
            spacing: Theme.spacing
            Text {
                width: 136
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                text: "Custom strips"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Repeater {
                model: page.manager ? page.manager.customStripTypeList : null
                Choice {
                    required property int index
                    required property var qtObject
                    objectName: "custom" + index
                    text: qtObject.buttonText
                    highlighted: page.custom && page.target === index
                    onClicked: page.select(true, index)
                }
            }
        }
    }

    // Source: the banks and their strips.
    Rectangle {
        id: source
        anchors { left: parent.left; top: selectors.bottom; bottom: actions.top; margins: Theme.spacing }
        width: Math.round(parent.width * 0.45)
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Flow {
            id: bankButtons
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
            spacing: Theme.spacing / 2
            Repeater {
                model: page.banks
                Choice {
                    required property int index
                    required property var qtObject
                    objectName: "bank" + index
                    text: qtObject.buttonText
                    highlighted: page.sourceBank === index
                    onClicked: page.sourceBank = index
                }
            }
        }
        GridView {
            id: sourceGrid
            objectName: "sourceGrid"
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: sourceGridCue
            // Its arrows page by whole rows of cells.
            ScrollCue { id: sourceGridCue; parent: sourceGrid; target: sourceGrid; snap: sourceGrid.cellHeight }
            anchors { left: parent.left; right: parent.right; top: bankButtons.bottom; margins: Theme.spacing }
            // The whole rows that fit: none is cut at its edges.
            height: sourceGridCue.fit(parent.height - bankButtons.y - bankButtons.height - 2 * Theme.spacing)
            clip: true
            // The cells keep clear of the cue's lane (kept whether the cue
            // is there or not: the rows the cells make decide that).
            readonly property real cellRoom: width - sourceGridCue.width - 2
            cellWidth: Math.floor(cellRoom / Math.max(1, Math.floor(cellRoom / 130)))
            cellHeight: Theme.touch + Theme.spacing / 2
            boundsBehavior: Flickable.StopAtBounds
            model: page.bank ? page.bank.channelList : null
            delegate: Rectangle {
                required property int index
                required property var qtObject
                objectName: "source" + index
                width: sourceGrid.cellWidth - Theme.spacing / 2
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: tap.pressed ? Theme.accent : Theme.panelRaised
                border.color: Theme.outline
                opacity: page.editable ? 1.0 : 0.4
                Rectangle {
                    anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 4 }
                    width: 8
                    radius: 3
                    antialiasing: false
                    color: qtObject.channelColor
                }
                Text {
                    anchors { fill: parent; leftMargin: 18; rightMargin: 6 }
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: page.rowText(qtObject)
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    enabled: page.editable
                    onClicked: page.insertChannel(qtObject)
                }
            }
        }
    }

    // Target: the rows of the layer or custom strip.
    Rectangle {
        anchors { left: source.right; right: parent.right; top: selectors.bottom; bottom: actions.top
                  margins: Theme.spacing }
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Text {
            id: targetTitle
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
            elide: Text.ElideRight
            text: !page.targetStrip ? "" : page.editable
                  ? page.targetStrip.buttonText + "  (" + (page.targetList ? page.targetList.count : 0) + ")"
                    + (page.notice.length > 0 ? "  " + page.notice : "")
                  : page.targetStrip.buttonText + ": shows the bank"
            color: page.notice.length > 0 ? Theme.warning : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        ListView {
            id: rows
            objectName: "targetRows"
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: rowsCue
            // Its arrows page by whole rows.
            ScrollCue { id: rowsCue; parent: rows; target: rows; snap: Theme.touch + rows.spacing }
            anchors { left: parent.left; right: parent.right; top: targetTitle.bottom; margins: Theme.spacing }
            // The whole rows that fit: none is cut at its edges.
            height: rowsCue.fit(parent.height - targetTitle.y - targetTitle.height - 2 * Theme.spacing)
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            model: page.editable ? page.targetList : null
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property var qtObject
                objectName: "row" + index
                // Clear of the cue's lane.
                width: rows.width - rowsCue.lane
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: Theme.panelRaised
                border.color: page.insertRow === index ? Theme.active : Theme.outline
                border.width: page.insertRow === index ? 3 : 1

                Text {
                    id: number
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: 40
                    text: rowItem.index + 1
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                Rectangle {
                    id: swatch
                    anchors { left: number.right; verticalCenter: parent.verticalCenter }
                    width: 10
                    height: parent.height - 12
                    radius: 3
                    antialiasing: false
                    color: rowItem.qtObject.channelColor
                }
                Text {
                    anchors { left: swatch.right; leftMargin: Theme.spacing; right: buttons.left
                              verticalCenter: parent.verticalCenter }
                    elide: Text.ElideRight
                    text: page.rowText(rowItem.qtObject)
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                MouseArea {
                    anchors { left: parent.left; right: buttons.left; top: parent.top; bottom: parent.bottom }
                    onClicked: page.insertRow = page.insertRow === rowItem.index ? -1 : rowItem.index
                }
                Row {
                    id: buttons
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    spacing: 4
                    Small {
                        objectName: "up"
                        text: "▲"
                        height: rowItem.height - 8
                        enabled: rowItem.index > 0
                        onClicked: page.moveRow(rowItem.index, rowItem.index - 1)
                    }
                    Small {
                        objectName: "down"
                        text: "▼"
                        height: rowItem.height - 8
                        enabled: page.targetList !== null && rowItem.index < page.targetList.count - 1
                        onClicked: page.moveRow(rowItem.index, rowItem.index + 2)
                    }
                    Small {
                        objectName: "remove"
                        text: "✕"
                        height: rowItem.height - 8
                        onClicked: page.removeRow(rowItem.index)
                    }
                }
            }
        }
    }

    // Actions on the layer or custom strip shown.
    Flow {
        id: actions
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
        spacing: Theme.spacing

        TextButton {
            objectName: "clear"
            text: "Clear"
            enabled: page.editable && page.targetList !== null && page.targetList.count > 0
            onClicked: page.clearTarget()
        }
        Rectangle {
            visible: page.custom
            width: 280
            height: Theme.touch
            radius: Theme.radius
            antialiasing: false
            color: Theme.track
            border.color: nameInput.activeFocus ? Theme.accent : Theme.outline
            TextInput {
                id: nameInput
                objectName: "nameInput"
                anchors { fill: parent; margins: Theme.spacing }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                text: page.targetStrip ? page.targetStrip.buttonText : ""
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                onAccepted: page.renameTarget(text)
            }
        }
        TextButton {
            objectName: "rename"
            visible: page.custom
            enabled: page.editable
            text: "Rename"
            onClicked: page.renameTarget(nameInput.text)
        }
        TextButton {
            objectName: "bankHere"
            visible: page.custom
            enabled: page.bank !== null && page.bank !== page.targetStrip
            text: page.bank ? "Show " + page.bank.buttonText + " here" : "Show bank here"
            onClicked: page.bankIntoCustom()
        }
        Text {
            visible: !page.custom
            height: Theme.touch
            verticalAlignment: Text.AlignVCenter
            text: "Copy to"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Repeater {
            model: !page.custom && page.manager ? page.manager.customStripTypeList : null
            Choice {
                required property int index
                required property var qtObject
                objectName: "copyTo" + index
                text: qtObject.buttonText
                enabled: qtObject.typeId === CustomStripType.CUSTOM_STRIP
                onClicked: page.copyToCustom(index)
            }
        }
    }
}
