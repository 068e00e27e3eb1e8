import QtQuick
import "../../../../../qml/pages"

SigGenPage {
    model: setup.sigGen
    channelManager: manager
    // Aux 1 and Main LR fed.
    Component.onCompleted: {
        hub.deliver("0B 0B 0E 58 00 01 00")
        hub.deliver("0B 0B 0E 68 00 01 00")
    }
}
