// The soft rotary page on an RO-7 with a few assignments and one pending edit.
import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

Item {
    width: 1280
    height: 800

    SoftRotaryPage {
        id: page
        anchors.fill: parent
        manager: rotaries
        channelManager: channels
    }

    Component.onCompleted: {
        hub.deliver("21 21 0E 00 01 68 00 02")
        hub.deliver("21 21 0E 01 03 00 10 01")
        hub.deliver("21 21 0E 02 05 04 01 01")
        hub.deliver("21 21 0E 03 0C 02 07 3C")
        hub.deliver("21 21 0E 05 10 00 00 00")
        rotaries.changeType(4, 14)
        page.show(2)
    }
}
