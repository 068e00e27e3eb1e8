import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Processing page on FX return 2's FX Unit tab: the delay program of
// unit 1 with its tap buttons, the factory library "Stereo Tap Kraft"
// recalled offline, then its levels and delays set by the console.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        hub.send("04 04 0F 01 00 63 00")  // factory FX library 99, "Stereo Tap Kraft"
        hub.deliver("17 17 0D 01 00 00 80")  // dry 0 dB
        hub.deliver("17 17 0E 01 00 00 7A")  // wet -6 dB
        hub.deliver("17 17 0C 01 00 E0 01")  // left delay 480 ms
        hub.deliver("17 17 0C 01 01 68 01")  // right delay 360 ms
        hub.deliver("17 17 0C 01 09 10 80")  // linked
        hub.deliver("17 17 0C 01 0A 00 80")  // not locked to the global tempo
        hub.deliver("17 17 0C 01 0B 70 80")  // notes: the eighth of the list
        hub.deliver("17 17 0C 01 0C 70 80")
        hub.deliver("17 17 0C 01 0D 00 80")  // milliseconds
        manager.selected.setChannelWithStrip(manager.fxReturns.get(1), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
    }
}
