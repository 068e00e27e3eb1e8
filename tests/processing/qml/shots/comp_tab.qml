import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's Compressor tab: manual RMS, soft knee,
// threshold -20 dB at 4 : 1, make-up +6 dB.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("13 13 0D 00 00 01 00")
        hub.deliver("13 13 13 00 00 01 00")
        hub.deliver("13 13 0E 00 00 00 6C")
        hub.deliver("13 13 0F 00 00 18 00")
        hub.deliver("13 13 10 00 00 00 86")
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.COMPRESSOR)
    }
}
