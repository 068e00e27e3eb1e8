import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Processing page on FX return 6's back panel (unit 5, no FX send) with
// "Mix->Return" being set up: the groups listed, Apply and Cancel shown.
ProcessingPage {
    id: page
    // A size from the start: the editor over the whole page is built at once.
    width: 1280
    height: 800
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        manager.selected.setChannelWithStrip(manager.fxReturns.get(5), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
        const fx = manager.selected.channelDrivers.fxDriverHolder
        fx.fxBackPanelDriver.setRouteMode(2)
        findTab(page).backPanelShown = true
    }
    function findTab(item) {
        if (item.objectName === "fxTab")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findTab(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
