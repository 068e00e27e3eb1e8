import QtQuick
import QtTest

// A link to the console that ends after connecting: the console falls silent
// or closes the link while the user is on the home page.  The failure page
// says why and OK returns to the login page; a disconnect the user asks for
// goes straight to the login page.
TestCase {
    id: test
    name: "LostLink"
    when: windowShown

    property var win: null

    function find(item, name) {
        if (!item || item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function shown(name) {
        var it = find(win.contentItem, name)
        return it !== null && it.visible
    }
    // A tap as a finger makes it (see the main document's test): apart from
    // the last by more than a double click on the events' own clock, once
    // the layout around the target is done.
    function tap(name) {
        verify(Qt.styleHints.mouseDoubleClickInterval < 500)
        var target = find(win.contentItem, name)
        layoutCheck.waitForLayout(target)
        mouseClick(target)
    }

    // Where the document is, for a failed wait.
    function where() {
        var ui = find(win.contentItem, "normalUi")
        return "machine " + win.normal.currentState + ", ui " + (ui ? ui.state : "?") + ", reason \""
                + win.normal.connectionFailureReason + "\""
    }

    function initTestCase() {
        verify(emulator.start())
        win = Qt.createComponent("qrc:/main.qml").createObject(null)
        verify(win)
        win.settings.eulaAccepted.value = true
    }
    function cleanupTestCase() {
        win.destroy()
        emulator.stop()
    }
    function init() {
        emulator.setSilent(false)
        tryVerify(function () { return emulator.links() === 0 && emulator.clients() === 0 }, 5000)
        tryVerify(function () { return shown("loginPage") && emulator.machineRunning() })
        win.normal.connectToHostByIpAddress("127.0.0.1", false)
        tryVerify(function () { return shown("homePage") }, 20000, where())
    }

    function test_endsWith_data() {
        return [
            { tag: "console silent", silent: true, reason: "Connection to the console was lost" },
            { tag: "console closes", silent: false, reason: "The console closed the connection" }
        ]
    }
    function test_endsWith(data) {
        if (data.silent)
            emulator.setSilent(true)
        else
            emulator.closeLink()
        tryVerify(function () { return shown("failurePage") }, 10000)
        verify(!shown("homePage"))
        compare(find(win.contentItem, "failureText").text, "Connection ended\n\n" + data.reason)
        tap("failureOk")
        tryVerify(function () { return shown("loginPage") })
        verify(!shown("failurePage"))
    }

    // A logout, a Cancel tapped while a connection is being made (its sync
    // unanswered), and a logout followed at once by a new connection: none
    // ends on a failure; the first two end on the login page, the last on
    // the home page.
    function test_userDisconnectShowsNoFailure_data() {
        return [
            { tag: "logout", cancel: false, again: false },
            { tag: "cancel while connecting", cancel: true, again: false },
            { tag: "connect again at once", cancel: false, again: true }
        ]
    }
    function test_userDisconnectShowsNoFailure(data) {
        tap("logoutButton")
        tryVerify(function () { return shown("loginPage") }, 5000)
        var ui = find(win.contentItem, "normalUi")
        var states = []
        var record = function () { states.push(ui.state) }
        ui.stateChanged.connect(record)
        if (data.cancel) {
            emulator.answerSync(false)
            tryVerify(function () { return emulator.links() === 0 && emulator.clients() === 0 }, 5000)
            win.normal.connectToHostByIpAddress("127.0.0.1", false)
            tryVerify(function () { return shown("connectingPage") && emulator.clients() === 1 }, 5000, where())
            tap("cancelButton")
            tryVerify(function () { return shown("loginPage") }, 5000, where())
            emulator.answerSync(true)
        }
        if (data.again) {
            win.normal.connectToHostByIpAddress("127.0.0.1", false)
            tryVerify(function () { return shown("homePage") || shown("failurePage") }, 20000, where())
        }
        ui.stateChanged.disconnect(record)
        verify(!shown("failurePage"), where())
        verify(states.indexOf("failed") < 0, states.join(", "))
        compare(win.normal.connectionFailureReason, "")
        if (data.again) {
            verify(shown("homePage"))
            tap("logoutButton")
            tryVerify(function () { return shown("loginPage") }, 5000)
        }
    }
}
