import QtQuick
import "../../../../qml/pages"

// Two AMMs with a few inputs assigned.
AmmPage {
    width: 1280
    height: 800
    manager: amm
    channels: channelManager
    Component.onCompleted: {
        // As the console's first update would: the lists from the mirror.
        amm.AssignResetSlot(amm.ammCount)
        amm.addChannel(0, 0, 0)
        amm.addChannel(1, 1, 0)
        amm.addChannel(2, 7, 1)
        hub.tickA()
        hub.waitDispatched()
    }
}
