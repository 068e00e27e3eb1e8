// The scenes: the user's scenes, or, online with the cue list active, the
// cue list, one touch-height row each (number, name, crossfade, the filter
// mark of a scene with a recall filter).  The lit row is the next scene (or
// cue); a tap makes a row the next one.  Beside the list: the current and
// next scene, store (asking before it overwrites), recall, rename, delete,
// the crossfade of the lit row, auto increment, the cue list switch and the
// cue editor.  Cues of scenes outside the user's range are greyed.  A stored
// row's "Recall" recalls that scene at once, whatever is next; its "Filter"
// button opens its recall filter; "Global Filter" and "Safes" open the global
// filter and the channel safes over the page.  In the cue list "Cue No."
// gives the lit cue its own number, or numbers it and the cues after it from
// that number by a step.  A question or the name panel acts on the scene it
// showed (its slot, stored, and its name) when the answer comes, or sends
// nothing and says under the crossfade what became of the slot.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: page

    // cSceneManager and cUnitsHelper.
    property var manager: null
    property var unitsHelper: null
    // The cue list is the console's: offered only online.
    property bool online: false

    readonly property bool cueView: manager !== null && manager.cueListActive && online
    readonly property var listModel: manager ? (cueView ? manager.filteredCueMenuModel : manager.filteredSceneMenuModel)
                                             : null
    // The lit row, following the next scene (or cue).
    property int selectedRow: -1
    readonly property var selectedItem: listModel && selectedRow >= 0 && selectedRow < list.count
                                        ? listModel.items.get(selectedRow) : null
    readonly property int selectedScene: selectedItem ? selectedItem.value : -1
    readonly property bool selectedStored: selectedItem !== null && selectedItem.type === SceneManager.STORED
    // cQtSceneFilterManager and cChannelManager: the recall filters and the
    // safes.
    property var filterManager: null
    property var channelManager: null
    // Crossfade steps of half a second, up to a minute.
    readonly property int fadeStep: 500
    readonly property int fadeMax: 60000

    // The recall filter, the global filter or the safes cover the page.
    readonly property bool covered: recallFilter.visible || globalFilter.visible || safes.visible

    function refreshSelection() {
        selectedRow = manager ? manager.listIndexFromActiveIndex(manager.nextActiveIndex) : -1
    }
    function pick(row) {
        answerLine = ""
        manager.setNextActiveIndex(manager.typeIndexFromListIndex(row))
        refreshSelection()
    }
    // A row's name: an unnamed scene and an empty slot read as such.
    function nameText(item) {
        return item.type !== SceneManager.STORED ? "(empty)" : item.buttonText !== "" ? item.buttonText : "(unnamed)"
    }
    function sceneLabel(item) {
        return item ? (item.buttonText !== "" ? item.buttonText : "Scene " + (item.value + 1)) : ""
    }
    // A scene as a question names it: by its number, and its name quoted
    // ('scene 12 "Show"'), so that no name reads as something else.
    function questionLabel(item) {
        return item ? "scene " + (item.value + 1) + (item.buttonText !== "" ? " \"" + item.buttonText + "\"" : "") : ""
    }
    function fadeText(ms) {
        return unitsHelper ? unitsHelper.getStringForValue(ms, UnitsHelper.SCENE_XFADE_TIME, 1) : ""
    }
    // Why the last question's answer sent nothing: "" after one that went,
    // and from the next act or question on.
    property string answerLine: ""
    // Each act of the page and each question it opens starts without the
    // line of an answer before.
    function act(what) {
        answerLine = ""
        what()
    }
    // The scene a question or the name panel shows, held from the moment it
    // opens: its slot, whether it is stored and its name.  The answer acts on
    // that scene (the manager looks at the slot then) or on nothing.
    function held() {
        return { "slot": selectedScene, "stored": selectedStored, "name": selectedStored ? selectedItem.buttonText : "" }
    }
    function answered(done) {
        answerLine = done ? "" : manager.lastSceneChange
    }
    function store() {
        var scene = held()
        answerLine = ""
        if (manager.storeScene(scene.slot, "", false) === SceneManager.EXISTS)
            confirm.ask("Overwrite " + questionLabel(selectedItem) + " with the current mix?", function () {
                page.answered(page.manager.storeSceneNamed(scene.slot, scene.stored, scene.name))
            }, null)
    }
    function stepFade(steps) {
        answerLine = ""
        var fade = Math.max(0, Math.min(fadeMax, selectedItem.crossFade + steps * fadeStep))
        manager.setCrossFade(selectedRow, fade)
    }
    // "2.50" (or "2.5", "2") as hundredths, 250; -1 when it is no cue
    // number (0.00 to 655.35).
    function hundredths(text) {
        var m = /^\s*(\d{1,3})(?:\.(\d{0,2}))?\s*$/.exec(text)
        if (!m)
            return -1
        var n = parseInt(m[1], 10) * 100 + (m[2] ? parseInt((m[2] + "0").slice(0, 2), 10) : 0)
        return n <= 65535 ? n : -1
    }
    function inRange(scene) {
        return manager === null || (scene >= manager.sceneFrom && scene <= manager.sceneTo)
    }

    onListModelChanged: refreshSelection()
    Component.onCompleted: refreshSelection()

    Connections {
        target: page.manager
        function onNextActiveIndexChanged() { page.refreshSelection() }
        function onSceneMenuModelChanged() { page.refreshSelection() }
    }

    // A row's columns are as wide as their widest text, so that the name
    // has the rest ("Soundcheck" whole beside Recall and Filter at 1024 px).
    // Digits laid out differ by a pixel or two from the advance measured:
    // each column keeps a few pixels over.
    FontMetrics {
        id: rowFont
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
    readonly property real numberWidth: Math.ceil(rowFont.advanceWidth(cueView ? "000.00" : "000")) + Theme.spacing / 2
    readonly property real fadeWidth: Math.ceil(rowFont.advanceWidth("00.0 s")) + Theme.spacing / 2
    function rowButtonWidth(text) {
        return Math.max(Theme.touch, Math.ceil(rowFont.advanceWidth(text)) + 2 * Theme.spacing)
    }

    component Label: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // A short text field (the cue number panel's).
    component Field: Rectangle {
        property alias input: field
        property alias name: field.objectName
        width: 200
        height: Theme.touch
        color: Theme.track
        border.color: field.activeFocus ? Theme.accent : Theme.outline
        TextInput {
            id: field
            anchors.fill: parent
            anchors.margins: Theme.spacing
            verticalAlignment: TextInput.AlignVCenter
            maximumLength: 6
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    // Current and next scene.
    Row {
        id: status
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
        height: Theme.touch
        spacing: 2 * Theme.spacing
        visible: !page.covered
        Label { text: "Current"; color: Theme.textDim; height: parent.height }
        Label {
            objectName: "currentScene"
            width: 260
            height: parent.height
            text: page.manager ? page.manager.currentScene : ""
            font.bold: true
        }
        Label { text: "Next"; color: Theme.textDim; height: parent.height }
        Label {
            objectName: "nextScene"
            width: 260
            height: parent.height
            text: page.manager && page.manager.nextScene !== "" ? page.manager.nextScene
                  : page.selectedStored && page.selectedItem.buttonText !== "" ? page.selectedItem.buttonText
                  : page.selectedItem ? ("00" + (page.selectedItem.value + 1)).slice(-3) + " "
                                        + page.nameText(page.selectedItem) : ""
            color: Theme.active
            font.bold: true
        }
    }

    Rectangle {
        id: frame
        anchors { left: parent.left; top: status.bottom; bottom: parent.bottom; right: controls.left; margins: Theme.spacing }
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline
        visible: !page.covered

        ListView {
            id: list
            objectName: "sceneList"
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: listCue
            // Its arrows page by whole rows, and it is as high as the whole
            // rows that fit, so that none is cut at its edges.
            ScrollCue { id: listCue; parent: list; target: list; snap: Theme.touch + list.spacing }
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 6 }
            height: listCue.fit(parent.height - 12)
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: page.listModel ? page.listModel.items : null
            currentIndex: page.selectedRow
            highlightFollowsCurrentItem: false
            // Only once the list has its size: a list not yet sized would
            // scroll the lit row to its top.
            function reveal() {
                if (currentIndex >= 0 && height >= Theme.touch)
                    positionViewAtIndex(currentIndex, ListView.Contain)
            }
            onCurrentIndexChanged: reveal()
            onHeightChanged: reveal()

            delegate: Rectangle {
                id: row
                required property int index
                required property QtObject qtObject
                readonly property bool lit: index === page.selectedRow
                readonly property bool stored: qtObject.type === SceneManager.STORED
                objectName: "sceneRow_" + index
                // Clear of the cue's lane.
                width: ListView.view.width - listCue.lane
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: lit ? Theme.accent : tap.pressed ? Theme.panelRaised : "transparent"
                opacity: page.inRange(qtObject.value) ? 1.0 : 0.4

                Label {
                    id: number
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: page.numberWidth
                    text: page.cueView ? row.qtObject.cueNum : ("00" + (row.qtObject.value + 1)).slice(-3)
                    color: row.lit ? Theme.track : Theme.textDim
                }
                Label {
                    objectName: "name"
                    // A scene's name is the user's (a 16-character one of wide
                    // letters may still be cut).
                    readonly property bool mayElide: true
                    anchors { left: number.right; right: fade.left; leftMargin: Theme.spacing; rightMargin: Theme.spacing
                              verticalCenter: parent.verticalCenter }
                    text: page.nameText(row.qtObject)
                    color: row.lit ? Theme.track : row.stored ? Theme.text : Theme.textDim
                    font.bold: row.lit
                }
                Label {
                    id: fade
                    objectName: "fade"
                    anchors { right: recallRow.left; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: page.fadeWidth
                    horizontalAlignment: Text.AlignRight
                    text: row.stored ? page.fadeText(row.qtObject.crossFade) : ""
                    color: row.lit ? Theme.track : Theme.textDim
                }
                // This scene now, leaving the next scene as it is.
                TextButton {
                    id: recallRow
                    objectName: "recallRowButton"
                    anchors { right: filterButton.visible ? filterButton.left : mark.left; rightMargin: Theme.spacing
                              verticalCenter: parent.verticalCenter }
                    width: page.rowButtonWidth(text)
                    text: "Recall"
                    visible: row.stored
                    onClicked: page.act(() => page.manager.recallSpecificScene(row.qtObject.value))
                }
                // The scene's own recall filter.
                TextButton {
                    id: filterButton
                    objectName: "filterButton"
                    anchors { right: mark.left; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: page.rowButtonWidth(text)
                    text: "Filter"
                    visible: row.stored && !page.cueView && page.filterManager !== null
                    onClicked: page.act(() => recallFilter.open(row.qtObject.value, page.sceneLabel(row.qtObject)))
                }
                Image {
                    id: mark
                    objectName: "filterMark"
                    anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: Theme.touch - 2 * Theme.spacing
                    height: width
                    sourceSize.width: width
                    sourceSize.height: height
                    source: row.qtObject.imageSource
                    visible: source != ""
                }
                MouseArea {
                    id: tap
                    anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                    anchors.right: recallRow.visible ? recallRow.left : parent.right
                    onClicked: page.pick(row.index)
                }
            }
        }
    }

    Grid {
        id: controls
        objectName: "sceneControls"
        anchors { right: parent.right; top: status.bottom; margins: Theme.spacing }
        columns: 2
        spacing: Theme.spacing / 2
        visible: !page.covered
        readonly property int buttonWidth: 3 * Theme.touch

        TextButton {
            objectName: "storeButton"
            width: controls.buttonWidth
            text: "Store"
            enabled: page.selectedScene >= 0
            onClicked: page.store()
        }
        TextButton {
            objectName: "recallButton"
            width: controls.buttonWidth
            text: "Recall"
            enabled: page.selectedStored
            onClicked: page.act(() => page.manager.recallScene(page.selectedScene))
        }
        TextButton {
            objectName: "renameButton"
            width: controls.buttonWidth
            text: "Rename"
            enabled: page.selectedStored
            onClicked: renamePanel.open()
        }
        TextButton {
            objectName: "deleteButton"
            width: controls.buttonWidth
            text: "Delete"
            enabled: page.selectedStored
            onClicked: {
                var scene = page.held()
                page.answerLine = ""
                confirm.ask("Delete " + page.questionLabel(page.selectedItem) + "?", function () {
                    page.answered(page.manager.deleteSceneNamed(scene.slot, scene.stored, scene.name))
                }, null)
            }
        }
        TextButton {
            objectName: "fadeDown"
            autoRepeat: true
            width: controls.buttonWidth
            text: "Fade \u2212"
            enabled: page.selectedStored && page.selectedItem.crossFade > 0
            onClicked: page.stepFade(-1)
        }
        TextButton {
            objectName: "fadeUp"
            autoRepeat: true
            width: controls.buttonWidth
            text: "Fade +"
            enabled: page.selectedStored && page.selectedItem.crossFade < page.fadeMax
            onClicked: page.stepFade(1)
        }
        TextButton {
            objectName: "autoIncrementButton"
            width: controls.buttonWidth
            text: "Auto Next"
            highlighted: page.manager !== null && page.manager.autoIncrement
            onClicked: page.act(() => page.manager.autoIncrement = !page.manager.autoIncrement)
        }
        TextButton {
            objectName: "cueListButton"
            width: controls.buttonWidth
            text: "Cue List"
            visible: page.online
            highlighted: page.cueView
            onClicked: page.act(() => page.manager.cueListActive = !page.manager.cueListActive)
        }
        // The cue editor (online).
        TextButton {
            objectName: "insertCueButton"
            width: controls.buttonWidth
            text: "To Cue List"
            visible: page.online && !page.cueView
            enabled: page.selectedStored
            onClicked: page.act(() => page.manager.insertCue(page.selectedRow, page.manager.cueEditorCueIndex))
        }
        TextButton {
            objectName: "addCueButton"
            width: controls.buttonWidth
            text: "Add Cue"
            visible: page.cueView
            onClicked: page.act(() => page.manager.addCue(page.selectedRow < 0 ? 0xFFFF : page.selectedRow))
        }
        TextButton {
            objectName: "removeCueButton"
            width: controls.buttonWidth
            text: "Remove Cue"
            visible: page.cueView
            enabled: page.selectedRow >= 0
            onClicked: page.act(() => page.manager.removeCue(page.selectedRow))
        }
        TextButton {
            objectName: "cueUpButton"
            width: controls.buttonWidth
            text: "Cue Up"
            visible: page.cueView
            enabled: page.selectedRow > 0
            onClicked: page.act(() => page.manager.moveCueUp(page.selectedRow))
        }
        TextButton {
            objectName: "cueDownButton"
            width: controls.buttonWidth
            text: "Cue Down"
            visible: page.cueView
            enabled: page.selectedRow >= 0 && page.selectedRow < list.count - 1
            onClicked: page.act(() => page.manager.moveCueDown(page.selectedRow))
        }
        TextButton {
            objectName: "cueNumberButton"
            width: controls.buttonWidth
            text: "Cue No."
            visible: page.cueView
            enabled: page.selectedItem !== null
            onClicked: page.act(() => cuePanel.open())
        }
        TextButton {
            objectName: "removeAllCuesButton"
            width: controls.buttonWidth
            text: "Clear Cues"
            visible: page.cueView
            enabled: list.count > 0
            onClicked: page.act(() => confirm.ask("Remove every cue from the cue list?",
                                                  function () { page.manager.removeAllCues() }, null))
        }
        TextButton {
            objectName: "globalFilterButton"
            width: controls.buttonWidth
            text: "Global Filter"
            visible: page.filterManager !== null
            onClicked: page.act(() => globalFilter.visible = true)
        }
        TextButton {
            objectName: "safesButton"
            width: controls.buttonWidth
            text: "Safes"
            visible: page.channelManager !== null
            onClicked: page.act(() => safes.visible = true)
        }
    }

    // Crossfade of the lit row.
    Label {
        id: fadeValue
        objectName: "fadeValue"
        anchors { left: controls.left; right: controls.right; top: controls.bottom; topMargin: Theme.spacing }
        horizontalAlignment: Text.AlignHCenter
        text: page.selectedStored ? "Crossfade " + page.fadeText(page.selectedItem.crossFade) : ""
        visible: !page.covered
        color: Theme.textDim
    }
    // Why the last answer sent nothing.
    Text {
        objectName: "sceneStatus"
        anchors { left: controls.left; right: controls.right; top: fadeValue.bottom; topMargin: Theme.spacing }
        visible: !page.covered && page.answerLine !== ""
        text: page.answerLine
        wrapMode: Text.Wrap
        color: Theme.warning
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    // The new name of the lit scene (at most 16 characters).
    Rectangle {
        id: renamePanel
        objectName: "renamePanel"
        property var scene: null
        function open() {
            scene = page.held()
            page.answerLine = ""
            nameInput.text = scene.name
            visible = true
            nameInput.forceActiveFocus()
            // Typing replaces the name, as in the address field.
            nameInput.selectAll()
        }
        function accept() {
            visible = false
            page.answered(page.manager.renameSceneNamed(scene.slot, scene.stored, scene.name, nameInput.text))
        }
        visible: false
        anchors.fill: parent
        color: "#b0000000"
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 560)
            height: renameColumn.implicitHeight + 2 * Theme.spacing
            color: Theme.panel
            radius: Theme.radius
            antialiasing: false
            border.color: Theme.outline
            Column {
                id: renameColumn
                anchors.fill: parent
                anchors.margins: Theme.spacing
                spacing: Theme.spacing
                Label { text: "Scene name"; width: parent.width }
                Rectangle {
                    width: parent.width
                    height: Theme.touch
                    radius: Theme.radius
                    antialiasing: false
                    color: Theme.track
                    border.color: Theme.accent
                    TextInput {
                        id: nameInput
                        objectName: "nameInput"
                        anchors.fill: parent
                        anchors.margins: Theme.spacing
                        verticalAlignment: TextInput.AlignVCenter
                        maximumLength: 16
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        onAccepted: renamePanel.accept()
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: Theme.spacing
                    TextButton { objectName: "renameCancel"; text: "Cancel"; onClicked: renamePanel.visible = false }
                    TextButton { objectName: "renameOk"; text: "Rename"; highlighted: true; onClicked: renamePanel.accept() }
                }
            }
        }
    }

    // The number of the lit cue: set it alone, or number it and every cue
    // after it from there by the step.
    Rectangle {
        id: cuePanel
        objectName: "cueNumberPanel"
        property int row: -1
        readonly property int number: page.hundredths(numberField.input.text)
        readonly property int step: page.hundredths(stepField.input.text)
        function open() {
            row = page.selectedRow
            page.manager.cueEditorCueIndex = row
            page.manager.cueEditorSceneIndex = page.selectedScene
            numberField.input.text = page.selectedItem.cueNum
            stepField.input.text = "1.00"
            visible = true
            numberField.input.forceActiveFocus()
            numberField.input.selectAll()
        }
        function apply(following) {
            visible = false
            page.manager.renumberCueRange(row, following ? list.count - 1 : row, number, following ? step : 0)
        }
        visible: false
        anchors.fill: parent
        color: "#b0000000"
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 640)
            height: cueColumn.implicitHeight + 2 * Theme.spacing
            color: Theme.panel
            border.color: Theme.outline
            Column {
                id: cueColumn
                anchors.fill: parent
                anchors.margins: Theme.spacing
                spacing: Theme.spacing
                Label {
                    objectName: "cueNumberTitle"
                    width: parent.width
                    text: "Cue number of " + page.sceneLabel(page.selectedItem)
                }
                Row {
                    spacing: Theme.spacing
                    Label { text: "Number"; width: 100; height: Theme.touch }
                    Field { id: numberField; name: "cueNumberInput" }
                    Label { text: "Step"; width: 70; height: Theme.touch }
                    Field { id: stepField; name: "cueStepInput" }
                }
                Label {
                    width: parent.width
                    text: cuePanel.number < 0 || cuePanel.step < 0 ? "A cue number reads like 2.50 (0.00 to 655.35)"
                                                                   : ""
                    color: Theme.warning
                    font.pixelSize: Theme.fontSmall
                    height: Theme.fontNormal
                }
                Flow {
                    width: parent.width
                    spacing: Theme.spacing
                    layoutDirection: Qt.RightToLeft
                    TextButton {
                        objectName: "cueNumberFollowing"
                        text: "Number from here"
                        enabled: cuePanel.number >= 0 && cuePanel.step > 0
                        onClicked: cuePanel.apply(true)
                    }
                    TextButton {
                        objectName: "cueNumberSet"
                        text: "Set"
                        highlighted: true
                        enabled: cuePanel.number >= 0
                        onClicked: cuePanel.apply(false)
                    }
                    TextButton { objectName: "cueNumberCancel"; text: "Cancel"; onClicked: cuePanel.visible = false }
                }
            }
        }
    }

    RecallFilterPopup {
        id: recallFilter
        objectName: "recallFilterPopup"
        anchors.fill: parent
        holder: page.filterManager ? page.filterManager.sceneFilterDrivers : null
    }
    GlobalFilterPage {
        id: globalFilter
        objectName: "globalFilterPage"
        anchors.fill: parent
        visible: false
        holder: page.filterManager ? page.filterManager.globalFilterDrivers : null
        onClosed: visible = false
    }
    SafesPage {
        id: safes
        objectName: "safesPage"
        anchors.fill: parent
        visible: false
        channelManager: page.channelManager
        onClosed: visible = false
    }

    ConfirmPanel {
        id: confirm
        objectName: "confirm"
        anchors.fill: parent
    }
}
