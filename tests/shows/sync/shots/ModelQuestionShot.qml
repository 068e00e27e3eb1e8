// A push of a DI-5 show to a RO-7 console: the question names both models.
import QtQuick
import controls
import "../../../../qml/pages"

Rectangle {
    width: 1024
    height: 768
    color: Theme.background

    SyncPanel {
        id: panel
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        syncManager: theSyncManager
        confirm: confirmPanel
        consoleName: "FOH desk"
        showModel: 1
        consoleModel: 3
        Component.onCompleted: panel.start(true)
    }
    ConfirmPanel {
        id: confirmPanel
        anchors.fill: parent
    }
}
