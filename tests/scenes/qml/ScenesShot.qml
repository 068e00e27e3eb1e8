import QtQuick
import "../../../qml/pages"

// 30 scenes (some with a crossfade and a recall filter), the seventh lit.
Item {
    ScenesPage {
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        Component.onCompleted: {
            bench.fill(30)
            sceneManager.setNextActiveIndex(6)
        }
    }
}
