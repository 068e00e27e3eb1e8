// The user agreement, shown until it is accepted ("EULAAccepted").
import QtQuick
import controls

Rectangle {
    id: page
    signal accepted()
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 900)
        spacing: 2 * Theme.spacing

        Text {
            text: "End User Licence Agreement"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            text: "KX-Norvik controls KX digital mixing consoles, online or offline. "
                  + "By using it you accept the licence terms of Tandrel for this software."
        }
        TextButton {
            objectName: "acceptButton"
            text: "Accept"
            highlighted: true
            onClicked: page.accepted()
        }
    }
}
