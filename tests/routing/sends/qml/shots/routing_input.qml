import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Routing page of input 1: its sends and the direct-out settings.
RoutingPage {
    channelManager: manager
    Component.onCompleted: manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
}
