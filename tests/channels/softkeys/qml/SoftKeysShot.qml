// The soft keys page as the user sees it: key 4 being changed to Tap Tempo
// ("Left & Right", FX 2), not yet applied.
import QtQuick
import "../../../../qml/pages"

SoftKeysPage {
    width: 1280
    height: 800
    manager: softKeys
    channels: channelManager
    Component.onCompleted: {
        selectKey(3)
        softKeys.changeType(3, 4)
        softKeys.changeValue(3, 1)
    }
}
