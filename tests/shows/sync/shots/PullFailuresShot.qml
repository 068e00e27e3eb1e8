// The sync panel after a pull in which a scene and the current state
// arrived damaged.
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
            syncBench.cacheScenes([0, 1, 2])
            syncBench.setCorrupt([1], true)
            panel.start(false)
            syncBench.play(80)
        }
    }
}
