import QtQuick
import "../../../../qml/pages"

// The safes with inputs 1 and 3 safe.
Item {
    SafesPage {
        anchors.fill: parent
        channelManager: channels
        Component.onCompleted: {
            hub.deliver("03 03 0C 00 00 01 00")
            hub.deliver("03 03 0C 02 00 01 00")
        }
    }
}
