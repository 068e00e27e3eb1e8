// The editor-sync page after a pull from a console at 192.168.1.20 with two
// damaged items: the sync panel's outcome, "Store as show", "Go to editor"
// and "Reconnect", and the show just stored.  The connections are stand-ins
// (connected, the console's address); the show manager is the real one.
import QtQuick
import TDQml 1.0
import controls
import "../../../../qml/pages"

Rectangle {
    id: shot
    readonly property QtObject real: shows
    width: 1280
    height: 800
    color: Theme.background

    QtObject {
        id: connections
        property QtObject syncConnection: QtObject {
            property string hostIPAddress: "192.168.1.20"
            property string connectionFailureReason: ""
            function nameFromIP(ip) { return "FOH desk" }
        }
        property QtObject normalConnection: QtObject { property bool isOffline: true }
    }
    QtObject {
        id: ui
        property string state: "connected"
    }

    EditorSyncPage {
        id: page
        anchors.fill: parent
        connections: connections
        showManager: shot.real
        ui: ui
        status: "Store: Success"
        function child(item, name) {
            for (var i = 0; i < item.children.length; ++i) {
                if (item.children[i].objectName === name)
                    return item.children[i]
                var found = child(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        Component.onCompleted: {
            var panel = child(page, "syncPanel")
            panel.pushing = false
            panel.failedSummary = "1 scene and 1 library failed"
            panel.failedDetails = ["1: Scene 12 \"Act 2 Finale\" CRC failure", "2: Library 40 \"Vox Comp\" CRC failure"]
            panel.phase = "pulled"
        }
    }
}
