// The main document: the window, the fonts, the error alert and the pages of
// the connection life cycle (agreement, login, connecting, failure, users,
// home, and the editor sync over the home page).
import QtQuick
import QtQuick.Window
import ConnectionInterfaceSingleton 1.0
import PersistentLocalSettingsSingleton 1.0
import GuiSettingsSingleton 1.0
import MainActivitySingleton 1.0
import TDQml 1.0
import controls
import "pages"

Window {
    id: window

    // Reading the singleton here builds the composition root during the load,
    // after the window exists.
    readonly property var root: ConnectionInterface
    readonly property var settings: PersistentLocalSettings
    readonly property var guiSettings: GuiSettings
    readonly property var connections: root.connectionManager
    readonly property var normal: connections.normalConnection

    // Design size of the pages; the scaling factors follow the window.
    readonly property int designWidth: 1280
    readonly property int designHeight: 800

    width: designWidth
    height: designHeight
    minimumWidth: 800
    minimumHeight: 480
    visible: true
    title: Qt.application.name
    // The background of every page of the home page: they draw none of their
    // own, since a second fill of the whole window on every frame costs about
    // as much as the rest of a quiet page under software rendering.
    color: Theme.background

    Component.onCompleted: {
        if (GuiSettings.desktopMode) {
            x = settings.windowX
            y = settings.windowY
            width = settings.windowWidth
            height = settings.windowHeight
            settings.restoreWindowState()
        }
        updateScaling()
        applyFonts()
    }
    // The show is saved to the working copy before the window closes (working
    // offline); a save that fails keeps the window open and says so, with
    // "Try again" and "Quit without saving".
    property bool quitSettled: false
    onClosing: function(close) {
        if (quitSettled)
            return
        var why = root.archiveBeforeQuit()
        if (why === "") {
            quitSettled = true
            return
        }
        close.accepted = false
        quitPanel.show(why)
    }
    function retryQuit() {
        var why = root.archiveBeforeQuit()
        if (why !== "") {
            quitPanel.show(why)
            return
        }
        quitPanel.visible = false
        quitSettled = true
        close()
    }
    function quitWithoutSaving() {
        root.quitWithoutSaving()
        quitPanel.visible = false
        quitSettled = true
        close()
    }
    // Leaving the offline work (Log out, another console model) saves the
    // show to the working copy first; a save that fails leaves everything as
    // it is and asks: "Try again", "Leave without saving" or "Cancel".
    // `leaving` is what the question is about: "logout" or "model".
    property string leaving: ""
    readonly property var editorSettings: root.menu.editorSettings
    function askBeforeLeaving(what, why) {
        leaving = what
        leavePanel.show(why)
    }
    function retryLeaving() {
        leavePanel.visible = false
        if (leaving === "logout")
            normal.disconnectFromHost()
        else if (leaving === "model")
            editorSettings.applyPendingOfflineBoxId()
    }
    function leaveWithoutSaving() {
        leavePanel.visible = false
        if (leaving === "logout")
            normal.disconnectWithoutSaving()
        else if (leaving === "model")
            editorSettings.applyPendingOfflineBoxIdWithoutSaving()
    }
    function cancelLeaving() {
        leavePanel.visible = false
        if (leaving === "model")
            editorSettings.cancelPendingOfflineBoxId()
    }
    Connections {
        target: window.normal
        function onLeaveRefusedSignal(reason) { window.askBeforeLeaving("logout", reason) }
    }
    Connections {
        target: window.editorSettings
        function onApplyRefusedSignal(reason) { window.askBeforeLeaving("model", reason) }
    }
    onWidthChanged: updateScaling()
    onHeightChanged: updateScaling()
    function updateScaling() {
        GuiSettings.widthScalingFactor = width / designWidth
        GuiSettings.heightScalingFactor = height / designHeight
    }

    FontLoader {
        id: openSans
        source: "qrc:/opensans"
        onStatusChanged: window.applyFonts()
    }
    FontLoader {
        id: digital7
        source: "qrc:/digital7"
        onStatusChanged: window.applyFonts()
    }
    function applyFonts() {
        if (openSans.status === FontLoader.Ready) {
            GuiSettings.fontSettings.normalFamily = openSans.font.family
            Theme.fontFamily = openSans.font.family
        }
        if (digital7.status === FontLoader.Ready) {
            GuiSettings.fontSettings.digitalFamily = digital7.font.family
            Theme.digitalFontFamily = digital7.font.family
        }
    }

    ConnectionUi {
        id: normalUi
        objectName: "normalUi"
        connection: window.normal
        manager: window.connections
        users: window.root.userPermissionManager
    }
    // The editor-sync connection's own machine; its pages are the editor
    // sync's.
    ConnectionUi {
        id: syncUi
        objectName: "syncUi"
        connection: window.connections.syncConnection
        manager: window.connections
        users: window.root.userPermissionManager
    }

    Item {
        id: pages
        objectName: "pages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // The notice of unsaved preferences takes its room below the pages.
        anchors.bottom: unsavedNotice.visible ? unsavedNotice.top : parent.bottom

        AgreementPage {
            objectName: "agreementPage"
            anchors.fill: parent
            visible: !window.settings.eulaAccepted.value
            onAccepted: window.settings.eulaAccepted.value = true
        }
        LoginPage {
            objectName: "loginPage"
            anchors.fill: parent
            visible: window.settings.eulaAccepted.value && normalUi.state === "disconnected"
            connection: window.normal
            root: window.root
        }
        ConnectingPage {
            objectName: "connectingPage"
            anchors.fill: parent
            visible: window.settings.eulaAccepted.value
                     && (normalUi.state === "connecting" || (normalUi.state === "connected" && !normalUi.authenticated
                                                            && !normalUi.choosingUser))
            connection: window.normal
            ui: normalUi
        }
        FailurePage {
            objectName: "failurePage"
            anchors.fill: parent
            visible: window.settings.eulaAccepted.value && normalUi.state === "failed"
            reason: window.normal.connectionFailureReason
            address: window.normal.hostIPAddress
            linkLost: normalUi.linkLost
            onAcknowledged: normalUi.state = "disconnected"
        }
        UserPage {
            objectName: "userPage"
            anchors.fill: parent
            visible: window.settings.eulaAccepted.value && normalUi.state === "connected" && normalUi.choosingUser
            ui: normalUi
            users: window.root.userPermissionManager
        }
        HomePage {
            objectName: "homePage"
            anchors.fill: parent
            visible: window.settings.eulaAccepted.value && normalUi.state === "connected" && normalUi.authenticated
            root: window.root
            ui: normalUi
        }
        // The editor sync, over the home page while its connection is up.
        EditorSyncPage {
            objectName: "editorSyncPage"
            anchors.fill: parent
            visible: syncUi.state !== "disconnected"
            connections: window.connections
            showManager: window.root.showManager
            showModel: PersistentLocalSettings.offlineBoxID
            ui: syncUi
        }
    }

    // The low time-to-live warning of an online connection.
    Rectangle {
        objectName: "lowTTLWarning"
        visible: normalUi.lowTTL
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: Theme.touch + Theme.spacing
        width: ttlText.implicitWidth + 2 * Theme.spacing
        height: Theme.touch
        radius: Theme.radius
        antialiasing: false
        color: Theme.warning
        Text {
            id: ttlText
            anchors.centerIn: parent
            text: "Connection to the console is weak"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    // The preferences the store could not save, each with its reason, for
    // as long as any differs from the file: one standing notice below the
    // pages rather than an alert for every change.  It keeps one height
    // however many there are (the page above does not move again as more
    // fail): a heading with their count and their "label: reason" lines in a
    // view two lines high that scrolls inside it by whole lines (a wheel step
    // is one line; a drag or a flick comes to rest on a line, never on half
    // of one).  "Try again" writes them again; every later change does too,
    // and the notice goes once all are written.
    Rectangle {
        id: unsavedNotice
        objectName: "unsavedPreferences"
        readonly property var unsaved: window.settings.unsavedPreferences
        // Every line of the list is this high, so that the view moves by it.
        readonly property int lineHeight: Math.ceil(noticeFont.height)
        visible: unsaved.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Room for the heading and two lines of the list.
        height: Math.max(Theme.touch, 3 * lineHeight + Theme.spacing / 2) + 2 * Theme.spacing
        color: Theme.panel
        antialiasing: false
        border.color: Theme.warning
        border.width: 2
        FontMetrics {
            id: noticeFont
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Column {
            id: noticeText
            anchors.left: parent.left
            anchors.right: retryPreferences.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacing
            spacing: Theme.spacing / 2
            Text {
                id: noticeHeading
                objectName: "unsavedPreferencesHeading"
                width: parent.width
                height: unsavedNotice.lineHeight
                text: unsavedNotice.unsaved.length === 1
                      ? "1 preference not saved; it applies until the application quits:"
                      : unsavedNotice.unsaved.length + " preferences not saved; they apply until the application quits:"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                font.bold: true
            }
            Flickable {
                id: unsavedList
                objectName: "unsavedPreferencesList"
                // The cue at its right edge says more lies below (or above).
                property Item scrollCue: unsavedListCue
                ScrollCue { id: unsavedListCue; parent: unsavedList; target: unsavedList }
                readonly property int lineHeight: unsavedNotice.lineHeight
                // The first line in view once the view is at rest.
                property int line: 0
                readonly property int lastLine: Math.max(0, Math.ceil((contentHeight - height) / lineHeight))
                // Brings the line (kept within the list) to the top of the view.
                function scrollToLine(to) {
                    line = Math.max(0, Math.min(to, lastLine))
                    lineScroll.stop()
                    lineScroll.to = line * lineHeight
                    lineScroll.start()
                }
                width: parent.width
                height: 2 * lineHeight
                contentWidth: width
                contentHeight: unsavedLines.height
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                onMovementStarted: lineScroll.stop()
                onMovementEnded: scrollToLine(Math.round(contentY / lineHeight))
                onLastLineChanged: scrollToLine(line)
                NumberAnimation {
                    id: lineScroll
                    target: unsavedList
                    property: "contentY"
                    duration: 120
                    easing.type: Easing.OutQuad
                }
                // The wheel by whole lines: 120 eighths of a degree (one step
                // of a wheel) make one line, smaller ones add up to it.
                MouseArea {
                    objectName: "unsavedPreferencesWheel"
                    parent: unsavedList
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    property int rest: 0
                    onWheel: function(wheel) {
                        rest += wheel.angleDelta.y
                        const steps = rest > 0 ? Math.floor(rest / 120) : Math.ceil(rest / 120)
                        rest -= steps * 120
                        if (steps !== 0)
                            unsavedList.scrollToLine(unsavedList.line - steps)
                    }
                }
                Column {
                    id: unsavedLines
                    width: unsavedList.width - unsavedListCue.width
                    Repeater {
                        model: unsavedNotice.unsaved
                        Text {
                            required property int index
                            required property string modelData
                            objectName: "unsavedPreference_" + index
                            width: parent.width
                            wrapMode: Text.Wrap
                            // A wrapped preference takes whole lines too.
                            lineHeightMode: Text.FixedHeight
                            lineHeight: unsavedNotice.lineHeight
                            text: modelData
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
        }
        TextButton {
            id: retryPreferences
            objectName: "unsavedPreferencesRetry"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: "Try again"
            onClicked: window.settings.saveUnsavedPreferences()
        }
    }

    ErrorAlert {
        id: alert
        objectName: "errorAlert"
        anchors.fill: parent
        z: 100
        errorSource: window.root.application
    }

    QuitPanel {
        id: leavePanel
        objectName: "leavePanel"
        anchors.fill: parent
        z: 150
        namePrefix: "leave"
        withoutSavingText: "Leave without saving"
        cancelable: true
        onRetry: window.retryLeaving()
        onQuitWithoutSaving: window.leaveWithoutSaving()
        onCancel: window.cancelLeaving()
    }

    QuitPanel {
        id: quitPanel
        objectName: "quitPanel"
        anchors.fill: parent
        z: 200
        onRetry: window.retryQuit()
        onQuitWithoutSaving: window.quitWithoutSaving()
    }
}
