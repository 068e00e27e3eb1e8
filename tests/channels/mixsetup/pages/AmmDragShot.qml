import QtQuick
import "../../../../qml/pages"

// Two AMMs with a few inputs assigned, input 4 held over AMM 1's fourth row.
Item {
    id: shot
    width: 1280
    height: 800

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // From the middle of the input to the row, in steps.
    function dragPath() {
        var from = find(page, "ammInput_3")
        var to = find(page, "amm1Row_3")
        var a = from.mapToItem(shot, from.width / 2, from.height / 2)
        var b = to.mapToItem(shot, to.width * 0.6, to.height / 2)
        var path = []
        for (var s = 0; s <= 12; ++s)
            path.push(Qt.point(a.x + (b.x - a.x) * s / 12, a.y + (b.y - a.y) * s / 12))
        return path
    }

    AmmPage {
        id: page
        anchors.fill: parent
        manager: amm
        channels: channelManager
        Component.onCompleted: {
            amm.AssignResetSlot(amm.ammCount)
            amm.addChannel(0, 0, 0)
            amm.addChannel(1, 1, 0)
            amm.addChannel(2, 7, 1)
            hub.tickA()
            hub.waitDispatched()
        }
    }
}
