import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The AMM page showing the side chain: high pass at 120 Hz, low pass at
// 8 kHz, input 1 selected.
Item {
    id: root
    width: 1280
    height: 800
    readonly property var channelManager: manager

    AmmPage {
        anchors.fill: parent
        channels: root.channelManager
        showSideChain: true
    }
    Component.onCompleted: {
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        hub.deliver("16 16 12 52 58 00 00")
        hub.deliver("16 16 13 62 C5 00 00")
    }
}
