import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's Preamp tab, the strips below.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("14 14 0D 00 00 E0 01")
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "middle"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
    }
}
