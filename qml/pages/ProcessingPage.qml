// The mixing page: the channel strip selector with a row of mini meters over
// each group of eight strips, the strip area (the configured inputs, then
// the FX strips while their strips are visible), the master strip showing
// the selected mix, and the mix buttons (aux mixes, groups, Main LR) that
// choose the mix every strip's fader shows.  Tapping a strip's name selects
// it as the channel the processing tabs edit; tapping the selected strip's
// name again (its colour bar shows a "⋯" that says so), the "⋯" of the
// editor's channel, or holding any strip's name, opens the strip's own
// settings (name, colour, DCAs and mute groups, copy, paste and reset) over
// the page.
// Under the mix buttons, the gate and compressor gain reduction of the
// selected channel.  With a layer manager the bank
// selector above the strip area picks what the strip area shows instead: a
// standard bank, one of the console's layers or a custom strip.  Above it
// all, the processing editor of the selected channel shares the page with
// the strips at the menu's bar position: "top" the strips only, "middle"
// half each (the group selector folded), "bottom" the editor only.  The bar
// between them tells why the editor's selection moved by itself.
import QtQuick
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls
import channels
import metering
import processing

Item {
    id: page

    property QtObject channelManager: null
    // The console is not connected (the offline editor): no gain reduction
    // to show, and the Compressor tab says what no file keeps.
    property bool offline: false
    property QtObject layerManager: null
    // The console's PAFL lamps for the strips (QtPaflSoftKeyLedDriver).
    property QtObject ledDriver: null
    // The page menu: processing tabs and bar position; the library manager
    // behind the "Library" button.
    property var menu: null
    property QtObject libraryManager: null
    // Copy, paste and reset of strips and processing blocks.
    property QtObject copyPasteResetDriver: null
    // Setup's master fader mode (QtMonitorFaderModeDriver): in the listen
    // level mode Main LR's master strip moves the monitor fader.
    property QtObject monitorFaderMode: null
    // A strip's own settings cover the page while they are open.
    readonly property bool covered: channelOptions.visible
    readonly property string barPosition: menu ? menu.barPosition : "top"
    // The strips and mix buttons are drawn unless the editor takes the page.
    readonly property bool mixingShown: barPosition !== "bottom"
    // The strip type the strip area shows; null: the inputs, then the FX
    // strips.
    property QtObject shownBank: null
    readonly property QtObject selection: channelManager ? channelManager.selected : null
    readonly property QtObject inputs: channelManager ? channelManager.configuredInputChannels : null
    readonly property QtObject fx: channelManager ? channelManager.fxChannels : null
    readonly property QtObject mixes: channelManager ? channelManager.configuredMixChannels : null
    readonly property QtObject mixButtons: channelManager ? channelManager.mixButtonChannels : null
    readonly property QtObject masterChannel: selection ? selection.mix : null
    // The mix a strip's On sends to, named as the mix buttons name it: its
    // name with "Mix buttons show names" on, else its designator.
    readonly property string sendTo: !masterChannel ? ""
                                     : PersistentLocalSettings.displayMixName.value ? masterChannel.displayName
                                                                                     : masterChannel.designator
    readonly property int stripWidth: 168
    // The strip area shows whole strips: each place (a strip and its gap)
    // takes an equal share of the area's width, as many as fit at the
    // least width, so that no strip is left cut at the edge.
    readonly property int stripGap: 4
    // The preference "Strips in view" caps how many share it (the places
    // then grow wider).
    readonly property int stripsWanted: Math.max(1, PersistentLocalSettings.numberOfChannelsInTray.value)
    readonly property real stripPitch: {
        const least = stripWidth + stripGap
        const room = stripArea.width
        return room < least ? least : room / Math.min(stripsWanted, Math.floor((room + 0.5) / least))
    }
    // The least height a strip keeps; below it the strip area scrolls.
    readonly property int stripMinHeight: 420
    // Where the view of the strips (or of the master strip) is lower than
    // that, beside the editor, it pages them up and down on whole controls,
    // and no control of a strip is taller than the view: the fader is as
    // high as the view leaves below the rows above it, so that the first
    // page shows it, or, where that is too short, below it the buttons, so
    // that a page shows it with them.  It keeps a touch target's drag
    // travel at least (its cap 44 px and the track's margins besides).
    readonly property int leastFader: Theme.touch + 48
    function stripHeight(room, above, below) {
        if (room >= stripMinHeight)
            return room
        const fader = room - above >= leastFader ? room - above : Math.max(room - below, leastFader)
        return Math.max(room, Math.min(stripMinHeight, above + fader + below))
    }
    // The strips side by side keep their rows level while they are paged:
    // the colour bar, the send row, the pan, then the fader, with the mute
    // and PAFL below it (and a MIDI strip's select above those).
    readonly property bool stripsPaged: stripCue.room < stripMinHeight
    readonly property bool midiStrips: stripList.some(function (strip) { return strip.uiChannelType === Channel.MIDI })
    readonly property real stripAboveFader: 2 + Theme.touch + 2 + (Theme.touch - 8) + 2 + Theme.touch + 2
    readonly property real stripBelowFader: 2 + Theme.touch + 2 + (midiStrips ? Theme.touch + Theme.spacing / 2 : 0)
    // Bumped on every mixer-configuration rebuild, so the group labels read
    // the lists again even when a count stays the same.
    property int revision: 0
    // Bumped when a list of the strip area is reordered or reset.
    property int listRevision: 0

    // The strips of the strip area in order: the chosen bank's, or the
    // inputs then the FX strips.
    readonly property var stripList: {
        page.revision;
        page.listRevision;
        var result = [];
        for (const list of shownBank ? [shownBank.channelList] : [inputs, fx]) {
            if (!list)
                continue;
            for (var i = 0; i < list.count; ++i)
                result.push(list.get(i));
        }
        return result;
    }
    // The strips that take a place in the strip area, and how many of them
    // one view shows.
    readonly property int shownStrips: {
        var count = 0;
        for (const strip of stripList)
            if (strip.stripIsVisible !== false && strip.isValid !== false)
                ++count;
        return count;
    }
    readonly property int stripsPerView: Math.max(1, Math.round(stripArea.width / stripPitch))

    // Groups of eight rows of the strip lists: {list, start, label, section}.
    readonly property var groups: {
        page.revision;
        var result = [];
        var add = function (list, section) {
            if (!list)
                return;
            for (var start = 0; start < list.count; start += 8) {
                var first = list.get(start);
                var last = list.get(Math.min(start + 7, list.count - 1));
                result.push({ "list": list, "start": start, "section": section, "label": page.groupLabel(first, last) });
            }
        };
        add(page.inputs, 0);
        add(page.fx, 1);
        add(page.mixes, 2);
        return result;
    }

    // The bank selector's choices: the standard banks, the layers, the custom
    // strips (read again when a custom strip's place changes).
    readonly property var bankChoices: {
        if (!layerManager)
            return [];
        var result = [];
        for (const list of [layerManager.stdBankTypeList, layerManager.layerStripTypeList,
                            layerManager.customStripTypeList]) {
            list.count;
            for (var i = 0; i < list.count; ++i)
                result.push(list.get(i));
        }
        return result;
    }

    clip: true

    // The processing editor and the bar that moves the split, over the
    // strips when the editor takes the whole page.
    ProcessingEditor {
        id: editor
        objectName: "processingEditor"
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        // In the middle at least what the input section needs.
        height: page.barPosition === "bottom" ? page.height - splitBar.height
                : page.barPosition === "middle" ? Math.max(360, Math.round((page.height - splitBar.height) / 2)) : 0
        visible: height > 0 && !page.covered
        menu: page.menu
        selection: page.selection
        copyPasteResetDriver: page.copyPasteResetDriver
        offline: page.offline
        onSettingsRequested: (channel) => page.openOptions(channel)
    }
    // The bar that moves the split.  With the strips over the whole page it
    // folds into the end of the strip selector's row.
    Rectangle {
        id: splitBar
        objectName: "splitBar"
        readonly property bool folded: page.barPosition === "top"
        z: 1
        x: folded ? page.width - width : 0
        y: editor.height
        width: folded ? barButtons.width + libraryButton.width + 3 * Theme.spacing : page.width
        height: page.menu ? Theme.touch : 0
        visible: page.menu !== null && !page.covered
        color: Theme.panel
        border.color: Theme.outline
        // Why the editor's selection moved by itself (a new console model,
        // a show recalled), until the user selects again: in the bar's free
        // room beside its buttons, so that it moves none of the editor's
        // controls.
        Text {
            id: notice
            objectName: "editorNotice"
            anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
            width: Math.max(0, barButtons.x - 2 * Theme.spacing)
            height: parent.height - 4
            visible: !splitBar.folded && editor.visible && text !== ""
            text: page.selection ? page.selection.notice : ""
            // Two lines of the bar's room; a longer notice ends in an ellipsis.
            readonly property bool mayElide: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: Theme.warning
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Row {
            id: barButtons
            x: splitBar.folded ? Theme.spacing : (splitBar.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing
            TextButton {
                objectName: "barUp"
                visible: !splitBar.folded
                height: splitBar.height - 8
                text: "▲ Strips"
                onClicked: page.menu.barPosition = page.barPosition === "bottom" ? "middle" : "top"
            }
            TextButton {
                objectName: "barDown"
                height: splitBar.height - 8
                text: "▼ Editor"
                enabled: page.barPosition !== "bottom"
                onClicked: page.menu.barPosition = page.barPosition === "top" ? "middle" : "bottom"
            }
        }
        TextButton {
            id: libraryButton
            objectName: "libraryButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: Theme.spacing }
            width: 2 * Theme.touch + Theme.spacing
            height: splitBar.height - 8
            text: "Library"
            enabled: page.libraryManager !== null && page.menu !== null
            onClicked: {
                var types = page.menu.processingTypeList
                var row = page.menu.selectedProcessingIndex
                var type = row >= 0 && row < types.count ? types.get(row).typeId : 0
                libraryPopup.open(MenuManager.Processing, type, page.selection ? page.selection.channel : null, false)
            }
        }
    }

    // "Ip 41-48" for strips of one type (a stereo input counts its pair),
    // "Aux5-Mtx3" across types.
    function groupLabel(first, last) {
        if (first === last)
            return first.shortDesignator;
        if (first.uiChannelType !== last.uiChannelType)
            return first.shortDesignator + "-" + last.shortDesignator;
        var prefix = first.shortDesignator.replace(first.channelNumberString, "");
        var lastNumber = last.channelNumber + (last.uiChannelType === Channel.INPUT && last.isStereo ? 1 : 0);
        return prefix + " " + first.channelNumber + "-" + lastNumber;
    }

    Connections {
        target: page.channelManager
        function onMixerConfigChanged() { page.revision++ }
    }

    // While the console's channel selection is followed, a selection brings
    // its strip into view, where the strip area holds it (one made on the
    // console's surface may lie anywhere); the selected strip's frame is
    // lit.  A strip in view stays where it is.
    function showSelected() {
        if (!PersistentLocalSettings.followSelectChannel.value)
            return;
        var channel = page.selection ? page.selection.channel : null;
        var row = channel ? page.stripList.indexOf(channel) : -1;
        if (row >= 0)
            stripArea.positionViewAtIndex(row, ListView.Contain);
    }
    Connections {
        target: page.selection
        function onChannelChanged() { page.showSelected() }
    }

    // Scrolls the strip area to the strip of that row of a group's list.
    function showGroup(group) {
        if (group.section === 2) {
            var mix = group.list.get(group.start);
            if (mix && page.selection)
                page.selection.mix = mix;
            return;
        }
        var row = group.section === 0 ? group.start : (page.inputs ? page.inputs.count : 0) + group.start;
        stripArea.positionViewAtIndex(Math.min(row, stripArea.count - 1), ListView.Beginning);
    }

    // The channel strip selector: mini meters over each group of eight.
    Row {
        id: selector
        objectName: "stripSelector"
        anchors { left: parent.left; right: splitBar.folded ? splitBar.left : parent.right
                  top: splitBar.folded ? parent.top : splitBar.bottom; margins: 4 }
        // Folded while the editor shares the page, so the strips keep room.
        height: page.barPosition === "top" ? 56 : 0
        visible: height > 0 && !page.covered
        spacing: 6
        Repeater {
            id: groupRepeater
            objectName: "groupRepeater"
            model: page.groups
            Rectangle {
                required property var modelData
                objectName: "group_" + modelData.label
                width: Math.min(112, (selector.width - (page.groups.length - 1) * selector.spacing)
                                     / Math.max(1, page.groups.length))
                height: selector.height
                radius: Theme.radius / 2
                antialiasing: false
                color: area.pressed ? Theme.panelRaised : Theme.panel
                border.color: Theme.outline
                MiniMeterGroupItem {
                    id: miniMeters
                    objectName: "miniMeters"
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 3 }
                    // Ten rows of blocks, three pixels apart.
                    height: 32
                    blockWidth: width / 8 - 3
                    enabled: page.visible && selector.visible
                    Component.onCompleted: setChannels(modelData.list, modelData.start, 8)
                }
                Text {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 1 }
                    horizontalAlignment: Text.AlignHCenter
                    // Read whole: a narrow group takes a smaller size.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    text: modelData.label
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall - 2
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    onClicked: page.showGroup(modelData)
                }
            }
        }
    }

    // The mix buttons: aux mixes and groups, then Main LR; the column
    // scrolls where they do not all fit above the dynamics panel (in the
    // split view they take its place, so that more stay in reach).
    Flickable {
        id: mixColumn
        objectName: "mixColumn"
        // Where they scroll, the cue at the edge says more lie below; its
        // arrows page the column, in a lane of their own beside the buttons.
        property Item scrollCue: mixCue
        readonly property real buttonWidth: (width - (mixCue.needed ? mixCue.width : 0) - mixGrid.spacing) / 2
        visible: page.mixingShown && !page.covered
        anchors { right: parent.right; top: selector.bottom; margins: 4 }
        // The whole rows of buttons that fit above the dynamics panel: no
        // row is cut at its bottom edge, nor, on the last page, at its top.
        height: mixCue.fit((dynamics.visible ? dynamics.y : parent.height) - 4 - y)
        width: 2 * 104 + mixGrid.spacing
        contentWidth: width
        contentHeight: mixGrid.height
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        Grid {
            id: mixGrid
            objectName: "mixButtons"
            columns: 2
            spacing: 6
            Repeater {
                model: page.mixButtons
                TextButton {
                    required property QtObject qtObject
                    objectName: "mixButton_" + qtObject.shortDesignator
                    width: mixColumn.buttonWidth
                    height: Theme.touch - 8
                    // The mix's name only when the preference asks for it.
                    text: PersistentLocalSettings.displayMixName.value ? qtObject.displayName : qtObject.designator
                    highlighted: qtObject.mixSelected
                    onClicked: page.selection.mix = qtObject
                }
            }
            TextButton {
                objectName: "mixButton_MainLR"
                width: mixColumn.buttonWidth
                height: Theme.touch - 8
                text: "Main LR"
                highlighted: page.channelManager !== null && page.channelManager.mainLRChannel.mixSelected
                onClicked: page.selection.mix = page.channelManager.mainLRChannel
            }
        }
        ScrollCue {
            id: mixCue
            objectName: "mixScrollCue"
            parent: mixColumn
            target: mixColumn
            // By whole rows of buttons, resting on a row.
            snap: Theme.touch - 8 + mixGrid.spacing
            gap: mixGrid.spacing
            step: Math.max(1, Math.floor(0.8 * mixColumn.height / snap)) * snap
        }
    }

    // The gate and compressor gain reduction of the selected channel, while
    // the strips have the page (the editor shows its own).
    DynamicsPanel {
        id: dynamics
        objectName: "dynamicsPanel"
        visible: page.mixingShown && !page.covered && page.barPosition === "top"
        anchors { right: parent.right; bottom: parent.bottom; margins: 4 }
        width: mixColumn.width
        // On a short page every mix button keeps its place above.
        graphHeight: page.height < 700 ? 50 : 64
        channel: page.selection ? page.selection.channel : null
        offline: page.offline
    }

    // The master strip: the selected mix; tapping it selects it on the
    // master strip.  Where the editor leaves it less than the strips' least
    // height it pages up and down on whole controls, as high as those that
    // fit (its fader as high as the view at most).
    Flickable {
        id: master
        objectName: "masterStrip"
        property Item scrollCue: masterCue
        visible: page.mixingShown && !page.covered
        anchors { right: mixColumn.left; top: selector.bottom; margins: 4 }
        height: masterCue.shown
        // The strip and, where it scrolls, the cue's lane beside it.
        width: page.stripWidth + masterCue.lane
        clip: true
        contentWidth: width
        contentHeight: masterStrip.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        Strip {
            id: masterStrip
            width: page.stripWidth
            height: page.stripHeight(masterCue.room, aboveFader, belowFader)
            channel: page.masterChannel
            ledDriver: page.ledDriver
            listenLevel: page.monitorFaderMode !== null && page.monitorFaderMode.modeIsListenLevel
                         && page.channelManager !== null && page.masterChannel === page.channelManager.mainLRChannel
            settingsCue: page.masterChannel !== null && page.masterChannel.selected === true
        }
        MouseArea {
            objectName: "masterSelectArea"
            width: page.stripWidth
            height: Theme.touch + 2
            onClicked: page.tapName(page.masterChannel, true)
            onPressAndHold: page.openOptions(page.masterChannel)
        }
    }
    ScrollCue {
        id: masterCue
        objectName: "masterScrollCue"
        target: master
        room: Math.max(0, page.height - master.y - 4)
    }

    // The bank selector: as many whole tabs as the row holds, stretched to
    // fill it; where they do not all fit, the arrows at its ends page
    // through them and a flick stops on a whole tab, so no tab is ever cut.
    Item {
        id: bankRow
        objectName: "bankRow"
        anchors { left: parent.left; right: master.left; top: selector.bottom; margins: 4 }
        height: page.layerManager ? Theme.touch - 16 : 0
        visible: page.layerManager !== null && page.mixingShown && !page.covered
        readonly property int count: page.bankChoices.length
        readonly property int gap: 6
        readonly property int arrowWidth: Theme.touch
        readonly property bool paged: count * (150 + gap) - gap > width
        // The room left for the tabs, and how many whole tabs it holds.
        readonly property real room: paged ? width - 2 * (arrowWidth + gap) : width
        readonly property int perPage: Math.max(1, Math.floor((room + gap) / (150 + gap)))
        readonly property real tabWidth: paged ? (room - (perPage - 1) * gap) / perPage : 150
        readonly property real step: tabWidth + gap

        // The next or previous page of whole tabs.
        function turn(direction) {
            var first = Math.max(0, bankBar.indexAt(bankBar.contentX + step / 2, bankBar.height / 2));
            var target = Math.max(0, Math.min(first + direction * perPage, count - perPage));
            bankBar.positionViewAtIndex(target, ListView.Beginning);
        }

        TextButton {
            objectName: "bankBack"
            visible: bankRow.paged
            width: bankRow.arrowWidth
            height: parent.height
            text: "◀"
            enabled: !bankBar.atXBeginning
            onClicked: bankRow.turn(-1)
        }
        ListView {
            id: bankBar
            objectName: "bankSelector"
            property Item scrollCue: bankForward
            x: bankRow.paged ? bankRow.arrowWidth + bankRow.gap : 0
            width: bankRow.paged ? bankRow.perPage * bankRow.step - bankRow.gap : bankRow.width
            height: parent.height
            orientation: ListView.Horizontal
            spacing: bankRow.gap
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            snapMode: ListView.SnapToItem
            model: page.bankChoices
            currentIndex: page.bankChoices.indexOf(page.shownBank)
            highlightFollowsCurrentItem: false
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: TextButton {
                required property var modelData
                required property int index
                objectName: "bank_" + modelData.buttonText
                width: bankRow.tabWidth
                height: bankBar.height
                text: modelData.buttonText
                highlighted: page.shownBank === modelData
                onClicked: page.shownBank = page.shownBank === modelData ? null : modelData
            }
        }
        TextButton {
            id: bankForward
            objectName: "bankForward"
            visible: bankRow.paged
            anchors.right: parent.right
            width: bankRow.arrowWidth
            height: parent.height
            text: "▶"
            enabled: !bankBar.atXEnd
            onClicked: bankRow.turn(1)
        }
    }

    // The strip area: only the strips in view are built, so a console of
    // many channels costs no more than the strips shown.  No cache beyond the
    // view: a strip is built when it scrolls in, at once rather than in the
    // background, so none is left half-made when the list changes.  Where
    // the page leaves less than a strip's least height it pages up and down
    // on whole controls of the strips in view, as high as those that fit.
    Flickable {
        id: stripScroller
        objectName: "stripScroller"
        // The cue at its edge says the strips go on below (their fader, mute
        // and PAFL).
        property Item scrollCue: stripCue
        visible: page.mixingShown && !page.covered
        anchors { left: parent.left; right: stripArrows.visible ? stripArrows.left : master.left
                  top: bankRow.bottom; margins: 4 }
        height: stripCue.shown
        clip: true
        contentWidth: width
        contentHeight: stripArea.height
        interactive: contentHeight > height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        ListView {
            id: stripArea
            objectName: "stripArea"
            // Clear of the cue's lane: no strip shows in it.
            width: stripScroller.width - stripCue.lane
            clip: stripCue.needed
            // A bank without strips (no FX returns) has nothing below the
            // view: no cue then.
            height: page.shownStrips > 0 ? page.stripHeight(stripCue.room, page.stripAboveFader, page.stripBelowFader)
                                         : stripCue.room
            property Item scrollCue: stripsForward
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            // Locked by the preference, a finger does not move the strips;
            // the arrows and the bank tabs still page them.
            interactive: !PersistentLocalSettings.lockBankScrolling.value
            // A flick ends on whole strips: on the strip at the left edge, or
            // the next one when more than half of it is out of view.
            onMovementEnded: {
                const place = itemAtIndex(indexAt(contentX + 1, 1))
                if (!place)
                    return
                const at = contentX - place.x > place.width / 2 ? place.x + place.width : place.x
                contentX = Math.max(originX, Math.min(originX + Math.max(0, contentWidth - width), at))
            }
            cacheBuffer: 0
            // Other strips in view may have other controls: the view rests
            // again on a place a page would.
            onContentXChanged: Qt.callLater(stripCue.restOnAPage)
            model: page.stripList
            delegate: stripDelegate
        }
    }
    ScrollCue {
        id: stripCue
        objectName: "stripScrollCue"
        target: stripScroller
        room: Math.max(0, page.height - stripScroller.y - 4)
    }

    // Where the strips do not all fit, the arrows beside them show that
    // more lie that way and page there: one above the other in a column of
    // their own, so that the strips keep the room of one more strip than
    // an arrow at each end would leave them.
    Column {
        id: stripArrows
        objectName: "stripArrows"
        // More strips than the room without the arrows holds at their least
        // width, or than the strips in view the preference asks for (their
        // width follows the room, so the count decides).
        visible: stripScroller.visible
                 && (page.shownStrips * (page.stripWidth + page.stripGap) > master.x - 8 + 1
                     || page.shownStrips > page.stripsWanted)
        anchors { right: master.left; top: bankRow.bottom; bottom: parent.bottom; margins: 4 }
        width: Theme.touch
        spacing: 4
        ScrollArrow {
            id: stripsBack
            objectName: "stripsBack"
            width: parent.width
            height: (parent.height - parent.spacing) / 2
            target: stripArea
            direction: -1
            step: page.stripsPerView * page.stripPitch
        }
        ScrollArrow {
            id: stripsForward
            objectName: "stripsForward"
            width: parent.width
            height: (parent.height - parent.spacing) / 2
            target: stripArea
            direction: 1
            step: page.stripsPerView * page.stripPitch
        }
    }

    // Where the list of strips changes without a change of count, the
    // strip area reads it again.
    Connections {
        target: page.shownBank ? page.shownBank.channelList : page.inputs
        function onRowsMoved() { page.listRevision++ }
        function onModelReset() { page.listRevision++ }
    }
    Connections {
        target: page.shownBank ? null : page.fx
        function onRowsMoved() { page.listRevision++ }
        function onModelReset() { page.listRevision++ }
    }

    // One place of the strip area: the strip with the gap after it, no room
    // at all for a strip hidden for now.
    Component {
        id: stripDelegate
        Item {
            id: place
            required property QtObject modelData
            // A strip a stereo link hides (the second of a linked pair) or
            // the console model lacks takes no place either: a custom strip
            // holding inputs 1 and 2 shows one Ip1/2 strip once they are
            // linked.
            readonly property bool shown: modelData.stripIsVisible !== false && modelData.isValid !== false
            width: shown ? page.stripPitch : 0
            height: ListView.view.height
            Item {
                objectName: "strip_" + place.modelData.shortDesignator
                width: page.stripPitch - page.stripGap
                height: parent.height
                visible: place.shown
                // A spacer of a layer keeps its place and shows nothing.
                readonly property bool spacer: place.modelData.uiChannelType === Channel.SPACER
                Strip {
                    anchors.fill: parent
                    visible: !parent.spacer
                    channel: parent.spacer ? null : place.modelData
                    ledDriver: page.ledDriver
                    sendTo: page.sendTo
                    rowsLevel: page.stripsPaged
                    settingsCue: !parent.spacer && place.modelData.selected === true
                }
                MouseArea {
                    objectName: "selectArea"
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    height: Theme.touch + 2
                    enabled: !parent.spacer
                    onClicked: page.tapName(place.modelData, false)
                    onPressAndHold: page.openOptions(place.modelData)
                }
            }
        }
    }

    // A tap on a strip's name selects it; a tap on the selected strip's name,
    // or a long press on any, opens its name, colour, assignments and copy,
    // paste and reset.
    function tapName(channel, onMaster) {
        if (!channel || !page.selection)
            return
        if (page.selection.channel === channel)
            openOptions(channel)
        else
            page.selection.setChannelWithStrip(channel, onMaster)
    }
    function openOptions(channel) {
        if (channel && channel.uiChannelType !== Channel.SPACER)
            channelOptions.open(channel)
    }

    ChannelOptions {
        id: channelOptions
        objectName: "channelOptions"
        anchors.fill: parent
        z: 5
        colours: page.channelManager ? page.channelManager.colourPalette : null
        copyPasteResetDriver: page.copyPasteResetDriver
    }
    // The options close when the page is left.
    onVisibleChanged: if (!visible) channelOptions.close()

    // The libraries of the selected channel's chosen processing block.
    LibraryPopup {
        id: libraryPopup
        objectName: "libraryPopup"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.spacing)
        height: Math.min(implicitHeight, parent.height - 2 * Theme.spacing)
        z: 10
        manager: page.libraryManager
    }
}
