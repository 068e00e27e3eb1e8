import QtQuick
import "../../../../qml/pages"

// Gang 1 with two members tapped in, input 9 held over the members.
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
    // From the middle of the input to the members, in steps.
    function dragPath() {
        var from = find(page, "gangInput_8")
        var to = find(page, "member_6")
        var a = from.mapToItem(shot, from.width / 2, from.height / 2)
        var b = to.mapToItem(shot, to.width * 0.6, to.height / 2)
        var path = []
        for (var s = 0; s <= 12; ++s)
            path.push(Qt.point(a.x + (b.x - a.x) * s / 12, a.y + (b.y - a.y) * s / 12))
        return path
    }

    GangingPage {
        id: page
        anchors.fill: parent
        manager: gang
        Component.onCompleted: {
            gang.addChannel(0, 1)
            gang.addChannel(0, 4)
        }
    }
}
