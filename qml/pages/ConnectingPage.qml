// While a connection is being made (or the offline editor starts).
import QtQuick
import controls

Rectangle {
    id: page
    property var connection: null
    // The connection's machine in the user interface (ConnectionUi): its
    // Cancel ends on the console list, not on a failure.
    property var ui: null
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 2 * Theme.spacing
        Text {
            objectName: "connectingText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.connection && page.connection.isOffline ? "Starting the offline editor..."
                                                               : "Connecting to " + (page.connection ? page.connection.hostIPAddress : "")
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        TextButton {
            objectName: "cancelButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Cancel"
            visible: page.connection !== null && !page.connection.isOffline
            onClicked: page.ui ? page.ui.cancel() : page.connection.cancelConnectionAttempt()
        }
    }
}
