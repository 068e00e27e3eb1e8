import QtQuick
import QtTest
import PersistentLocalSettingsSingleton 1.0

// How the pages look to a new user, over the whole document offline: the
// editor's tab row stands still from tab to tab and its block menu stays in
// the editor in the split view; every In and On looks the same when on; a
// strip without a colour looks as its picker's ringed swatch; the strip's On
// says which mix it sends to; a channel without a gate says so; an
// unassigned insert is not shown in; the Compressor tab's Bus and Level Amp
// start in range after any other model; the GEQ shows its 31 bands at a glance
// and a tap there brings a band into view; a strip's paste says it happened,
// and which block it was; the On of a strip names the mix as its button
// does; a selection made elsewhere brings its strip into view.
TestCase {
    id: test
    name: "Looks"
    when: windowShown

    property var win: null
    property var root: null
    property var input1: null

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children
        for (var i = 0; i < kids.length; ++i) {
            var found = find(kids[i], name)
            if (found)
                return found
        }
        return null
    }
    function tap(target) {
        verify(Qt.styleHints.mouseDoubleClickInterval < 500)
        layoutCheck.waitForLayout(target)
        mouseClick(target)
    }
    function item(name) { return find(win.contentItem, name) }
    function shown(name) {
        var it = item(name)
        return it !== null && it.visible
    }
    function under(parent, name) {
        var found = find(parent, name)
        verify(found !== null, name)
        return found
    }
    function waitShown(name) {
        tryVerify(function () { return shown(name) }, 5000, name)
        return item(name)
    }
    // Where the item stands in the window.
    function place(it) { return it.mapToItem(null, 0, 0) }

    function initTestCase() {
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        win = component.createObject(null)
        verify(win)
        if (shown("agreementPage") || find(win.contentItem, "acceptButton"))
            tryVerify(function () { return shown("acceptButton") || shown("loginPage") })
        if (shown("acceptButton"))
            tap(item("acceptButton"))
        waitShown("connectButton")
        tap(item("connectButton"))
        tryVerify(function () { return shown("processingPage") }, 10000)
        root = win.root
        win.width = 1280
        win.height = 800
        tryCompare(win.contentItem, "width", 1280)
        tryCompare(win.contentItem, "height", 800)
        tryVerify(function () { return item("stripArea").width > 800 }, 5000)
        input1 = root.channelManager.configuredInputChannels.get(0)
    }
    function cleanupTestCase() {
        win.destroy()
    }

    function select(channel) {
        root.channelManager.selected.setChannelWithStrip(channel, false)
        tryCompare(root.channelManager.selected, "channel", channel)
    }
    function tabIndex(tabName) {
        var types = root.menu.processingTypeList
        for (var i = 0; i < types.count; ++i)
            if (types.get(i).buttonText === tabName)
                return i
        return -1
    }
    // The editor over the whole page ("bottom") or beside the strips
    // ("middle"), on the tab named.
    function showEditor(tabName, bar) {
        root.menu.barPosition = bar === undefined ? "bottom" : bar
        waitShown("processingEditor")
        var index = tabIndex(tabName)
        verify(index >= 0, tabName)
        root.menu.selectedProcessingIndex = index
        layoutCheck.waitForLayout(item("processingEditor"))
    }
    function closeEditor() {
        root.menu.barPosition = "top"
        tryVerify(function () { return !shown("processingEditor") })
    }
    // The face of a switch: a TextButton is its own, a ValueButton's is its
    // first child; the label is the face's text.
    function face(button) { return button.color !== undefined ? button : button.children[0] }
    function label(button) {
        var f = face(button)
        for (var i = 0; i < f.children.length; ++i)
            if (f.children[i].text !== undefined)
                return f.children[i]
        return null
    }

    // Every tab stands where it stood on every other tab, the editor over
    // the page and beside the strips (the PEQ tab hid the EQ picture beside
    // the row, the Insert tab the block's Copy / Paste: each widened the row).
    function test_1_tabRowStaysStill_data() {
        return [{ tag: "editor", bar: "bottom" }, { tag: "split", bar: "middle" }]
    }
    function test_1_tabRowStaysStill(data) {
        tap(item("pageButton_Processing"))
        select(input1)
        showEditor("Preamp", data.bar)
        var types = root.menu.processingTypeList
        verify(types.count >= 6)
        var first = []
        for (var i = 0; i < types.count; ++i)
            first.push(place(waitShown("tab_" + types.get(i).buttonText)).x)
        for (var t = types.count - 1; t >= 0; --t) {
            root.menu.selectedProcessingIndex = t
            layoutCheck.waitForLayout(item("processingEditor"))
            for (var k = 0; k < types.count; ++k) {
                var name = types.get(k).buttonText
                compare(place(item("tab_" + name)).x, first[k],
                        name + " on the " + types.get(t).buttonText + " tab")
            }
        }
        closeEditor()
    }

    // In the split view the block's menu stays in the editor, above the
    // split bar: Cancel is there to tap.
    function test_2_blockMenuStaysInTheSplitEditor() {
        select(input1)
        showEditor("PEQ", "middle")
        tap(waitShown("blockCopyPaste"))
        var menu = item("blockCopyPasteMenu")
        tryVerify(function () { return menu.opened })
        var editor = item("processingEditor")
        var entries = ["copyEntry", "pasteEntry", "resetEntry", "cancelEntry"]
        for (var i = 0; i < entries.length; ++i) {
            var entry = under(menu, entries[i])
            layoutCheck.waitForLayout(entry)
            var bottom = entry.mapToItem(editor, 0, entry.height).y
            verify(bottom <= editor.height, entries[i] + " ends at " + bottom + " of " + editor.height)
            verify(place(entry).y + entry.height <= place(item("splitBar")).y, entries[i])
        }
        var cancel = under(menu, "cancelEntry")
        tap(cancel)
        tryVerify(function () { return !menu.opened })
        closeEditor()
    }

    // Switched on, every In and On has one face and one label colour: the
    // gate's, the compressor's, the filter's, the GEQ's, the PEQ's, the
    // preamp model's, a preference's switch and a linked pair of the mixer
    // configuration.
    function test_3_everyOnLooksTheSame() {
        var rows = [
            { channel: input1, tab: "Gate", page: "gateTab", name: "gateInButton" },
            { channel: input1, tab: "Compressor", page: "compTab", name: "compInButton" },
            { channel: input1, tab: "HPF", page: "hpfTab", name: "hpfInButton" },
            { channel: input1, tab: "PEQ", page: "peqTab", name: "peqInButton" },
            { channel: input1, tab: "Preamp", page: "preampTab", name: "modelInButton" },
            { channel: root.channelManager.configuredAuxChannels.get(0), tab: "GEQ", page: "geqTab",
              name: "geqInButton" }
        ]
        var faceColour = null
        var labelColour = null
        for (var r = 0; r < rows.length; ++r) {
            select(rows[r].channel)
            showEditor(rows[r].tab)
            var button = under(waitShown(rows[r].page), rows[r].name)
            tryVerify(function () { return button.visible }, 5000, rows[r].name)
            var off = String(face(button).color)
            if (button.driver !== undefined && button.driver !== null)
                button.driver.value = 1
            else if (String(face(button).color) === off)
                tap(button)
            tryVerify(function () { return String(face(button).color) !== off }, 2000, rows[r].name)
            if (faceColour === null) {
                faceColour = String(face(button).color)
                labelColour = String(label(button).color)
            }
            compare(String(face(button).color), faceColour, rows[r].name)
            compare(String(label(button).color), labelColour, rows[r].name)
        }
        closeEditor()
        // A preference's switch, On: the same face and label.
        tap(item("pageButton_Setup"))
        waitShown("preferencesButton").clicked()
        var pref = waitShown("prefShowRTASwitch")
        if (pref.text !== "On")
            pref.clicked()
        compare(pref.text, "On")
        compare(String(face(pref).color), faceColour, "prefShowRTASwitch")
        compare(String(label(pref).color), labelColour, "prefShowRTASwitch")
        pref.clicked()
        compare(pref.text, "Off")
        verify(String(face(pref).color) !== faceColour)
        tap(waitShown("setupSubClose"))
        waitShown("mixerConfigButton").clicked()
        var config = waitShown("mixerConfigPage")
        var pair = under(config, "inputPair_0")
        if (!pair.highlighted)
            tap(pair)
        tryVerify(function () { return pair.highlighted })
        compare(String(face(pair).color), faceColour)
        compare(String(label(pair).color), labelColour)
        if (under(config, "inputCancel").enabled)
            tap(under(config, "inputCancel"))
        tap(item("setupSubClose"))
        tap(item("pageButton_Processing"))
    }

    // A strip without a colour shows its kind's own (an input green, Main
    // LR yellow, an aux cyan): the picker's ringed "no colour" swatch shows
    // the same.
    function test_4_noColourLooksAsTheStripShowsIt_data() {
        return [{ tag: "input", kind: "input", rgb: "#00ff00" },
                { tag: "Main LR", kind: "mainlr", rgb: "#ffff00" },
                { tag: "aux", kind: "aux", rgb: "#0cebff" }]
    }
    function test_4_noColourLooksAsTheStripShowsIt(data) {
        var channel = data.kind === "input" ? input1 : data.kind === "mainlr" ? root.channelManager.mainLRChannel
                                                                             : root.channelManager.configuredAuxChannels.get(0)
        channel.colorDriver.value = 8
        tryCompare(channel.colorDriver, "value", 8)
        compare(String(channel.channelColor), data.rgb)
        var options = item("channelOptions")
        options.open(channel)
        tryVerify(function () { return options.visible })
        var swatch = under(options, "swatch8")
        compare(String(swatch.color), data.rgb)
        verify(swatch.selected)
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
    }

    // The strip's On names the mix it sends to; Main LR has no gate and its
    // dynamics say so, with nothing to switch there.
    function test_5_stripOnAndMainLRDynamics() {
        closeEditor()
        var aux1 = root.channelManager.configuredAuxChannels.get(0)
        tap(waitShown("mixButton_Aux1"))
        tryCompare(root.channelManager.selected, "mix", aux1)
        var assign = under(waitShown("strip_Ip1"), "assign")
        tryCompare(assign, "text", "On\nAux1")
        compare(layoutCheck.text(item("stripArea")), "")
        tap(waitShown("mixButton_MainLR"))
        select(root.channelManager.mainLRChannel)
        var dynamics = waitShown("dynamicsPanel")
        tryCompare(under(dynamics, "gateState"), "text", "No gate")
        verify(!under(dynamics, "gateSwitch").enabled)
        verify(under(dynamics, "compSwitch").enabled)
        select(input1)
        tryCompare(under(dynamics, "gateState"), "text", input1.gateInDriver.value !== 0 ? "Gate  (in)" : "Gate  (out)")
    }

    // An unassigned insert is not in, whatever its switch holds.
    function test_6_unassignedInsertIsNotLit() {
        select(input1)
        showEditor("Insert")
        var tab = waitShown("insertTab")
        verify(tab.insert !== null && tab.insert.unassigned)
        var button = under(tab, "insertInButton")
        button.driver.value = 1
        tryCompare(button, "on", true)
        verify(!button.lit)
        closeEditor()
    }

    // After a tap on Bus or Level Amp from any other model, offline, every
    // knob of the model reads its start value and stands where that value
    // is (none left at an end by another model's bytes, none blank or out of
    // range), and the tab passes the layout check.
    readonly property var compStarts: ({
        8: [["comp_makeUpGainDriver", "50", 0.5], ["comp_levelAmpPeakDriver", "50", 0.5],
            ["comp_levelAmpLimitDriver", "0", 0], ["comp_r37Driver", "50", 0.5]],
        9: [["comp_thresholdDriver", "60 / 120", 0.5], ["compRatio", "4 : 1", 0.6],
            ["comp_attackDriver", "2 / 5", 0.4], ["comp_releaseDriver", "2 / 4", 0.5],
            ["comp_makeUpGainDriver", "0.0 dB", 0]] })
    function test_6b_busAndLevelAmpStartInRange_data() {
        var rows = []
        for (var to = 8; to <= 9; ++to)
            for (var from = 0; from < 10; ++from)
                if (from !== to)
                    rows.push({ tag: "model " + to + " after " + from, from: from, to: to })
        return rows
    }
    function test_6b_busAndLevelAmpStartInRange(data) {
        select(input1)
        showEditor("Compressor")
        var tab = waitShown("compTab")
        tab.holder.typeDriver.value = data.from
        tryCompare(tab, "model", data.from)
        tap(under(tab, "compModel_" + data.to))
        tryCompare(tab, "model", data.to)
        var starts = compStarts[data.to]
        for (var i = 0; i < starts.length; ++i) {
            var knob = under(tab, starts[i][0])
            tryCompare(knob, "valueText", starts[i][1], 3000, starts[i][0])
            verify(Math.abs(knob.position - starts[i][2]) < 0.01, starts[i][0] + " at " + knob.position)
        }
        layoutCheck.waitForLayout(item("processingEditor"))
        compare(layoutCheck.text(item("processingEditor")), "")
        closeEditor()
    }

    // The GEQ's 31 bands at a glance: a bar per band, following its gain;
    // a tap on the last brings its fader into view, one on the first back.
    function test_7_geqOverview() {
        var aux1 = root.channelManager.configuredAuxChannels.get(0)
        select(aux1)
        showEditor("GEQ")
        var tab = waitShown("geqTab")
        var overview = under(tab, "geqOverview")
        var bands = under(tab, "geqBands")
        verify(bands.contentWidth > bands.width, "the faders page")
        var bar = under(overview, "geqOverviewBand_30")
        verify(under(overview, "geqOverviewBand_0").visible)
        tab.bands.get(30).floatValue = 1.0
        tryVerify(function () { return bar.height > overview.height / 3 })
        tab.bands.get(30).floatValue = 0.5
        tryVerify(function () { return bar.height <= 1 })
        compare(bands.contentX, 0)
        mouseClick(overview, overview.width - 2, overview.height / 2)
        tryCompare(bands, "contentX", bands.contentWidth - bands.width)
        var last = under(tab, "geqBand_30")
        verify(last.mapToItem(bands, 0, 0).x + last.width <= bands.width + 0.5)
        mouseClick(overview, 2, overview.height / 2)
        tryCompare(bands, "contentX", 0)
        compare(layoutCheck.text(item("processingEditor")), "")
        closeEditor()
    }

    // A strip's Copy and Paste say they happened, in the strip's settings;
    // in a small window the menu, wrapped below the settings, is scrolled
    // into view.
    function test_8_stripPasteSaysSo() {
        win.width = 1024
        win.height = 768
        tryCompare(win.contentItem, "height", 768)
        var input2 = root.channelManager.configuredInputChannels.get(1)
        var options = item("channelOptions")
        var menu = under(options, "copyPasteResetMenu")
        options.open(input1)
        tap(waitShown("scope_channel"))
        tryVerify(function () { return menu.opened })
        tap(under(menu, "copyEntry"))
        tryCompare(menu, "notice", "Ip1 copied")
        verify(menu.visible)
        verify(under(menu, "notice").visible)
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
        options.open(input2)
        tap(waitShown("scope_channel"))
        tryVerify(function () { return menu.opened })
        var cancel = under(menu, "cancelEntry")
        tryVerify(function () { return cancel.mapToItem(null, 0, cancel.height).y <= win.height },
                  5000, "Cancel in the window")
        tap(under(menu, "pasteEntry"))
        tap(under(menu, "yes"))
        tryCompare(menu, "notice", "Ip2 pasted from Ip1")
        verify(menu.visible)
        var notice = under(menu, "notice")
        verify(notice.visible)
        // In the window, over the page.
        var at = notice.mapToItem(null, 0, 0)
        verify(at.y >= 0 && at.y + notice.height <= win.height, "notice at " + at.y)
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
        win.width = 1280
        win.height = 800
        tryCompare(win.contentItem, "height", 800)
    }

    // A block copied in the editor and pasted through another strip's
    // settings says which block it was, in the question and the notice.
    function test_9_blockPastedThroughAStripNamesTheBlock() {
        var input2 = root.channelManager.configuredInputChannels.get(1)
        select(input1)
        showEditor("PEQ")
        tap(waitShown("blockCopyPaste"))
        var block = item("blockCopyPasteMenu")
        tryVerify(function () { return block.opened })
        tap(under(block, "copyEntry"))
        tryCompare(block, "notice", "Ip1 PEQ copied")
        closeEditor()
        var options = item("channelOptions")
        var menu = under(options, "copyPasteResetMenu")
        options.open(input2)
        tap(waitShown("scope_channel"))
        tryVerify(function () { return menu.opened })
        tap(under(menu, "pasteEntry"))
        compare(menu.question, "Paste the copy from Ip1 over Ip2's PEQ? Its present settings are lost.")
        tap(under(menu, "yes"))
        tryCompare(menu, "notice", "Ip2's PEQ pasted from Ip1")
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
        // A whole channel pasted onto a channel names the channel alone.
        options.open(input1)
        tap(waitShown("scope_channel"))
        tryVerify(function () { return menu.opened })
        tap(under(menu, "copyEntry"))
        tryCompare(menu, "notice", "Ip1 copied")
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
        options.open(input2)
        tap(waitShown("scope_channel"))
        tryVerify(function () { return menu.opened })
        tap(under(menu, "pasteEntry"))
        tap(under(menu, "yes"))
        tryCompare(menu, "notice", "Ip2 pasted from Ip1")
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !options.visible })
    }

    // With "Mix buttons show names" on, a strip's On names the mix as the
    // mix's button does: by its name; off, by its designator.
    function test_9b_onNamesTheMixAsItsButton() {
        closeEditor()
        var aux1 = root.channelManager.configuredAuxChannels.get(0)
        aux1.channelNameDriver.setChannelName("Mon")
        tryCompare(aux1, "displayName", "Mon")
        tap(waitShown("mixButton_Aux1"))
        tryCompare(root.channelManager.selected, "mix", aux1)
        var assign = under(waitShown("strip_Ip1"), "assign")
        tryCompare(assign, "text", "On\nAux1")
        PersistentLocalSettings.displayMixName.value = true
        tryCompare(item("mixButton_Aux1"), "text", "Mon")
        tryCompare(assign, "text", "On\nMon")
        compare(layoutCheck.text(item("stripArea")), "")
        PersistentLocalSettings.displayMixName.value = false
        tryCompare(assign, "text", "On\nAux1")
        aux1.channelNameDriver.setChannelName("")
        tryCompare(aux1, "displayName", "Aux1")
    }

    // Following the console's channel selection, a selection made away from
    // the strips (as the console's) brings the strip into view, its frame
    // lit; one in view stays put.
    function test_9c_selectionBringsItsStripIntoView() {
        closeEditor()
        PersistentLocalSettings.followSelectChannel.value = true
        var page = item("processingPage")
        var area = item("stripArea")
        var inputs = root.channelManager.configuredInputChannels
        var far = null
        for (var i = inputs.count - 1; i >= 0 && far === null; --i)
            if (inputs.get(i).stripIsVisible !== false)
                far = inputs.get(i)
        area.contentX = area.originX
        verify(area.contentWidth > 2 * area.width, "the strips page")
        var row = page.stripList.indexOf(far)
        verify(row >= 0)
        function inView(r) {
            var place = area.itemAtIndex(r)
            if (!place)
                return false
            var left = place.x - area.contentX
            return left >= -0.5 && left + place.width <= area.width + 0.5
        }
        verify(!inView(row))
        select(far)
        tryVerify(function () { return inView(row) }, 2000, far.shortDesignator + " in view")
        var frame = area.itemAtIndex(row).children[0].children[0].children[0]
        compare(frame.border.width, 3)
        // Whole strips at the edges.
        var first = area.itemAtIndex(area.indexAt(area.contentX + 1, 1))
        verify(Math.abs(first.x - area.contentX) < 0.5, first.x + " at " + area.contentX)
        var at = area.contentX
        select(inputs.get(row - 1))
        compare(area.contentX, at)
        select(input1)
        tryVerify(function () { return inView(0) })
        PersistentLocalSettings.followSelectChannel.value = false
    }
}
