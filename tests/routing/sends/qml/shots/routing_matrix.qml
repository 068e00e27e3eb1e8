import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Routing page of matrix 1: the sends that feed it.
RoutingPage {
    channelManager: manager
    Component.onCompleted: manager.selected.setChannelWithStrip(manager.matrixChannels.get(0), false)
}
