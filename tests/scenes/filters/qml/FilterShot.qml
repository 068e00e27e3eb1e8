import QtQuick
import "../../../../qml/pages"

// Scene 3's recall filter with inputs' EQ and mutes, group faders and the
// soft keys set.
Item {
    ScenesPage {
        id: scenes
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        filterManager: filters
        channelManager: channels
        Component.onCompleted: {
            sceneManager.storeScene(3, "", true)
            hub.tickA()
            var popup = findPopup()
            popup.open(3, "Scene 4")
            hub.tickA()
            var h = filters.sceneFilterDrivers
            h.ipProcEQDriver.value = 1
            h.ipMutesDriver.value = 1
            h.grpFadersDriver.value = 1
            h.softKeysDriver.value = 1
        }
        function findPopup() {
            for (var i = 0; i < children.length; ++i)
                if (children[i].objectName === "recallFilterPopup")
                    return children[i]
            return null
        }
    }
}
