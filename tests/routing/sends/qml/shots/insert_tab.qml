import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Processing page on input 3's Insert tab with a Local send being set up
// (after the editor has read the insert in force): its sockets and what uses
// them.
ProcessingPage {
    id: page
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        manager.selected.setChannelWithStrip(manager.inputChannels.get(2), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.INSERT)
    }
    Timer {
        running: true
        interval: 1
        onTriggered: {
            const insert = manager.selected.channelDrivers.insertDriverHolder.insertDriver
            insert.sendLTypeModel.currentIndex = insert.sendLTypeModel.indexForValue(26)
            insert.returnTypeModel.currentIndex = insert.returnTypeModel.indexForValue(1)
        }
    }
}
