// The processing editor of the selected channel: a row of tabs over the
// page menu's processing types (the menu remembers the tab per family of
// strips) and the page of the tab chosen.  The channel tab of an input or
// mix edits its input section, the GEQ tab the graphic EQ, the PEQ tab the
// parametric EQ, the HPF tab the high-pass filter, the Gate and Compressor
// tabs the dynamics with their side chains, the Insert tab the insert and the
// channel tab of an FX return or send its FX unit; the other tabs show their
// name until their blocks come.  Before the tabs the channel edited, in its
// colour, a button with "⋯" that opens the channel's own settings
// (settingsRequested); beside them copy, paste and reset of the tab's block
// and a small picture of the channel's parametric EQ.  Why the selection
// moved by itself is told on the page's split bar, beneath the editor, so
// that it takes no room from the tab's controls.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: editor

    property var menu: null
    property QtObject selection: null
    property QtObject copyPasteResetDriver: null
    // The offline editor (no console): the Compressor tab says what no file keeps.
    property bool offline: false
    readonly property QtObject channel: selection ? selection.channel : null
    readonly property QtObject drivers: selection ? selection.channelDrivers : null
    readonly property QtObject types: menu ? menu.processingTypeList : null
    readonly property int currentIndex: menu ? menu.selectedProcessingIndex : -1
    readonly property QtObject currentType: types && currentIndex >= 0 && currentIndex < types.count
                                            ? types.get(currentIndex) : null
    readonly property bool preampTab: currentType !== null && currentType.typeId === ProcessingType.CHANNEL
                                      && channel !== null && channel.hasPreamp
    readonly property bool geqTab: currentType !== null && currentType.typeId === ProcessingType.GEQ
    readonly property bool peqTab: currentType !== null && currentType.typeId === ProcessingType.PEQ
    readonly property bool hpfTab: currentType !== null && currentType.typeId === ProcessingType.HPF
    readonly property bool insertTab: currentType !== null && currentType.typeId === ProcessingType.INSERT
    readonly property bool gateTab: currentType !== null && currentType.typeId === ProcessingType.GATE
    readonly property bool compTab: currentType !== null && currentType.typeId === ProcessingType.COMPRESSOR
    readonly property bool fxTab: currentType !== null && currentType.typeId === ProcessingType.CHANNEL
                                  && channel !== null && (channel.uiChannelType === Channel.FX_RETURN
                                                          || channel.uiChannelType === Channel.FX_SEND)

    // The channel's own settings are asked for (its name, colour,
    // assignments, copy, paste and reset).
    signal settingsRequested(QtObject channel)

    color: "transparent"

    // A tab's page is built when it is first seen (its tab chosen with the
    // editor open) and kept afterwards, so it is as the engineer left it on
    // coming back.
    component TabPage: Loader {
        required property bool shown
        anchors.fill: parent
        visible: shown
        active: visible || item !== null
    }

    // Nothing reaches the strips below.
    MouseArea {
        anchors.fill: parent
    }

    // The channel edited, on every tab: its colour, its designator and,
    // when the user named it, its name; a tap opens its settings, which the
    // "⋯" at its end shows.
    Rectangle {
        id: channelBadge
        objectName: "editorChannel"
        readonly property string designator: editor.channel ? editor.channel.designator : ""
        readonly property string name: editor.channel ? editor.channel.displayName : ""
        // Names of any length end in an ellipsis where the badge ends.
        readonly property bool mayElide: true
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing / 2 }
        width: 190
        height: Theme.touch
        radius: Theme.radius
        antialiasing: false
        color: settingsArea.pressed ? Theme.accent : Theme.panelRaised
        border.color: Theme.outline

        Rectangle {
            objectName: "editorChannelColour"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 1 }
            width: 12
            antialiasing: false
            color: editor.channel ? editor.channel.channelColor : "transparent"
        }
        Column {
            anchors { left: parent.left; leftMargin: 12 + Theme.spacing; right: settingsMark.left
                      rightMargin: Theme.spacing / 4; verticalCenter: parent.verticalCenter }
            Text {
                objectName: "editorChannelDesignator"
                width: parent.width
                text: channelBadge.designator
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                objectName: "editorChannelName"
                width: parent.width
                visible: text !== ""
                text: channelBadge.name !== channelBadge.designator ? channelBadge.name : ""
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }
        // The way into the channel's settings.
        Rectangle {
            id: settingsMark
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: 4 }
            width: 32
            radius: Theme.radius
            antialiasing: false
            color: Theme.panel
            border.color: Theme.accent
            Text {
                anchors.centerIn: parent
                text: "⋯"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.bold: true
            }
        }
        MouseArea {
            id: settingsArea
            objectName: "editorSettings"
            anchors.fill: parent
            enabled: editor.channel !== null
            onClicked: editor.settingsRequested(editor.channel)
        }
    }

    // A free place in the header for the editor's own tools.
    Item {
        id: headerTools
        objectName: "editorHeaderTools"
        anchors { left: channelBadge.right; top: parent.top; margins: Theme.spacing / 2 }
        width: childrenRect.width
        height: Theme.touch
    }
    // The tabs share the row: 140 wide where they all fit, narrower down to
    // their names where not; beyond that the arrows at the row's ends page,
    // by whole tabs: the row shows the tabs from `first` on that fit whole
    // and ends at the last of them, so no tab is ever shown cut.
    FontMetrics {
        id: tabFont
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
    Item {
        id: tabRow
        anchors { left: headerTools.right; right: blockCopyPaste.left; top: parent.top; margins: Theme.spacing / 2 }
        height: Theme.touch
        // Read again when the font changes (the application's own font is
        // loaded after the first tabs are made).
        function nameWidth(name) {
            tabFont.font;
            return tabFont.advanceWidth(name) + 2 * Theme.spacing
        }
        // Read again whenever the list's rows or names change (a new channel
        // may bring as many tabs with other names).
        property int revision: 0
        Connections {
            target: editor.types
            function onModelReset() { tabRow.revision++ }
            function onRowsInserted() { tabRow.revision++ }
            function onRowsRemoved() { tabRow.revision++ }
            function onRowsMoved() { tabRow.revision++ }
            function onDataChanged() { tabRow.revision++ }
        }
        // Every tab at its name's width (as each is while the row pages).
        readonly property var names: {
            revision;
            const n = editor.types ? editor.types.count : 0
            let w = []
            for (let i = 0; i < n; ++i)
                w.push(editor.types.get(i) ? nameWidth(editor.types.get(i).buttonText) : 0)
            return w
        }
        readonly property real leastWidth: {
            let w = Math.max(0, names.length - 1) * tabs.spacing
            for (let i = 0; i < names.length; ++i)
                w += names[i]
            return w
        }
        readonly property bool paged: leastWidth > width
        // The room for the tabs, beside the arrows where the row pages.
        readonly property real room: width - (paged ? 2 * (Theme.touch + 6) : 0)

        // The first tab shown, and the last that fits whole after it.
        property int first: 0
        function lastFrom(f) {
            let l = f
            let w = names.length > f ? names[f] : 0
            while (l + 1 < names.length && w + tabs.spacing + names[l + 1] <= room) {
                w += tabs.spacing + names[l + 1]
                ++l
            }
            return l
        }
        // The first tab of the page that ends with tab `l`.
        function firstTo(l) {
            let f = l
            let w = names.length > l ? names[l] : 0
            while (f > 0 && w + tabs.spacing + names[f - 1] <= room) {
                w += tabs.spacing + names[f - 1]
                --f
            }
            return f
        }
        readonly property int last: paged ? lastFrom(first) : names.length - 1
        // From tab f to tab l, whole.
        function span(f, l) {
            let w = 0
            for (let i = f; i <= l && i < names.length; ++i)
                w += names[i] + (i > f ? tabs.spacing : 0)
            return w
        }
        function show(f) {
            first = paged ? Math.max(0, Math.min(f, firstTo(names.length - 1))) : 0
            // Every tab before the first is its name's width where the row pages.
            tabs.contentX = first > 0 ? span(0, first - 1) + tabs.spacing : 0
        }
        // The arrows turn a page: forward the tab after the last shown comes
        // first, back the tabs before the first fill the row.
        function turn(direction) {
            show(direction > 0 ? last + 1 : (first > 0 ? firstTo(first - 1) : 0))
        }
        // The chosen tab is brought into view where the row pages.
        function reveal() {
            const c = editor.currentIndex
            if (!paged || c < 0 || c >= names.length)
                show(first)
            else if (c < first)
                show(c)
            else if (c > last)
                show(firstTo(c))
            else
                show(first)
        }
        onRoomChanged: Qt.callLater(reveal)
        onNamesChanged: Qt.callLater(reveal)

        ScrollArrow {
            id: tabsBack
            objectName: "tabsBack"
            height: parent.height
            visible: tabRow.paged
            target: tabs
            direction: -1
            turn: tabRow.turn
        }
        ScrollArrow {
            id: tabsForward
            objectName: "tabsForward"
            anchors.right: parent.right
            height: parent.height
            visible: tabRow.paged
            target: tabs
            direction: 1
            turn: tabRow.turn
        }
    }
    // Every tab is made (a channel has a handful), also those paged away:
    // each keeps its place and can be brought into view.
    Flickable {
        id: tabs
        objectName: "processingTabs"
        property Item scrollCue: tabsForward
        readonly property real spacing: 6
        // The room beyond every name, shared out: a tab is its name's width
        // and its share of that, up to 140; the row never holds more than
        // its width unless it pages (and then every tab is its name's width).
        readonly property real extra: {
            const n = editor.types ? editor.types.count : 0
            return n > 0 && !tabRow.paged ? Math.max(0, (tabRow.room - tabRow.leastWidth) / n) : 0
        }
        x: tabRow.x + (tabRow.paged ? Theme.touch + 6 : 0)
        y: tabRow.y
        // Where the row pages, it ends with the last whole tab.
        width: tabRow.paged ? Math.min(tabRow.room, tabRow.span(tabRow.first, tabRow.last)) : tabRow.room
        height: Theme.touch
        contentWidth: tabStrip.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        // Moved by the arrows only, a page of whole tabs at a time.
        interactive: !tabRow.paged
        boundsBehavior: Flickable.StopAtBounds
        // The chosen tab stays in view where the row pages.
        readonly property int current: editor.currentIndex
        onCurrentChanged: tabRow.reveal()
        Row {
            id: tabStrip
            spacing: tabs.spacing
            Repeater {
                model: editor.types
                delegate: TextButton {
                    required property QtObject qtObject
                    required property int index
                    // A row going as the list changes under it (another
                    // channel's tabs) may briefly have no object.
                    readonly property string name: qtObject ? qtObject.buttonText : ""
                    objectName: "tab_" + name
                    readonly property real nameWidth: tabRow.nameWidth(name)
                    width: Math.max(nameWidth, Math.min(140, nameWidth + tabs.extra))
                    height: tabs.height
                    text: name
                    highlighted: index === editor.currentIndex
                    onClicked: editor.menu.selectedProcessingIndex = index
                }
            }
        }
    }

    BlockCopyPasteReset {
        id: blockCopyPaste
        anchors { right: overview.left; top: parent.top; margins: Theme.spacing / 2 }
        driver: editor.copyPasteResetDriver
        channel: editor.channel
        typeId: editor.currentType ? editor.currentType.typeId : -1
        tabName: editor.currentType ? editor.currentType.buttonText : ""
    }

    PEQ {
        id: overview
        objectName: "peqOverview"
        anchors { right: parent.right; top: parent.top; margins: Theme.spacing / 2 }
        // Its room is kept on the PEQ tab too (where the tab itself shows
        // the EQ), so that the tab row never moves from tab to tab.
        width: editor.channel !== null && editor.channel.hasPEQ ? 200 : 0
        height: Theme.touch
        visible: editor.channel !== null && editor.channel.hasPEQ && !editor.peqTab
        overviewMode: true
        rtaGraphVisible: false
        driver: editor.drivers ? editor.drivers.peqDriverHolder : null
        bandList: [ PEQQmlBand {}, PEQQmlBand {}, PEQQmlBand {}, PEQQmlBand {}, HPFQmlBand { addToCombined: false } ]
    }

    Item {
        id: pageArea
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom
                  margins: Theme.spacing / 2 }

        TabPage {
            shown: editor.preampTab
            sourceComponent: PreampTab {
                objectName: "preampTab"
                channel: editor.preampTab ? editor.channel : null
                holder: editor.preampTab && editor.drivers ? editor.drivers.preampDriverHolder : null
                modelHolder: editor.preampTab && editor.drivers ? editor.drivers.preampModelDriverHolder : null
            }
        }
        TabPage {
            shown: editor.geqTab
            sourceComponent: GeqTab {
                objectName: "geqTab"
                holder: editor.geqTab && editor.drivers ? editor.drivers.geqDriverHolder : null
                channel: editor.channel
            }
        }
        TabPage {
            shown: editor.peqTab
            sourceComponent: PeqTab {
                objectName: "peqTab"
                holder: editor.peqTab && editor.drivers ? editor.drivers.peqDriverHolder : null
                channel: editor.channel
                onMenuRequested: blockCopyPaste.openMenu()
            }
        }
        TabPage {
            shown: editor.hpfTab
            sourceComponent: HpfTab {
                objectName: "hpfTab"
                holder: editor.hpfTab && editor.drivers ? editor.drivers.hpfDriverHolder : null
            }
        }
        TabPage {
            shown: editor.insertTab
            sourceComponent: InsertTab {
                objectName: "insertTab"
                holder: editor.insertTab && editor.drivers ? editor.drivers.insertDriverHolder : null
            }
        }
        TabPage {
            shown: editor.gateTab
            sourceComponent: GateTab {
                objectName: "gateTab"
                channel: editor.gateTab ? editor.channel : null
                holder: editor.gateTab && editor.drivers ? editor.drivers.gateDriverHolder : null
            }
        }
        TabPage {
            shown: editor.compTab
            sourceComponent: CompTab {
                objectName: "compTab"
                offline: editor.offline
                channel: editor.compTab ? editor.channel : null
                holder: editor.compTab && editor.drivers ? editor.drivers.compDriverHolder : null
                onMenuRequested: blockCopyPaste.openMenu()
            }
        }
        TabPage {
            shown: editor.fxTab
            sourceComponent: FxTab {
                objectName: "fxTab"
                holder: editor.fxTab && editor.drivers ? editor.drivers.fxDriverHolder : null
            }
        }
        Text {
            objectName: "tabName"
            anchors.centerIn: parent
            visible: !editor.preampTab && !editor.geqTab && !editor.peqTab && !editor.hpfTab && !editor.gateTab
                     && !editor.compTab && !editor.insertTab && !editor.fxTab
            text: editor.currentType ? editor.currentType.buttonText : ""
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
    }
}
