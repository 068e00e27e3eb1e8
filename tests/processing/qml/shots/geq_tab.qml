import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on aux 1's GEQ tab, the editor over the whole page.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("12 12 0E 58 05 00 83")
        hub.deliver("12 12 0E 58 14 00 7A")
        manager.selected.setChannelWithStrip(manager.mixChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.GEQ)
    }
}
