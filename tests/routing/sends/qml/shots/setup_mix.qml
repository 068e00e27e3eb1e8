import QtQuick
import "../../../../../qml/pages"

// The Setup page scrolled to its "Master fader" and "Reset mix..." entries,
// the master fader on the listen level.
SetupPage {
    id: page
    width: 1280
    height: 800
    root: setupRoot

    function named(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // Once the page's column has its height: the entries near the top.
    Timer {
        running: true
        interval: 1
        onTriggered: {
            const scroll = page.named(page, "setupScroll")
            const button = page.named(scroll.contentItem, "masterFaderButton")
            scroll.contentY = Math.min(button.mapToItem(scroll.contentItem, 0, 0).y - 140,
                                       scroll.contentHeight - scroll.height)
        }
    }
    Component.onCompleted: setupRoot.monitorFaderModeDriver.modeIsListenLevel = true
}
