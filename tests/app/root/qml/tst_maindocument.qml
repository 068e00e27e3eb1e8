import QtQuick
import QtTest
import PersistentLocalSettingsSingleton 1.0

// The main document offscreen: the root built by the load, the walk of a new
// user (agreement, "Offline" preselected, Connect, automatic login, home on
// "RO-7"), the working folder chosen in an empty home and its empty panels
// saying so, a scene's name read whole beside its buttons at 1024 x 768,
// the user page's password check over the real users, the failure page's
// text, the error alert and logging out.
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
    // A tap as a finger makes it, on what is drawn.  Taps closer together
    // than the double-click interval would be one double tap: the test's
    // mouse events carry their own time, which moves on by 500 ms after each
    // release, so that is not waited out in real time.  A page just shown
    // has its rows placed only when the next frame is prepared: the tap
    // waits for the layout around the target (and taps even if that is
    // still pending, as a finger would).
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
        // What Help said (the walk asks it later, after a logout).
        item("helpText").text = "No help is installed."
        tap(item("connectButton"))
        tryVerify(function () { return shown("homePage") }, 10000)
        compare(item("consoleText").text, "Offline RO-7")
        compare(item("userText").text, "Admin")
        compare(probe.currentUserId(), 0)
        verify(win.connections.primaryConnectionComplete)
    }

    function test_1b_setupOpensTheLayersPage() {
        tap(item("pageButton_Setup"))
        tryVerify(function () { return shown("layersButton") })
        item("layersButton").clicked()  // below the fold of the offscreen window
        tryVerify(function () { return shown("layersPage") })
        var layers = item("layersPage")
        compare(layers.manager, win.root.layerManager)
        compare(find(layers, "layer0").text, "Layer A")
        compare(find(layers, "custom5").text, "Custom 6")
        compare(item("setupSubTitle").text, "Layers and custom strips")
        tap(item("setupSubClose"))
        verify(!shown("layersPage"))
        // The working folder's dialog opens in that folder, or without one
        // in the user's home, not where the program was started.
        var folders = win.root.workingFSManager
        var dialog = findChild(item("setupPage"), "workingFolderDialog")
        verify(dialog !== null)
        compare(String(dialog.currentFolder),
                String(folders.workingDirIsValid ? folders.workingDirUrl : win.root.fileIO.homeFolderUrl()))
        verify(String(win.root.fileIO.homeFolderUrl()).startsWith("file:///"))
        tap(item("pageButton_Processing"))
    }

    function test_1c_setupOpensTheSoftKeysPage() {
        tap(item("pageButton_Setup"))
        tryVerify(function () { return shown("softKeysButton") })
        item("softKeysButton").clicked()  // below the fold of the offscreen window
        tryVerify(function () { return shown("softKeysPage") })
        var keys = item("softKeysPage")
        compare(keys.manager, win.root.softKeyManager)
        compare(keys.channels, win.root.channelManager)
        compare(find(keys, "heading").text, "Soft key 1")
        verify(find(keys, "key15") !== null)
        verify(!find(keys, "applyKeys").enabled)
        compare(item("setupSubTitle").text, "Soft keys")
        tap(item("setupSubClose"))
        verify(!shown("softKeysPage"))
        tap(item("pageButton_Processing"))
    }

    // Another offline model with the soft keys page open and an input in
    // the editor: no QML error as the key lists are rebuilt, and the editor
    // says it moved to Main LR; back to the RO-7 the same.
    function test_1d_modelSwitchSaysTheEditorMoved() {
        tap(item("pageButton_Setup"))
        tryVerify(function () { return shown("softKeysButton") })
        item("softKeysButton").clicked()
        tryVerify(function () { return shown("softKeysPage") })
        var channels = win.root.channelManager
        var selection = channels.selected
        var editor = win.root.menu.editorSettings
        var models = editor.offlineBoxIdMenuModel
        for (var model of [["DI-5", "DI-5"], ["RO-7", "RO-7"]]) {
            selection.setChannelWithStrip(channels.inputChannels.get(2), false)
            compare(selection.notice, "")
            var row = -1
            for (var i = 0; i < models.items.count; ++i)
                if (models.items.get(i).buttonText === model[0])
                    row = i
            verify(row >= 0, model[0])
            models.currentIndex = row
            verify(editor.changeIsPendingOfflineBoxId)
            editor.applyPendingOfflineBoxId()
            tryCompare(selection, "notice", "Console model changed to " + model[1] + ": the editor moved to Main LR", 10000)
            compare(selection.channel, channels.mainLRChannel)
            verify(shown("softKeysPage"))
        }
        tap(item("setupSubClose"))
        tap(item("pageButton_Processing"))
    }

    // On a fresh home (the test's HOME is an empty folder) the working
    // folder's chooser opens there with nothing listed: the folder shown can
    // be taken as it is, and a new one made in it is opened and taken.
    function test_1e_workingFolderInAnEmptyHome() {
        tap(item("pageButton_Setup"))
        tryVerify(function () { return shown("setupPage") })
        var setup = item("setupPage")
        var folders = win.root.workingFSManager
        verify(!folders.workingDirIsValid)
        var home = String(win.root.fileIO.homeFolderUrl())
        var chooser = find(setup, "workingFolderDialog")
        compare(String(chooser.currentFolder), home)
        chooser.open()
        var dialog = chooser.dialog
        verify(dialog !== null)
        tryVerify(function () { return find(dialog, "chooserEmpty").visible })
        var accept = find(dialog, "chooserAccept")
        compare(accept.text, "Use this folder")
        verify(accept.enabled)
        compare(String(dialog.selectedFolder), home)
        tap(find(dialog, "chooserNewFolder"))
        find(dialog, "chooserNameInput").text = "Norvik shows"
        tap(find(dialog, "chooserMake"))
        compare(find(dialog, "chooserError").text, "")
        compare(decodeURIComponent(String(dialog.currentFolder)), decodeURIComponent(home) + "/Norvik shows")
        tryVerify(function () { return find(dialog, "chooserEmpty").visible })
        tap(accept)
        compare(chooser.dialog, null)
        var confirm = find(setup, "setupConfirm")
        var question = find(confirm, "question")
        tryVerify(function () { return question.visible })
        compare(question.text, "The folder has no SHOWS, SCENES and LIBRARY folders. Create them?")
        tap(find(confirm, "yes"))
        tryVerify(function () { return folders.workingDirIsValid })
        compare(decodeURIComponent(String(folders.workingDirUrl)), decodeURIComponent(home) + "/Norvik shows")
        tap(item("pageButton_Processing"))
    }

    // The working folder just made holds no show folder, no scene and no
    // library files: Utility's Shows, Scenes and Libraries tabs each say so
    // in its panel, under its title in the box.
    function test_1f_emptyWorkingFolderSaysSo_data() {
        return [{ tag: "Shows", list: "showList", text: "No show folders", title: "Shows" },
                { tag: "Scenes", list: "filePanel", text: "No scene files", title: "Working folder" },
                { tag: "Libraries", list: "workingList", text: "No library files", title: "Working folder" }]
    }
    function test_1f_emptyWorkingFolderSaysSo(data) {
        verify(win.root.workingFSManager.workingDirIsValid)
        tap(item("pageButton_Utility"))
        tryVerify(function () { return shown("utilityPage") })
        tap(item("utilityTab_" + data.tag))
        var list = find(item("utilityPage"), data.list)
        tryVerify(function () { return list.visible })
        var empty = find(list, "emptyText")
        verify(empty !== null, "no line in the empty panel")
        tryVerify(function () { return empty.visible })
        compare(empty.text, data.text)
        var title = null
        for (var i = 0; i < list.children.length; ++i)
            if (list.children[i].text === data.title)
                title = list.children[i]
        verify(title !== null, "no title " + data.title + " in the box")
        verify(title.font.bold)
        tap(item("pageButton_Processing"))
    }

    // A scene named as engineers name them reads whole beside its Recall and
    // Filter at the smallest window, and the page passes the layout check
    // at every size with it.
    function test_1g_sceneNameReadsWhole() {
        var width = win.width, height = win.height
        win.width = 1024
        win.height = 768
        tryCompare(win.contentItem, "width", 1024)
        tryCompare(win.contentItem, "height", 768)
        tap(item("pageButton_Scenes"))
        tryVerify(function () { return shown("scenesPage") })
        var page = item("scenesPage")
        var row = null
        tryVerify(function () { row = find(page, "sceneRow_0"); return row !== null })
        tap(row)
        tap(find(page, "storeButton"))
        var confirm = find(page, "confirm")
        if (confirm.visible)
            tap(find(confirm, "yes"))
        tryVerify(function () { return find(page, "renameButton").enabled })
        tap(find(page, "renameButton"))
        find(page, "nameInput").text = "Soundcheck"
        tap(find(page, "renameOk"))
        var name = find(row, "name")
        tryCompare(name, "text", "Soundcheck")
        verify(find(row, "recallRowButton").visible)
        verify(find(row, "filterButton").visible)
        layoutCheck.waitForLayout(row)
        verify(!name.truncated, "the name is cut to " + name.width + " px")
        for (var size of [[1024, 768], [1024, 749], [1280, 800], [1920, 1200]]) {
            win.width = size[0]
            win.height = size[1]
            tryCompare(win.contentItem, "width", size[0])
            tryCompare(win.contentItem, "height", size[1])
            layoutCheck.waitForLayout(page)
            compare(layoutCheck.text(win.contentItem), "", size.join(" x "))
            verify(!name.truncated, size.join(" x "))
        }
        win.width = width
        win.height = height
        tap(item("pageButton_Processing"))
    }

    // The user page over the real users: a wrong password is refused, the
    // right one (the administrator's is empty) logs in and is remembered.
    function test_2_userPageChecksThePassword() {
        var ui = item("normalUi")
        ui.authenticated = false
        ui.choosingUser = true
        tryVerify(function () { return shown("userPage") })
        var users = win.root.userPermissionManager
        compare(users.userNameModel.items.get(users.userNameModel.currentIndex).value, 0)
        item("passwordInput").text = "not the password"
        tap(item("logInButton"))
        var alert = item("userAlert")
        verify(alert.alertShown)
        compare(alert.alertTitle, "Invalid Password")
        tap(find(alert, "alertOk"))
        verify(!alert.alertShown)
        verify(shown("userPage"))
        item("passwordInput").text = ""
        tap(item("logInButton"))
        tryVerify(function () { return shown("homePage") })
        compare(win.connections.remembered.userID, 0)
        compare(win.connections.remembered.userName, "Admin")
        compare(win.connections.remembered.unitIP, win.normal.hostIPAddress)
        compare(probe.currentUserId(), 0)
    }

    function test_3_failurePageText() {
        var page = item("failurePage")
        page.reason = "Connection refused"
        page.address = "127.0.0.9"
        compare(item("failureText").text, "Failed to connect to 127.0.0.9\n\nConnection refused")
        page.address = Qt.binding(function () { return win.normal.hostIPAddress })
    }

    function test_4_errorAlert() {
        var alert = item("errorAlert")
        probe.reportError("Scene store failed", "The scene folder is read-only")
        tryVerify(function () { return alert.alertShown })
        compare(find(alert, "alertTitle").text, "Scene store failed")
        compare(find(alert, "alertText").text, "The scene folder is read-only")
        verify(find(alert, "alertText").y > find(alert, "alertTitle").y)
        tap(find(alert, "alertOk"))
        verify(!alert.alertShown)
    }

    function test_5_logoutReturnsToLogin() {
        tap(item("logoutButton"))
        tryVerify(function () { return shown("loginPage") }, 5000)
        verify(!win.connections.primaryConnectionComplete)
        // The line Help left before the session is gone.
        verify(!shown("helpText"))
        compare(item("helpText").text, "")
        // "Other..." offers the console last connected to (also one of an
        // earlier run), all of it selected.
        PersistentLocalSettings.lastConnectedHost.value = "10.1.2.3"
        var finder = win.normal.unitFinderModel
        finder.model.currentIndex = finder.otherIndex
        tap(item("connectButton"))
        verify(shown("addressDialog"))
        compare(item("addressInput").text, "10.1.2.3")
        compare(item("addressInput").selectedText, "10.1.2.3")
        tap(item("addressCancel"))
        verify(!shown("addressDialog"))
    }
}
