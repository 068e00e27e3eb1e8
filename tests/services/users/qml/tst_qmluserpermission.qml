// The QML permission object against a user manager fed with users blocks
// from the console, and what QML reads of the manager.
import QtQuick
import QtTest
import TDQml 1.0

TestCase {
    id: testCase
    name: "QmlUserPermission"

    Component {
        id: permissionComponent
        QmlUserPermission {}
    }

    SignalSpy {
        id: syncSpy
        target: userPermissionManager
        signalName: "syncCompleteSignal"
    }

    SignalSpy {
        id: allowedSpy
        signalName: "isAllowedChanged"
    }

    // Delivers the edited block and waits until the manager has loaded it.
    function sendBlock() {
        var before = syncSpy.count
        users.sendBlock()
        tryCompare(syncSpy, "count", before + 1)
    }

    // Returns once every call queued so far has run.
    function turnEventLoop() {
        var turned = false
        Qt.callLater(function () { turned = true })
        tryVerify(function () { return turned })
    }

    // User 3 active with "Norvik" (110) and "RTA Follow" (116), not "Pellow" (111).
    function init() {
        users.clear()
        users.setActive(0, true)
        users.setName(0, "Admin")
        users.setActive(3, true)
        users.setName(3, "FOH")
        users.setRight(3, QtUserPermissionManager.USER_PERMISSION_APP_NORVIK, true)
        users.setRight(3, QtUserPermissionManager.USER_PERMISSION_RTA_FOLLOW, true)
        sendBlock()
        users.clearLog()
        allowedSpy.clear()
    }

    function make(properties) {
        var p = createTemporaryObject(permissionComponent, testCase, properties)
        verify(p)
        allowedSpy.target = p
        allowedSpy.clear()
        return p
    }

    function test_startsAllowed() {
        var p = make({})
        compare(p.userId, 0)
        compare(p.permission, 0)
        compare(p.enabled, true)
        compare(p.isAllowed, true)
        compare(p.permissionString, "")
        compare(p.manager, null)
    }

    function test_onePassOneEvaluation() {
        var p = make({ userId: 3, permission: QtUserPermissionManager.USER_PERMISSION_APP_PELLOW,
                       manager: userPermissionManager })
        // Nothing evaluated yet: the answer comes after the event loop turns.
        compare(p.isAllowed, true)
        compare(allowedSpy.count, 0)
        tryCompare(p, "isAllowed", false)
        compare(allowedSpy.count, 1)

        // Two changes in one pass that end where they began: one evaluation,
        // no change announced.
        p.permission = QtUserPermissionManager.USER_PERMISSION_APP_NORVIK
        p.permission = QtUserPermissionManager.USER_PERMISSION_APP_PELLOW
        turnEventLoop()
        compare(p.isAllowed, false)
        compare(allowedSpy.count, 1)

        p.permission = QtUserPermissionManager.USER_PERMISSION_APP_NORVIK
        tryCompare(p, "isAllowed", true)
        compare(allowedSpy.count, 2)
    }

    function test_invalidPermissionKeepsThePrevious() {
        var p = make({ userId: 3, permission: 5, manager: userPermissionManager })
        p.permission = 124
        compare(p.permission, 5)
        compare(users.logCount("setPermission(124) Invalid permission"), 1)
        p.permission = 123
        compare(p.permission, 123)
        compare(p.permissionString, "Faders Screen")
    }

    function test_invalidUserIsIgnored() {
        var p = make({ userId: 3, permission: 110, manager: userPermissionManager })
        p.userId = 11
        compare(p.userId, 3)
        compare(users.logCount("setUserId(11) Invalid user"), 1)
        p.userId = -1
        compare(p.userId, 3)
        compare(users.logCount("setUserId(-1) Invalid user"), 1)
    }

    function test_disabledIsAlwaysAllowed() {
        var p = make({ enabled: false, userId: 3, permission: 111, manager: userPermissionManager })
        turnEventLoop()
        compare(p.isAllowed, true)
        // Changes while disabled are stored but not evaluated.
        p.userId = 0
        p.permission = 112
        p.userId = 3
        turnEventLoop()
        compare(p.isAllowed, true)
        compare(allowedSpy.count, 0)
        p.enabled = true
        tryCompare(p, "isAllowed", false)
        compare(allowedSpy.count, 1)
        p.enabled = false
        tryCompare(p, "isAllowed", true)
    }

    function test_refreshThatRemovesTheRight() {
        var p = make({ userId: 3, permission: 110, manager: userPermissionManager })
        turnEventLoop()
        compare(p.isAllowed, true)
        allowedSpy.clear()
        users.setRight(3, 110, false)
        sendBlock()
        compare(p.isAllowed, false)
        compare(allowedSpy.count, 1)
        // A refresh that changes nothing for it announces nothing.
        sendBlock()
        compare(allowedSpy.count, 1)
    }

    function test_rightsOfOneUserChange() {
        var p = make({ userId: 3, permission: 116, manager: userPermissionManager })
        var other = make({ userId: 0, permission: 116, manager: userPermissionManager })
        allowedSpy.target = p
        turnEventLoop()
        compare(p.isAllowed, true)
        compare(other.isAllowed, false)
        users.setRight(3, 116, false)
        users.sendRights(3)
        tryCompare(p, "isAllowed", false)
        compare(allowedSpy.count, 1)
    }

    function test_permissionStringFollowsTheManager() {
        var p = make({ permission: 110 })
        compare(p.permissionString, "")
        p.manager = userPermissionManager
        compare(p.permissionString, "Norvik")
        p.permission = 52
        compare(p.permissionString, "Group 1")
        p.permission = 86
        compare(p.permissionString, "PAFL")
        p.manager = null
        compare(p.permissionString, "")
        tryCompare(p, "isAllowed", true)
    }

    function test_managerSeenFromQml() {
        compare(QtUserPermissionManager.USER_PERMISSION_APP_NORVIK, 110)
        compare(QtUserPermissionManager.USER_PERMISSION_DATASYNC_PUSH, 112)
        compare(QtUserPermissionManager.NUMBER_OF_USER_PERMISSIONS, 124)
        compare(userPermissionManager.appPermission, 110)
        compare(userPermissionManager.permissionStrings.length, 124)
        compare(userPermissionManager.permissionStrings[102], "Layer A")
        compare(userPermissionManager.userNameModel.items.count, 2)
        compare(userPermissionManager.userNameModel.items.get(1).buttonText, "FOH")
        verify(userPermissionManager.isAllowed(3, [110, 116]))
        verify(!userPermissionManager.isAllowed(3, [110, 111]))
        verify(userPermissionManager.isAllowed(3, []))
        verify(!userPermissionManager.isAllowed(11, [0]))
        verify(userPermissionManager.isActiveUser(3))
        verify(!userPermissionManager.isActiveUser(4))

        userPermissionManager.setCurrentUserId(3)
        compare(userPermissionManager.currentUser.userId, 3)
        compare(userPermissionManager.currentUser.name, "FOH")
        verify(userPermissionManager.isAllowedForCurrentUser([110]))
        userPermissionManager.setCurrentUserId(0)
        compare(userPermissionManager.currentUser.name, "Admin")

        // Nothing of a user names a password or a hash.
        for (var key in userPermissionManager.currentUser) {
            var k = key.toLowerCase()
            verify(k.indexOf("password") < 0 && k.indexOf("hash") < 0, key)
        }
    }

    // Offline: the default block the offline sync delivers lists the
    // administrator alone, with the empty password.
    function test_offlineDefaultBlock() {
        var before = syncSpy.count
        users.sendDefaultBlock()
        tryCompare(syncSpy, "count", before + 1)
        compare(userPermissionManager.userNameModel.items.count, 1)
        compare(userPermissionManager.userNameModel.items.get(0).buttonText, "Admin")
        compare(userPermissionManager.userNameModel.items.get(0).value, 0)
        verify(userPermissionManager.passwordMatches(0, ""))
        verify(!userPermissionManager.passwordMatches(0, "x"))
        var p = make({ userId: 0, permission: userPermissionManager.appPermission, manager: userPermissionManager })
        turnEventLoop()
        compare(p.isAllowed, true)
        compare(allowedSpy.count, 0)
    }
}
