import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's PEQ tab, the editor over the whole page:
// LF a low shelf at +6 dB, HM a bell at -4.5 dB, the high-pass filter in.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("11 11 0F 00 00 06 00")
        hub.deliver("11 11 0C 00 00 00 86")
        hub.deliver("11 11 13 00 00 80 7B")
        hub.deliver("11 11 1A 00 00 01 00")
        hub.deliver("0E 0E 0C 00 00 01 00")
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.PEQ)
    }
}
