// The recall filter of one stored scene, over the Scenes page: the items the
// scene's recall leaves alone.  Opening selects the scene (its stored filter
// shows, the console's copy is asked for and the items are covered until it
// arrives); the changes stay local until the pop-up closes, which sends the
// whole filter once.  A scene that has no filter any more closes it.
import QtQuick
import controls

Rectangle {
    id: popup

    // cSceneFilterDriverHolder (the per-scene holder).
    property var holder: null
    property string sceneName: ""

    function open(scene, name) {
        sceneName = name
        holder.setSceneIndex(scene)
        visible = true
    }
    function close() {
        visible = false
        holder.commitChanges()
    }

    visible: false
    color: "#d0000000"
    MouseArea { anchors.fill: parent }

    Connections {
        target: popup.holder
        function onIndexOutOfRange() { popup.visible = false }
    }

    Rectangle {
        id: box
        anchors.fill: parent
        anchors.margins: Theme.spacing
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Text {
            id: title
            objectName: "filterTitle"
            anchors { left: parent.left; right: closeButton.left; top: parent.top; margins: Theme.spacing }
            height: Theme.touch
            text: "Recall Filter: " + popup.sceneName
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        TextButton {
            id: closeButton
            objectName: "filterClose"
            anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
            text: "Close"
            highlighted: true
            onClicked: popup.close()
        }
        FilterGrid {
            id: grid
            objectName: "filterGrid"
            anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
            room: Math.max(0, box.height - title.y - title.height - 2 * Theme.spacing)
            holder: popup.holder
            visible: popup.holder !== null && popup.holder.sceneFilterReady
            legend: "A lit item stays as it is when " + (popup.sceneName !== "" ? popup.sceneName : "this scene")
                    + " is recalled; an item not lit is recalled with the scene."
        }
        Text {
            objectName: "filterSyncing"
            anchors.centerIn: grid
            visible: !grid.visible
            text: "Syncing, please wait"
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
    }
}
