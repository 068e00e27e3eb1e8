// The home page: the status bar (console or "Offline" with the model, the
// console's firmware online, the user, logout), the page bar on
// menu.selectedPage and the page chosen.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    property var root: null
    property var ui: null
    readonly property var connection: ui ? ui.connection : null
    readonly property var menu: root ? root.menu : null
    readonly property bool offline: connection !== null && connection.isOffline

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
        { "text": "Setup", "page": MenuManager.Setup },
        { "text": "Dev", "page": MenuManager.DevPage }
    ]

    color: Theme.background

    Rectangle {
        id: statusBar
        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.touch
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
                height: Theme.touch - Theme.spacing / 2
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
        height: Theme.touch + Theme.spacing
        spacing: 4
        Repeater {
            model: page.pageList
            TextButton {
                required property var modelData
                objectName: "pageButton_" + modelData.text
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

        // Pages that later work fills in.
        Text {
            objectName: "placeholder"
            anchors.centerIn: parent
            visible: page.menu !== null && page.menu.selectedPage !== MenuManager.Setup
                     && page.menu.selectedPage !== MenuManager.DevPage
                     && page.menu.selectedPage !== MenuManager.Processing
                     && page.menu.selectedPage !== MenuManager.Meters
                     && page.menu.selectedPage !== MenuManager.Utility
                     && page.menu.selectedPage !== MenuManager.IOPatch
            text: page.menu ? page.pageList.filter(function (p) { return p.page === page.menu.selectedPage })
                              .map(function (p) { return p.text })[0] || "" : ""
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        ProcessingPage {
            objectName: "processingPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.Processing
            channelManager: page.root ? page.root.channelManager : null
            offline: page.root ? page.root.connectionManager.offlineMode : true
            layerManager: page.root ? page.root.layerManager : null
            menu: page.menu
            ledDriver: page.root ? page.root.indicators.paflSoftKeyLedDriver : null
        }
        IOPatchPage {
            objectName: "ioPatchPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.IOPatch
            manager: page.root ? page.root.ioPatchManager : null
        }
        MetersPage {
            objectName: "metersPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.Meters
            channelManager: page.root ? page.root.channelManager : null
            rtaManager: page.root ? page.root.rtaManager : null
            rtaPEQManager: page.root ? page.root.rtaPEQManager : null
            resizing: page.root ? page.root.guiResizing : false
            layerManager: page.root ? page.root.layerManager : null
        }
        AmmPage {
            objectName: "utilityAmmPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.Utility
            manager: page.root ? page.root.ammManager : null
            channels: page.root ? page.root.channelManager : null
        }
        SetupPage {
            objectName: "setupPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.Setup
            root: page.root
        }
        DevPage {
            objectName: "devPage"
            anchors.fill: parent
            visible: page.menu !== null && page.menu.selectedPage === MenuManager.DevPage
            root: page.root
            target: page
        }
    }
}
