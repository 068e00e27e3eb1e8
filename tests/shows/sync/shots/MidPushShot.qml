// The sync panel in the middle of a push: the second of three scenes in
// flight.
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
            syncBench.storeScene(1, "Verse")
            syncBench.storeScene(2, "Chorus")
            panel.start(true)
            syncBench.playUntil(21, 2)
        }
    }
}
