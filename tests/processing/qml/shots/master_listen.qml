import QtQuick
import TDQml 1.0
import "../../../../qml/pages"

// The mixing page in Setup's listen level mode: Main LR's master strip is its
// monitor fader, at -10 dB from the console.
ProcessingPage {
    channelManager: manager
    menu: pageMenu
    monitorFaderMode: QtObject {
        property bool modeIsListenLevel: true
    }
    Component.onCompleted: {
        hub.deliver("15 15 18 00 76 00 00")  // a wide parameter: 0x7600
        manager.selected.mix = manager.mainLRChannel
        pageMenu.barPosition = "top"
    }
}
