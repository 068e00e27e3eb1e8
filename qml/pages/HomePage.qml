// The home page: the status bar (console or "Offline" with the model, the
// console's firmware online, the USB recorder's four transports, the user,
// logout), the page bar on
// menu.selectedPage and the page chosen.
import QtQuick
import TDQml 1.0
import PersistentLocalSettingsSingleton 1.0
import controls

Item {
    id: page

    property var root: null
    property var ui: null
    readonly property var connection: ui ? ui.connection : null
    readonly property var menu: root ? root.menu : null
    readonly property bool offline: connection !== null && connection.isOffline
    // The page on view: none while the home page itself is hidden (before
    // the login), so no page is built before it can be seen.
    readonly property int shownPage: visible && menu ? menu.selectedPage : -1

    readonly property string consoleText: offline
                                          ? "Offline " + (menu ? menu.editorSettings.offlineUnitString : "")
                                          : [connection.nameFromIP(connection.hostIPAddress), connection.hostIPAddress]
                                            .filter(function (t) { return t.length > 0 }).join("  ")
    readonly property string firmwareText: offline ? "" : root.boxVersion
    readonly property string userText: root && root.userPermissionManager.currentUser
                                       ? root.userPermissionManager.currentUser.name : ""

    // The pages of the bar, in order; the value is the menu's page type.
    readonly property var pageList: [
        { "text": "Processing", "page": MenuManager.Processing },
        { "text": "Routing", "page": MenuManager.Routing },
        { "text": "Meters", "page": MenuManager.Meters },
        { "text": "Scenes", "page": MenuManager.Scenes },
        { "text": "I/O Patch", "page": MenuManager.IOPatch },
        { "text": "Utility", "page": MenuManager.Utility },
        { "text": "Setup", "page": MenuManager.Setup }
    ]


    Rectangle {
        id: statusBar
        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // One line and one button: as low as the mix buttons, so that at
        // 1024 x 768 with a window frame the pages keep their room.
        height: Theme.touch - 8
        color: Theme.panel

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2 * Theme.spacing
            Text {
                objectName: "consoleText"
                text: page.consoleText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.bold: true
            }
            Text {
                objectName: "firmwareText"
                visible: !page.offline
                text: page.firmwareText
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing
            // The USB recorder's four transports (the compact driver).
            DriveTransport {
                objectName: "usbTransport"
                anchors.verticalCenter: parent.verticalCenter
                visible: driver !== null
                driver: page.root && page.root.kxdrivedriver !== undefined ? page.root.kxdrivedriver : null
                ready: !page.offline && page.root !== null && !!page.root.usbConfigManager
                       && page.root.usbConfigManager.kxDriveStereoDriver.kxDriveUSBKey
            }
            Text {
                objectName: "userText"
                anchors.verticalCenter: parent.verticalCenter
                text: page.userText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            TextButton {
                objectName: "logoutButton"
                height: statusBar.height - Theme.spacing / 2
                text: "Log out"
                onClicked: page.connection.logoutSignal()
            }
        }
    }

    Row {
        id: pageBar
        objectName: "pageBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.touch
        spacing: 4
        Repeater {
            model: page.pageList
            TextButton {
                required property var modelData
                objectName: "pageButton_" + modelData.text.replace(/[^A-Za-z]/g, "")
                width: (pageBar.width - (page.pageList.length - 1) * pageBar.spacing) / page.pageList.length
                height: pageBar.height
                text: modelData.text
                highlighted: page.menu !== null && page.menu.selectedPage === modelData.page
                onClicked: page.menu.selectedPage = modelData.page
            }
        }
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: statusBar.bottom
        anchors.bottom: pageBar.top

        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Processing
            sourceComponent: ProcessingPage {
                objectName: "processingPage"
                channelManager: page.root ? page.root.channelManager : null
                offline: page.root ? page.root.connectionManager.offlineMode : true
                layerManager: page.root ? page.root.layerManager : null
                menu: page.menu
                libraryManager: page.root && page.root.libraryManager ? page.root.libraryManager : null
                ledDriver: page.root ? page.root.indicators.paflSoftKeyLedDriver : null
                copyPasteResetDriver: page.root ? page.root.copyPasteResetDriver : null
                monitorFaderMode: page.root ? page.root.monitorFaderModeDriver : null
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.IOPatch
            sourceComponent: IOPatchPage {
                objectName: "ioPatchPage"
                manager: page.root ? page.root.ioPatchManager : null
                libraryManager: page.root && page.root.libraryManager ? page.root.libraryManager : null
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Routing
            sourceComponent: RoutingPage {
                objectName: "routingPage"
                channelManager: page.root ? page.root.channelManager : null
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Meters
            sourceComponent: MetersPage {
                objectName: "metersPage"
                channelManager: page.root ? page.root.channelManager : null
                rtaManager: page.root ? page.root.rtaManager : null
                rtaPEQManager: page.root ? page.root.rtaPEQManager : null
                resizing: page.root ? page.root.guiResizing : false
                layerManager: page.root ? page.root.layerManager : null
                offline: page.offline
                analyserBarsShown: PersistentLocalSettings.showRTA.value
                analyserBarsSwitch: PersistentLocalSettings.showRTA.label
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Scenes
            sourceComponent: ScenesPage {
                objectName: "scenesPage"
                manager: page.root ? page.root.sceneManager : null
                unitsHelper: page.root ? page.root.unitsHelper : null
                online: page.connection !== null && !page.connection.isOffline
                filterManager: page.root ? page.root.sceneFilterManager : null
                channelManager: page.root ? page.root.channelManager : null
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Utility
            sourceComponent: UtilityPage {
                objectName: "utilityPage"
                root: page.root
            }
        }
        PageLoader {
            anchors.fill: parent
            shown: page.shownPage === MenuManager.Setup
            sourceComponent: SetupPage {
                objectName: "setupPage"
                root: page.root
                screenshotTarget: page
            }
        }
    }
}
