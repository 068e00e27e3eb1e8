// The sync panel after a push whose items were all stored but whose end the
// console never acknowledged.
import QtQuick
import controls
import "../../../../qml/pages"

Rectangle {
    width: 1024
    height: 768
    color: Theme.background

    SyncPanel {
        id: panel
        anchors.centerIn: parent
        width: 720
        syncManager: theSyncManager
        Component.onCompleted: {
            syncBench.storeScene(0, "Opening")
            syncBench.setAck(false)
            panel.start(true)
            syncBench.playUntil(31, 1)
            syncBench.tick(252)
        }
    }
}
