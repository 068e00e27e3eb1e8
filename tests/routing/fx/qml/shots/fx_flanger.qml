import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Processing page on FX return 2's FX Unit tab after the factory
// flanger "Flange Hard" is recalled offline onto unit 1: its levels and
// every setting of the flanger in its unit.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        manager.selected.setChannelWithStrip(manager.fxReturns.get(1), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
        hub.send("04 04 0F 01 00 21 00")  // factory FX library 33, "Flange Hard"
    }
}
