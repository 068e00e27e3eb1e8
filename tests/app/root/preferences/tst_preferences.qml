import QtQuick
import QtTest

// Setup's preferences through the window: each switch of the Preferences
// page does what it says on the pages it changes and is in the store that
// the next start reads.  Offline: the synthetic meters move only while
// "Meters move offline" is on; the strips lock and take the count asked
// for; the mix buttons read names; the PEQ analyser draws a line; a double
// tap opens the block's menu; the analysers of the Meters page and those
// behind the PEQ and the GEQ show only with their preference on.  Against the console emulator: the console's
// channel and mix selections move the editor and the strips' mix only while
// following is on; the analyser's "follow me" asks the console; the master
// fader's listen level is kept.
TestCase {
    id: test
    name: "Preferences"
    when: windowShown

    property var win: null
    property var root: null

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
    function item(name) { return find(win.contentItem, name) }
    function shown(name) {
        var it = item(name)
        return it !== null && it.visible
    }
    function waitShown(name) {
        tryVerify(function () { return shown(name) }, 5000, name)
        return item(name)
    }
    // As a finger scrolls a control into view before tapping it.
    function reveal(target) {
        for (var view = target.parent; view; view = view.parent) {
            if (view.contentItem === undefined || view.contentY === undefined || !view.interactive)
                continue
            var r = target.mapToItem(view.contentItem, 0, 0)
            if (r.y < view.contentY || r.y + target.height > view.contentY + view.height)
                view.contentY = Math.max(0, Math.min(view.contentHeight - view.height,
                                                     r.y - (view.height - target.height) / 2))
        }
    }
    // A tap as a finger makes it: apart from the last by more than a double
    // click on the events' own clock, once the layout around it is done.
    function tap(name) {
        verify(Qt.styleHints.mouseDoubleClickInterval < 500)
        var target = typeof name === "string" ? waitShown(name) : name
        layoutCheck.waitForLayout(target)
        reveal(target)
        layoutCheck.waitForLayout(target)
        verify(target.enabled, target.objectName)
        mouseClick(target)
    }
    function page(name) {
        tap("pageButton_" + name)
        waitShown(name === "I/O Patch" ? "ioPatchPage" : name.toLowerCase() + "Page")
    }
    function openPreferences() {
        page("Setup")
        if (!shown("preferencesPage")) {
            if (shown("setupSubClose"))
                tap("setupSubClose")
            tap("preferencesButton")
        }
        waitShown("preferencesPage")
    }
    function closePreferences() {
        tap("setupSubClose")
        tryVerify(function () { return !shown("preferencesPage") })
    }
    // Sets a preference's switch through a tap; its text says the state.
    function setSwitch(name, on) {
        var button = waitShown(name + "Switch")
        if ((button.text === "On") !== on)
            tap(button)
        compare(button.text, on ? "On" : "Off", name)
    }

    function initTestCase() {
        verify(probe.start())
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        win = component.createObject(null)
        verify(win)
        win.settings.eulaAccepted.value = true
        win.width = 1280
        win.height = 800
        root = win.root
    }
    function cleanupTestCase() {
        win.destroy()
        probe.stop()
    }

    // Offline: the synthetic meters, and the switches of the mixing and
    // processing pages.
    function test_1_offline() {
        waitShown("loginPage")
        tap("connectButton")
        waitShown("processingPage")
        var input1 = root.channelManager.configuredInputChannels.get(0)

        // Meters: still while off, over ten steps of the source.
        openPreferences()
        setSwitch("prefOfflineMetering", false)
        var steps = probe.meterSteps()
        var frame = probe.meterFrame()
        var gain = input1.meterDriver.gain
        tryVerify(function () { return probe.meterSteps() >= steps + 10 }, 5000)
        compare(probe.meterFrame(), frame)
        compare(input1.meterDriver.gain, gain)
        // On: they move, and the next start has them on.
        setSwitch("prefOfflineMetering", true)
        tryVerify(function () { return probe.meterFrame() !== frame && input1.meterDriver.gain !== gain }, 5000)
        compare(probe.stored("OfflineMetering"), true)
        // Off again: they stop at once.
        setSwitch("prefOfflineMetering", false)
        frame = probe.meterFrame()
        steps = probe.meterSteps()
        tryVerify(function () { return probe.meterSteps() >= steps + 10 }, 5000)
        compare(probe.meterFrame(), frame)
        compare(probe.stored("OfflineMetering"), false)

        // The strips: four in view on a large screen (where eight fit),
        // locked against a finger.
        win.width = 1920
        win.height = 1200
        setSwitch("prefLockBankScroll", true)
        var count = item("prefStripsCount")
        while (Number(count.text) > 4)
            tap("prefStripsFewer")
        compare(count.text, "4")
        verify(!item("prefStripsFewer").enabled)
        compare(probe.stored("NumChannelsInTray"), 4)
        compare(probe.stored("LockBankScroll"), true)
        // Aux 1 named; its button reads its designator until names are asked for.
        var aux1 = root.channelManager.mixChannels.get(0)
        aux1.channelName = "Wedges"
        setSwitch("prefDisplayMixName", false)
        closePreferences()
        page("Processing")
        root.menu.barPosition = "top"
        var area = waitShown("stripArea")
        tryVerify(function () { return area.width > 1200 })
        tryVerify(function () { return Math.round(area.width / item("processingPage").stripPitch) === 4 })
        verify(!area.interactive)
        verify(shown("stripsForward"))
        tap("stripsForward")
        tryVerify(function () { return area.indexAt(area.contentX + 2, 2) === 4 })
        compare(waitShown("mixButton_Aux1").text, aux1.designator)
        openPreferences()
        setSwitch("prefDisplayMixName", true)
        setSwitch("prefLockBankScroll", false)
        tap("prefStripsMore")
        compare(probe.stored("NumChannelsInTray"), 5)
        closePreferences()
        page("Processing")
        compare(item("mixButton_Aux1").text, "Wedges")
        verify(area.interactive)
        tryVerify(function () { return Math.round(area.width / item("processingPage").stripPitch) === 5 })
        // Where fewer fit, fewer show: four at 1280 px.
        win.width = 1280
        win.height = 800
        tryVerify(function () { return Math.round(area.width / item("processingPage").stripPitch) === 4 })

        // The PEQ's analyser as a line; a double tap on the graph opens the
        // PEQ's copy and paste menu only with the preference on.
        openPreferences()
        setSwitch("prefShowLineRTA", true)
        setSwitch("prefDoubleClickMenu", false)
        closePreferences()
        page("Processing")
        root.channelManager.selected.setChannelWithStrip(input1, false)
        root.menu.barPosition = "bottom"
        waitShown("processingEditor")
        tap("tab_PEQ")
        var graph = waitShown("peqGraphView")
        verify(find(graph, "peqAnalyserBars").lineMode)
        layoutCheck.waitForLayout(graph)
        mouseDoubleClickSequence(graph, graph.width / 2, graph.height / 4)
        verify(!find(item("blockCopyPasteMenu"), "menuPanel").visible)
        // Off, a right click opens it.
        mouseClick(graph, graph.width / 2, graph.height / 4, Qt.RightButton)
        tryVerify(function () { return find(item("blockCopyPasteMenu"), "menuPanel").visible })
        tap("blockCopyPaste")
        tryVerify(function () { return !find(item("blockCopyPasteMenu"), "menuPanel").visible })
        openPreferences()
        setSwitch("prefDoubleClickMenu", true)
        setSwitch("prefShowLineRTA", false)
        closePreferences()
        page("Processing")
        graph = waitShown("peqGraphView")
        verify(!find(graph, "peqAnalyserBars").lineMode)
        layoutCheck.waitForLayout(graph)
        mouseDoubleClickSequence(graph, graph.width / 2, graph.height / 4)
        tryVerify(function () { return find(item("blockCopyPasteMenu"), "menuPanel").visible })
        compare(item("blockCopyPasteMenu").title, input1.displayName + " PEQ")
        compare(probe.stored("DoubleClickMenu"), true)
        compare(probe.stored("ShowLineRTA"), false)
        compare(probe.stored("DisplayMixName"), true)

        // The analysers behind the PEQ and the GEQ: hidden (reading no
        // bands) while the preference is off, as it is at first; shown once
        // it is on, and kept for the next start either way.
        var peqArea = find(graph, "peqAnalyserArea")
        var peqItem = find(graph, "peqAnalyser")
        if (probe.stored("ShowRTA") === undefined)
            verify(!win.settings.showRTA.value, "off at first")
        openPreferences()
        setSwitch("prefShowRTA", false)
        closePreferences()
        page("Processing")
        waitShown("peqGraphView")
        verify(!peqArea.visible)
        verify(!peqItem.showRTA)
        openPreferences()
        setSwitch("prefShowRTA", true)
        closePreferences()
        page("Processing")
        waitShown("peqGraphView")
        tryVerify(function () { return peqArea.visible && peqItem.showRTA })
        compare(probe.stored("ShowRTA"), true)
        // The GEQ of aux 1 draws its analyser; off, it does not.
        root.channelManager.selected.setChannelWithStrip(root.channelManager.configuredAuxChannels.get(0), false)
        tap("tab_GEQ")
        var geq = waitShown("geqTab")
        var geqArea = find(geq, "geqAnalyser")
        tryVerify(function () { return geqArea.visible && find(geq, "geqGraph").showRTA })
        openPreferences()
        setSwitch("prefShowRTA", false)
        closePreferences()
        page("Processing")
        waitShown("geqTab")
        verify(!geqArea.visible)
        verify(!find(geq, "geqGraph").showRTA)
        compare(probe.stored("ShowRTA"), false)
        root.channelManager.selected.setChannelWithStrip(input1, false)

        // The Meters page's two analysers obey it too: off, no bars (the
        // graph reads no bands) and in their place the way to switch them
        // on; on, the bars (offline, with the note that no bands arrive).
        var barsOff = "Analyser bars are off: switch on \u201cShow the analysers (Meters, PEQ and GEQ)\u201d in "
                      + "Setup \u2192 Preferences..."
        var panels = ["analyser0", "analyser1"]
        page("Meters")
        for (var a = 0; a < panels.length; ++a) {
            var panel = waitShown(panels[a])
            var note = find(panel, "barsOffNote")
            tryVerify(function () { return note.visible }, 5000, panels[a])
            compare(note.text, barsOff)
            verify(!find(panel, "rtaCanvas").visible, panels[a])
            verify(!panel.graphItem.showRTA, panels[a])
            verify(!find(panel, "offlineNote").visible, panels[a])
        }
        openPreferences()
        setSwitch("prefShowRTA", true)
        closePreferences()
        page("Meters")
        for (a = 0; a < panels.length; ++a) {
            panel = waitShown(panels[a])
            tryVerify(function () { return find(panel, "rtaCanvas").visible && panel.graphItem.showRTA },
                      5000, panels[a])
            verify(!find(panel, "barsOffNote").visible, panels[a])
            verify(find(panel, "offlineNote").visible, panels[a])
        }
        compare(probe.stored("ShowRTA"), true)
        openPreferences()
        setSwitch("prefShowRTA", false)
        closePreferences()
        page("Meters")
        for (a = 0; a < panels.length; ++a) {
            panel = waitShown(panels[a])
            tryVerify(function () { return find(panel, "barsOffNote").visible }, 5000, panels[a])
            verify(!find(panel, "rtaCanvas").visible && !panel.graphItem.showRTA, panels[a])
        }
        compare(probe.stored("ShowRTA"), false)

        tap("logoutButton")
        waitShown("loginPage")
    }

    // Two switches draw an analyser as a line, each named for where it
    // applies: the "As a line" of the Meters page's Analyser 2 is the
    // console's setting of that analyser, "Analyser on the PEQ page as a
    // line" this computer's for the analyser behind the PEQ curves.  A tap
    // on either changes it and its store, and leaves the other as it was.
    function test_1b_twoLineSwitchesSayWhere_data() {
        return [{ tag: "Meters page", tapped: "meters" }, { tag: "Preferences", tapped: "preference" }]
    }
    function test_1b_twoLineSwitchesSayWhere(data) {
        waitShown("loginPage")
        tap("connectButton")
        waitShown("processingPage")
        var driver = root.rtaPEQManager.rtaBarLineDriver
        // Each switch as the user finds it: its name and whether it is on.
        var meters = function () {
            page("Meters")
            compare(find(waitShown("analyser0"), "lineButton").text, "As a line")
            var button = find(waitShown("analyser1"), "lineButton")
            compare(button.text, "As a line")
            return button
        }
        var preference = function () {
            openPreferences()
            compare(item("prefShowLineRTA").label, "Analyser on the PEQ page as a line")
            return waitShown("prefShowLineRTASwitch")
        }
        var metersOn = meters().on
        compare(metersOn, driver.value !== 0)
        var preferenceOn = preference().text === "On"
        compare(preferenceOn, win.settings.showLineRTA.value)

        if (data.tapped === "meters") {
            tap(meters())
            tryCompare(driver, "value", metersOn ? 0 : 1)
            verify(meters().on !== metersOn)
        } else {
            tap(preference())
            compare(preference().text, preferenceOn ? "Off" : "On")
            compare(probe.stored("ShowLineRTA"), !preferenceOn)
        }
        // The other is as it was.
        if (data.tapped === "meters") {
            compare(preference().text, preferenceOn ? "On" : "Off")
            compare(win.settings.showLineRTA.value, preferenceOn)
        } else {
            compare(meters().on, metersOn)
            compare(driver.value, metersOn ? 1 : 0)
        }
        // Back as it was.
        tap(data.tapped === "meters" ? meters() : preference())
        if (data.tapped === "meters")
            tryCompare(driver, "value", metersOn ? 1 : 0)
        else
            compare(probe.stored("ShowLineRTA"), preferenceOn)
        if (shown("preferencesPage"))
            closePreferences()
        tap("logoutButton")
        waitShown("loginPage")
    }

    // Against the console: following its selections, the analyser's follow
    // request, the master fader's mode.
    function test_2_followingTheConsole() {
        waitShown("loginPage")
        probe.forgetFrames()
        win.normal.connectToHostByIpAddress("127.0.0.1", false)
        tryVerify(function () { return shown("homePage") }, 20000)
        var selection = root.channelManager.selected

        // Both off; input 1 selected on the strips.
        openPreferences()
        setSwitch("prefFollowChannel", false)
        setSwitch("prefFollowMix", false)
        closePreferences()
        page("Processing")
        root.menu.barPosition = "top"
        tap(find(waitShown("strip_Ip1"), "selectArea"))
        tryVerify(function () { return selection.channel.designator === "Ip1" }, 5000, "Ip1")

        // Following the mix only: the console's channel (input 5, global
        // index 4, on strip 3) is remembered, its mix (number 0: aux 1)
        // followed; the mix arriving after the channel proves the channel
        // was seen.
        openPreferences()
        setSwitch("prefFollowMix", true)
        probe.selectChannel(3, 1, 4)
        probe.selectMix(0)
        tryVerify(function () { return selection.mix.designator === "Aux1" }, 5000, "Aux1")
        compare(selection.channel.designator, "Ip1")
        // Following the channel: the console's last channel at once.
        setSwitch("prefFollowChannel", true)
        compare(selection.channel.designator, "Ip5")
        compare(probe.stored("FollowChannelSelect"), true)
        compare(probe.stored("FollowMixSelect"), true)

        // The editor follows the console.
        closePreferences()
        page("Processing")
        root.menu.barPosition = "bottom"
        var badge = waitShown("editorChannel")
        compare(badge.designator, "Ip5")
        probe.selectChannel(3, 1, 9)
        tryCompare(badge, "designator", "Ip10", 5000)

        // The mix no longer followed: aux 2 (number 1) stays away; the
        // channel after it (input 3) shows the message was read.
        openPreferences()
        setSwitch("prefFollowMix", false)
        probe.selectMix(1)
        probe.selectChannel(3, 1, 2)
        tryVerify(function () { return selection.channel.designator === "Ip3" }, 5000, "Ip3")
        compare(selection.mix.designator, "Aux1")
        compare(probe.stored("FollowMixSelect"), false)

        // The analyser follows this client: the request (analyser 1, the
        // selected channel, input 3 at global index 2) reaches the console,
        // and the next selection is sent to it.
        setSwitch("prefRtaFollowMe", false)
        setSwitch("prefRtaFollowMe", true)
        tryVerify(function () { return probe.received("34340e01020100") }, 5000)
        compare(probe.stored("RTAFollowMe"), true)
        probe.selectChannel(3, 1, 7)
        tryVerify(function () { return selection.channel.designator === "Ip8" }, 5000, "Ip8")
        verify(root.rtaPEQManager.rtaCoreDriver.rtaFollowingMe)
        setSwitch("prefRtaFollowMe", false)
        compare(probe.stored("RTAFollowMe"), false)

        // The master fader at listen level is kept for the next start.
        closePreferences()
        var master = waitShown("masterFaderButton")
        if (root.monitorFaderModeDriver.modeIsListenLevel)
            tap(master)
        tap(master)
        tryCompare(master, "text", "Master fader: listen level")
        compare(probe.stored("MasterFaderListenMode"), true)
        tap(master)
        tryCompare(master, "text", "Master fader: Main LR")
        compare(probe.stored("MasterFaderListenMode"), false)

        tap("logoutButton")
        waitShown("loginPage")
    }
}
