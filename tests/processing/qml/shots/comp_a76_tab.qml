import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's Compressor tab at 1024 x 768: the
// Amplifier 76 model with its knobs on the non-linear drivers (input -10 dB,
// output +6 dB).
ProcessingPage {
    width: 1024
    height: 768
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("13 13 0D 00 00 06 00")
        hub.deliver("13 13 21 00 00 00 84")
        hub.deliver("13 13 22 00 00 00 86")
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.COMPRESSOR)
    }
}
