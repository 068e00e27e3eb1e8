// The sync panel waiting for the console to enter sync mode.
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
            syncBench.setReady(false)
            panel.start(true)
            syncBench.play(3)
        }
    }
}
