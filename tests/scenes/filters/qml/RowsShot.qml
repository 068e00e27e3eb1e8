import QtQuick
import "../../../../qml/pages"

// The Scenes page with the recall filters: scenes 1 to 4 stored, each row
// with its "Filter" button, scene 2 with a filter of its own.
Item {
    ScenesPage {
        anchors.fill: parent
        manager: sceneManager
        unitsHelper: units
        filterManager: filters
        channelManager: channels
        Component.onCompleted: {
            for (var i = 0; i < 4; ++i)
                sceneManager.storeScene(i, "", true)
            hub.tickA()
            hub.deliver("03 03 0E 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                        + "00 00 00 00 00 00 00 00")
        }
    }
}
