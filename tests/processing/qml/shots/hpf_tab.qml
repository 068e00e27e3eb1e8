import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's HPF tab: 24 dB Butterworth at 120 Hz, in.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("0E 0E 0E 00 00 03 00")
        hub.deliver("0E 0E 0D 00 00 52 58")
        hub.deliver("0E 0E 0C 00 00 01 00")
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.HPF)
    }
}
