import QtQuick
import QtTest

// What a new user meets in the first hour, over the whole document offline:
// the strip settings found without being told (the selected strip's "⋯",
// the editor's), Reset and Paste asking first with the focus on No and
// saying afterwards what changed, and the user's names on the meters, the
// analysers, the AMMs, the ganging, the library pop-up and every picker that
// lists channels ("Kick (Ip1)").
TestCase {
    id: test
    name: "NewUser"
    when: windowShown

    property var win: null
    property var root: null
    property var input1: null
    property var input5: null
    property var input2: null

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
        // A laptop's screen, the page laid out at its size before the first
        // tap (the strips take their widths from it).
        win.width = 1280
        win.height = 800
        tryCompare(win.contentItem, "width", 1280)
        tryCompare(win.contentItem, "height", 800)
        tryVerify(function () { return item("stripArea").width > 800 }, 5000)
        input1 = root.channelManager.configuredInputChannels.get(0)
        input5 = root.channelManager.configuredInputChannels.get(4)
        // Input 1 named as a user names it.
        input1.channelName = "Kick"
        compare(input1.displayName, "Kick")
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function select(channel) {
        root.channelManager.selected.setChannelWithStrip(channel, false)
        tryCompare(root.channelManager.selected, "channel", channel)
    }
    function showEditor(tabName) {
        root.menu.barPosition = "bottom"
        waitShown("processingEditor")
        var types = root.menu.processingTypeList
        var index = -1
        for (var i = 0; i < types.count; ++i)
            if (types.get(i).buttonText === tabName)
                index = i
        verify(index >= 0, tabName)
        // The row of tabs may page: chosen as its tab would choose it.
        root.menu.selectedProcessingIndex = index
        waitShown(tabName === "PEQ" ? "peqTab" : "processingEditor")
    }
    function closeEditor() {
        root.menu.barPosition = "top"
        tryVerify(function () { return !shown("processingEditor") })
    }

    // The selected strip shows a "⋯" on its colour bar (no other strip
    // does), and its name opens its settings; the editor's channel has a
    // "⋯" button that opens them too.  The long press stays.
    function test_1_stripSettingsAreFoundWithoutBeingTold() {
        tap(item("pageButton_Processing"))
        closeEditor()
        var ip1 = waitShown("strip_Ip1")
        var ip2 = waitShown("strip_Ip2")
        tap(under(ip2, "selectArea"))
        tryCompare(root.channelManager.selected, "channel", root.channelManager.configuredInputChannels.get(1))
        verify(under(ip2, "settingsCue").visible)
        verify(!under(ip1, "settingsCue").visible)
        tap(under(ip1, "selectArea"))
        tryCompare(root.channelManager.selected, "channel", input1)
        tryVerify(function () { return under(ip1, "settingsCue").visible })
        verify(!under(ip2, "settingsCue").visible)
        verify(!shown("channelOptions"))
        tap(under(ip1, "selectArea"))
        tryVerify(function () { return shown("channelOptions") })
        compare(item("channelOptionsTitle").text, "Kick  (Ip1)")
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !shown("channelOptions") })

        // From the editor: its channel's "⋯".
        showEditor("PEQ")
        var badge = waitShown("editorSettings")
        tap(badge)
        tryVerify(function () { return shown("channelOptions") })
        compare(item("channelOptions").channel, input1)
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !shown("channelOptions") })
        verify(shown("processingEditor"))

        // The long press still opens them, on any strip.
        closeEditor()
        ip2 = waitShown("strip_Ip2")
        var area = under(ip2, "selectArea")
        layoutCheck.waitForLayout(area)
        mousePress(area)
        tryVerify(function () { return shown("channelOptions") }, 3000)
        mouseRelease(area)
        compare(item("channelOptions").channel.shortDesignator, "Ip2")
        tap(item("channelOptionsDone"))
        tryVerify(function () { return !shown("channelOptions") })

        // A long name on the selected strip ("FX1 Return") ends well short
        // of its "⋯": they never touch, also where the editor beside the
        // strips leaves them narrow and the name fills its room.
        select(root.channelManager.fxReturns.get(0))
        tap(waitShown("group_FXRtn 1-8"))
        root.menu.barPosition = "middle"
        waitShown("processingEditor")
        var fx1 = waitShown("strip_FX1Rtn")
        var cue = under(fx1, "settingsCue")
        tryVerify(function () { return cue.visible })
        var name = under(fx1, "name")
        layoutCheck.waitForLayout(name)
        var nameEnd = name.mapToItem(cue.parent, name.width / 2 + name.contentWidth / 2, 0).x
        verify(nameEnd <= cue.x - 6, "the name ends at " + nameEnd + ", the cue starts at " + cue.x)
        select(input1)
        closeEditor()
    }

    // In the editor's header: Reset of Ip5's PEQ asks, the focus on No;
    // No changes nothing.  Kick's PEQ copied and pasted onto Ip5 asks too,
    // and says afterwards where it came from.
    function test_2_resetAndPasteAskFirst() {
        select(input5)
        showEditor("PEQ")
        var holder = root.channelManager.selected.channelDrivers.peqDriverHolder
        verify(holder)
        tap(waitShown("blockCopyPaste"))
        var menu = item("blockCopyPasteMenu")
        tryVerify(function () { return menu.opened })
        compare(menu.title, "Ip5 PEQ")
        tap(under(menu, "resetEntry"))
        compare(menu.asking, "reset")
        compare(under(menu, "question").text, "Reset Ip5 PEQ to its defaults? Its present settings are lost.")
        verify(under(menu, "no").activeFocus)
        verify(!under(menu, "resetEntry").visible)
        // Return on the focused No: nothing happens.
        keyClick(Qt.Key_Return)
        verify(!menu.opened)
        compare(menu.asking, "")
        compare(menu.pendingAction, "")
        wait(50)
        verify(!menu.noticeShown)

        // Copy Kick's PEQ.
        select(input1)
        tap(waitShown("blockCopyPaste"))
        tryVerify(function () { return menu.opened })
        compare(menu.title, "Kick PEQ")
        tap(under(menu, "copyEntry"))
        tryCompare(menu, "notice", "Kick PEQ copied")

        // Paste it onto Ip5: asked, No leaves it; asked again, Yes pastes.
        select(input5)
        tap(waitShown("blockCopyPaste"))
        tryVerify(function () { return menu.opened })
        verify(menu.canPaste)
        tap(under(menu, "pasteEntry"))
        compare(under(menu, "question").text,
                "Paste the copy from Kick over Ip5 PEQ? Its present settings are lost.")
        verify(under(menu, "no").activeFocus)
        tap(under(menu, "no"))
        verify(!menu.opened)
        compare(menu.pendingAction, "")

        tap(waitShown("blockCopyPaste"))
        tryVerify(function () { return menu.opened })
        tap(under(menu, "pasteEntry"))
        tap(under(menu, "yes"))
        tryCompare(menu, "notice", "Ip5 PEQ pasted from Kick")
        verify(!menu.noticeIsFailure)
        closeEditor()
    }

    // "Kick (Ip1)" wherever a page names input 1.
    function test_3_theUsersNamesOnEveryPage() {
        // Meters: the name, the designator under it.
        tap(item("pageButton_Meters"))
        var meters = waitShown("metersPage")
        var cell = under(meters, "meters_Ip1")
        compare(under(cell, "meterLabel").text, "Kick")
        compare(under(cell, "meterDesignator").text, "Ip1")
        verify(under(cell, "meterDesignator").visible)
        compare(under(under(meters, "meters_Ip2"), "meterLabel").text, "2")
        verify(!under(under(meters, "meters_Ip2"), "meterDesignator").visible)

        // The analyser listening to input 1.
        var analyser = under(meters, "analyser0")
        var rows = root.rtaManager.rtaChannelModel
        var kickRow = -1
        for (var i = 0; i < rows.items.count; ++i)
            if (rows.items.get(i).buttonText === "Kick")
                kickRow = i
        verify(kickRow > 0)
        rows.currentIndex = kickRow
        tryCompare(under(analyser, "channelButton"), "text", "Kick (Ip1)")

        // AMM: the input's chip and the position it takes.
        tap(item("pageButton_Utility"))
        tap(waitShown("utilityTab_AMM"))
        var amm = waitShown("utilityAmmPage")
        var chip = under(amm, "ammInput_0")
        compare(under(chip, "chipName").text, "Kick")
        compare(under(chip, "chipDesignator").text, "Ip1")
        tap(chip)
        var row = null
        tryVerify(function () { row = find(amm, "amm1Row_0"); return row !== null })
        tap(row)
        tryVerify(function () { return row.assigned })
        tryVerify(function () {
            var texts = []
            for (var k = 0; k < row.children.length; ++k)
                for (var m = 0; m < row.children[k].children.length; ++m)
                    texts.push(row.children[k].children[m].text)
            return texts.indexOf("Kick (Ip1)") >= 0
        })
        tap(under(amm, "clear1"))

        // Ganging: the input and the member it becomes.
        tap(item("pageButton_Setup"))
        var gangButton = waitShown("gangingButton")
        gangButton.clicked()
        var gang = waitShown("gangingPage")
        under(gang, "gang_0").clicked()
        var source = under(gang, "gangInput_0")
        compare(under(source, "chipName").text, "Kick")
        compare(under(source, "chipDesignator").text, "Ip1")
        tap(source)
        var member = under(gang, "member_0")
        tryVerify(function () { return member.used })
        compare(member.children[0].text, "1   Kick (Ip1)")
        tap(under(gang, "gangCancel"))

        // The library pop-up of input 1's PEQ.
        tap(item("pageButton_Processing"))
        select(input1)
        showEditor("PEQ")
        tap(waitShown("libraryButton"))
        var title = waitShown("libraryTitle")
        verify(title.text.indexOf("Kick (Ip1)") > 0, title.text)
        tap(under(item("libraryPopup"), "closeButton"))
        closeEditor()
    }

    // The row of a picker that lists the channel, scrolled into view.
    function pickerRow(picker, channel) {
        var items = picker.menuModel.items
        var row = -1
        for (var i = 0; i < items.count && row < 0; ++i)
            if (items.get(i).channel === channel)
                row = i
        verify(row >= 0, picker.objectName + " lists " + channel.designator)
        picker.children[0].positionViewAtIndex(row, ListView.Contain)
        tryVerify(function () { return picker.rowAt(row) !== null }, 2000, picker.objectName)
        return picker.rowAt(row)
    }
    // Input 1 reads as the strips name it, input 2 (no name) by its
    // designator, and a rename shows at once.
    function checkPicker(picker) {
        verify(picker.visible, picker.objectName)
        compare(pickerRow(picker, input1).text, "Kick (Ip1)", picker.objectName)
        compare(pickerRow(picker, input2).text, "Ip2", picker.objectName)
        input1.channelName = "Snare"
        compare(pickerRow(picker, input1).text, "Snare (Ip1)", picker.objectName)
        input1.channelName = "Kick"
        compare(pickerRow(picker, input1).text, "Kick (Ip1)", picker.objectName)
    }

    // Every picker that lists channels names them as the strips do: the
    // analyser's channel, a gate's key source, the FX unit's source, a soft
    // key's and a soft rotary's channel; the stereo mixes of the mixer
    // configuration show a named mix's name over its designator.
    function test_4_channelPickersNameChannelsAsTheStripsDo() {
        input2 = root.channelManager.configuredInputChannels.get(1)
        compare(input2.displayName, "Ip2")

        // The analyser's channel picker.
        tap(item("pageButton_Meters"))
        var meters = waitShown("metersPage")
        var analyser = under(meters, "analyser0")
        under(analyser, "channelButton").clicked()  // may lie below the fold
        checkPicker(under(analyser, "channelPicker"))
        under(analyser, "channelButton").clicked()
        verify(!under(analyser, "channelPicker").visible)

        // Input 5's gate keyed from another channel.
        tap(item("pageButton_Processing"))
        select(input5)
        showEditor("Gate")
        var gate = waitShown("gateTab")
        checkPicker(under(gate, "scSourcePicker"))

        // FX return 1's unit in an input's insert: the inputs to choose from.
        select(root.channelManager.fxReturns.get(0))
        showEditor("FX Unit")
        var fx = waitShown("fxTab")
        tap(under(fx, "fxBackPanelView"))
        waitShown("fxBackPanel")
        fx.panel.setRouteMode(1)  // Insert, from an input
        checkPicker(under(fx, "fxSourceChannelPicker"))
        fx.panel.cancelChanges()
        tap(under(fx, "fxProgramView"))
        closeEditor()

        // Soft key 1 muting a channel.
        tap(item("pageButton_Setup"))
        waitShown("setupPage")
        if (shown("setupSubClose"))  // the ganging, left open above
            tap(item("setupSubClose"))
        waitShown("softKeysButton").clicked()
        var keys = waitShown("softKeysPage")
        keys.selectKey(0)
        root.softKeyManager.changeType(0, 1)  // Channel Mute
        checkPicker(under(keys, "valuePicker"))
        tap(under(keys, "cancelKeys"))
        tap(item("setupSubClose"))

        // Soft rotary 1 on a channel's main fader.
        waitShown("softRotariesButton").clicked()
        var rotaries = waitShown("softRotaryPage")
        tap(under(rotaries, "rotary_0"))
        under(rotaries, "typePicker").picked(7)  // Main Level Fader
        checkPicker(under(rotaries, "subtypePicker"))
        tap(under(rotaries, "cancelRotaries"))
        tap(item("setupSubClose"))

        // The stereo mixes: a named aux's name over its designator.
        waitShown("mixerConfigButton").clicked()
        var config = waitShown("mixerConfigPage")
        var aux1 = root.channelManager.configuredAuxChannels.get(0)
        var mixes = root.mixerConfigManager.mixMenuModel.items
        var button = null
        for (var i = 0; i < mixes.count && button === null; ++i)
            if (mixes.get(i).channel === aux1)
                button = under(config, "mix_" + i)
        verify(button !== null)
        compare(button.text, "Aux1")
        aux1.channelName = "Vox"
        compare(under(button, "linkName").text, "Vox")
        compare(under(button, "linkDesignator").text, "Aux1")
        verify(under(button, "linkName").visible)
        compare(button.text, "")
        compare(layoutCheck.text(config), "")
        aux1.channelName = ""
        compare(button.text, "Aux1")
        verify(!under(button, "linkName").visible)
        tap(item("setupSubClose"))
    }
}
