import QtQuick
import "../../../qml/pages"

// The Utility page on its Scenes tab: 30 local scenes beside 12 scene files
// and a damaged one, a local scene and a file picked.
Item {
    UtilityPage {
        id: utility
        anchors.fill: parent
        root: ({ "sceneManager": sceneManager, "workingFSManager": workingFolder,
                 "ammManager": null, "channelManager": null })
        Component.onCompleted: {
            bench.fill(30)
            bench.makeFiles(12)
            sceneManager.storageSceneMenuModel.currentIndex = 3
        }
    }
}
