import QtQuick
import "../../../qml/pages"

// 30 scenes (some with a crossfade and a recall filter), the fifth stored
// without a name and lit: its row and "Next" read "(unnamed)".
Item {
    ScenesPage {
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        Component.onCompleted: {
            bench.fill(30)
            bench.renameSlot(4, "")
            sceneManager.RefreshSceneMenuModelFromSceneArray()
            sceneManager.setNextActiveIndex(4)
        }
    }
}
