// A connection that failed: "Failed to connect to" the address tried (or,
// for a link that was up, "Connection ended"), a blank line, the reason.
import QtQuick
import controls

Rectangle {
    id: page
    property string reason: ""
    property bool linkLost: false
    // The address the connection tried.
    property string address: ""
    readonly property string message: (linkLost ? "Connection ended"
                                                : "Failed to connect" + (address !== "" ? " to " + address : ""))
                                      + "\n\n" + reason
    signal acknowledged()
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 720)
        spacing: 2 * Theme.spacing
        Text {
            objectName: "failureText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.message
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        TextButton {
            objectName: "failureOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OK"
            onClicked: page.acknowledged()
        }
    }
}
