import QtQuick
import "../../../qml/pages"

// Online with the cue list active: 15 cues over 30 scenes, the fourth lit.
Item {
    ScenesPage {
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        online: true
        Component.onCompleted: {
            bench.fill(30)
            sceneManager.CueListActiveSlot(1)
            sceneManager.setNextActiveIndex(3)
        }
    }
}
