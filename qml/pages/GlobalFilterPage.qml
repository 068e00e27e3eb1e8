// The global recall filter, over the Scenes page: the items every scene
// recall leaves alone.  Each toggle is sent to the console at once.
import QtQuick
import controls

Rectangle {
    id: page

    // cSceneFilterDriverHolder (the global holder).
    property var holder: null
    signal closed()

    color: Theme.background
    MouseArea { anchors.fill: parent }

    Text {
        id: title
        anchors { left: parent.left; right: closeButton.left; top: parent.top; margins: Theme.spacing }
        height: Theme.touch
        text: "Global Filter"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    TextButton {
        id: closeButton
        objectName: "globalFilterClose"
        anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
        text: "Close"
        highlighted: true
        onClicked: page.closed()
    }
    FilterGrid {
        objectName: "globalFilterGrid"
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
        room: Math.max(0, page.height - title.y - title.height - 2 * Theme.spacing)
        holder: page.holder
        legend: "A lit item stays as it is at every scene recall; an item not lit is recalled with the scene."
    }
}
