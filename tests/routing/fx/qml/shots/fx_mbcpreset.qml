import QtQuick
import TDQml 1.0
import "../../../../../qml/pages"

// The Processing page on FX return 2's FX Unit tab after the factory
// multiband preset "IEM Glue" is recalled offline onto unit 1: its levels,
// trim, attack and release in their units, scrolled to the unit's own
// settings under the graph.
ProcessingPage {
    id: page
    channelManager: manager
    menu: pageMenu
    Component.onCompleted: {
        manager.selected.setChannelWithStrip(manager.fxReturns.get(1), false)
        pageMenu.barPosition = "bottom"
        pageMenu.selectedProcessingIndex = pageMenu.getProcessingTypeIndex(ProcessingType.CHANNEL)
        hub.send("04 04 0F 01 00 42 00")  // factory FX library 66, "IEM Glue"
    }
    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // Once laid out, the program view paged down, as by its arrow, to its
    // last page.
    Timer {
        interval: 50
        running: true
        onTriggered: {
            const area = page.find(page, "fxProgramArea")
            for (let i = 0; area && i < 20 && area.scrollCue.moreBelow; ++i)
                area.scrollCue.page(1)
        }
    }
}
