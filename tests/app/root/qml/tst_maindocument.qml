import QtQuick
import QtTest

// The main document offscreen: the root built by the load, the walk of a new
// user (agreement, "Offline" preselected, Connect, automatic login, home on
// "RO-7"), the failure page's text and the error alert.
TestCase {
    id: test
    name: "MainDocument"
    when: windowShown

    property var win: null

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
    // A tap as a finger makes it: taps closer together than the double-click
    // interval would be one double tap.
    function tap(target) {
        wait(Qt.styleHints.mouseDoubleClickInterval + 1)
        mouseClick(target)
    }
    function item(name) { return find(win.contentItem, name) }
    function shown(name) {
        var it = item(name)
        return it !== null && it.visible
    }

    function initTestCase() {
        compare(probe.root(), null)
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        win = component.createObject(null)
        verify(win)
        verify(probe.root() !== null)
        compare(win.root, probe.root())
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function test_1_walkToTheOfflineHomePage() {
        tryVerify(function () { return shown("agreementPage") })
        verify(!shown("loginPage"))
        tap(item("acceptButton"))
        tryVerify(function () { return shown("loginPage") })
        var finder = win.normal.unitFinderModel
        compare(finder.model.currentIndex, finder.offlineModeIndex)
        compare(finder.model.itemAtCurrentIndex.buttonText, "Offline")
        tap(item("connectButton"))
        tryVerify(function () { return shown("homePage") }, 10000)
        compare(item("consoleText").text, "Offline RO-7")
        compare(item("userText").text, "Admin")
        compare(probe.currentUserId(), 0)
        verify(win.connections.primaryConnectionComplete)
    }

    function test_2_failurePageText() {
        var page = item("failurePage")
        page.reason = "Connection refused"
        compare(item("failureText").text, "Failed to connect\n\nConnection refused")
    }

    function test_3_errorAlert() {
        var alert = item("errorAlert")
        probe.reportError("Scene store failed", "The scene folder is read-only")
        tryVerify(function () { return alert.alertShown })
        compare(find(alert, "alertTitle").text, "Scene store failed")
        compare(find(alert, "alertText").text, "The scene folder is read-only")
        verify(find(alert, "alertText").y > find(alert, "alertTitle").y)
        tap(find(alert, "alertOk"))
        verify(!alert.alertShown)
    }

    function test_4_logoutReturnsToLogin() {
        tap(item("logoutButton"))
        tryVerify(function () { return shown("loginPage") }, 5000)
        verify(!win.connections.primaryConnectionComplete)
    }
}
