import QtQuick
import "../../../../qml/pages"

AmmPage {
    width: 1280
    height: 800
    manager: amm
    channels: channelManager
}
