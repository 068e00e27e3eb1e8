import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The Processing page on input 1's Gate tab, switched in, keyed from group 2
// through a band-pass filter.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.deliver("0B 0B 0D 49 0D 00 22")
        hub.deliver("0F 0F 15 00 00 08 00")
        hub.deliver("0F 0F 0C 00 00 01 00")  // switched in
        manager.selected.setChannelWithStrip(manager.inputChannels.get(0), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.GATE)
    }
}
