// Utility: one tab per utility page ("Shows", the show folders; "Scenes",
// the scene files; "Libraries", the library files; "AMM", the automatic mic
// mixers; "Diagnostics", the console's health readings; "KX Drive", the USB
// recorder), over MenuManager.Utility_*.
import QtQuick
import PersistentLocalSettingsSingleton 1.0
import TDQml 1.0
import controls

Item {
    id: page

    // The composition root.
    property var root: null
    // The tab shown (a MenuManager.Utility_* value).
    property int tab: MenuManager.Utility_Scenes

    readonly property var tabs: [
        { "text": "Shows", "page": MenuManager.Utility_Shows },
        { "text": "Scenes", "page": MenuManager.Utility_Scenes },
        { "text": "Libraries", "page": MenuManager.Utility_Libraries },
        { "text": "AMM", "page": MenuManager.Utility_AMM },
        { "text": "Diagnostics", "page": MenuManager.Utility_Diagnostics },
        { "text": "KX Drive", "page": MenuManager.Utility_KXDrive }
    ]


    // The folder pages read their folder again when they show; the tab of
    // the one shown, tapped again, reads it again too.
    function readAgain() {
        for (const shown of [showsPage, sceneFilesPage, libraryFilesPage])
            if (shown.visible)
                shown.recheck()
    }

    Row {
        id: tabBar
        objectName: "utilityTabs"
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing / 2 }
        spacing: Theme.spacing / 2
        Repeater {
            model: page.tabs
            TextButton {
                required property var modelData
                objectName: "utilityTab_" + modelData.text
                // The tabs share a narrow window's width.
                width: Math.min(implicitWidth, (page.width - Theme.spacing - (page.tabs.length - 1) * tabBar.spacing)
                                               / page.tabs.length)
                height: Theme.touch
                text: modelData.text
                highlighted: page.tab === modelData.page
                // The tab shown, tapped again, reads its page again: a
                // folder made writable meanwhile is said so at once.
                onClicked: {
                    if (page.tab === modelData.page)
                        page.readAgain()
                    page.tab = modelData.page
                }
            }
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: tabBar.bottom; bottom: parent.bottom; topMargin: Theme.spacing / 2 }

        ShowsPage {
            id: showsPage
            objectName: "showsPage"
            anchors.fill: parent
            visible: page.tab === MenuManager.Utility_Shows
            // A root without shows (a test bench) gives none.
            manager: page.root && page.root.showManager ? page.root.showManager : null
            sceneManager: page.root ? page.root.sceneManager : null
            libraryManager: page.root && page.root.libraryManager ? page.root.libraryManager : null
            connections: page.root && page.root.connectionManager ? page.root.connectionManager : null
            offline: connections !== null && connections.offlineMode
            offlineModel: page.root && page.root.menu ? page.root.menu.editorSettings.offlineUnitString : ""
            lastHost: PersistentLocalSettings.lastConnectedHost.value
            homeFolder: page.root && page.root.fileIO ? page.root.fileIO.homeFolderUrl() : ""
            fileIO: page.root && page.root.fileIO ? page.root.fileIO : null
            workingFolder: page.root && page.root.workingFSManager ? page.root.workingFSManager : null
        }
        SceneFilesPage {
            id: sceneFilesPage
            objectName: "sceneFilesPage"
            anchors.fill: parent
            visible: page.tab === MenuManager.Utility_Scenes
            manager: page.root ? page.root.sceneManager : null
            workingFolder: page.root && page.root.workingFSManager ? page.root.workingFSManager : null
        }
        LibraryFilesPage {
            id: libraryFilesPage
            objectName: "libraryFilesPage"
            anchors.fill: parent
            visible: page.tab === MenuManager.Utility_Libraries
            // A root without libraries (a test bench) gives none.
            manager: page.root && page.root.libraryManager ? page.root.libraryManager : null
            workingFolder: page.root && page.root.workingFSManager ? page.root.workingFSManager : null
        }
        AmmPage {
            objectName: "utilityAmmPage"
            anchors.fill: parent
            visible: page.tab === MenuManager.Utility_AMM
            manager: page.root ? page.root.ammManager : null
            channels: page.root ? page.root.channelManager : null
        }
        // The readings scroll where the window is too low for them; the cue
        // at the view's right edge says more lies below.
        Flickable {
            id: diagnosticsView
            objectName: "diagnosticsView"
            property Item scrollCue: diagnosticsCue
            // It rests and pages on whole readings, as high as those that fit.
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: diagnosticsCue.shown
            visible: page.tab === MenuManager.Utility_Diagnostics
            contentWidth: width
            contentHeight: diagnostics.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            DiagnosticsPanel {
                id: diagnostics
                objectName: "diagnosticsPanel"
                width: Math.min(parent.width, implicitWidth)
                height: implicitHeight
                // Offline no readings come: every value stays at its start;
                // online the panel waits for the console's first report.
                diagnostics: page.root && page.root.diagnostics ? page.root.diagnostics : null
                connection: page.root && page.root.connectionManager ? page.root.connectionManager.normalConnection
                                                                     : null
            }
        }
        ScrollCue {
            id: diagnosticsCue
            objectName: "diagnosticsCue"
            target: diagnosticsView
            room: diagnosticsView.parent.height
        }
        Loader {
            objectName: "recorderPageLoader"
            anchors.fill: parent
            active: page.tab === MenuManager.Utility_KXDrive
            visible: active
            sourceComponent: RecorderPage {
                objectName: "recorderPage"
                manager: page.root ? page.root.usbConfigManager : null
                offline: page.root && page.root.connectionManager ? page.root.connectionManager.offlineMode : false
            }
        }
    }
}
