// A strip's name, colour and memberships, as a page shows them.
import QtQuick
import controls

Rectangle {
    width: 880
    height: 480
    color: Theme.background

    Column {
        anchors.fill: parent
        anchors.margins: 2 * Theme.spacing
        spacing: 2 * Theme.spacing

        Row {
            spacing: Theme.spacing
            Text {
                width: 140
                anchors.verticalCenter: parent.verticalCenter
                text: "Input 6"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            ChannelNameField {
                driver: nameDriver
            }
        }
        Row {
            spacing: Theme.spacing
            Text {
                width: 140
                anchors.verticalCenter: parent.verticalCenter
                text: "Colour"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            ColourPicker {
                driver: colourDriver
                colours: channelColours
                columns: 5
            }
        }
        Row {
            spacing: Theme.spacing
            Text {
                width: 140
                anchors.verticalCenter: parent.verticalCenter
                text: "DCAs"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            AssignButtons {
                driver: dcaDriver
                label: "DCA"
            }
        }
        Row {
            spacing: Theme.spacing
            Text {
                width: 140
                anchors.verticalCenter: parent.verticalCenter
                text: "Mute groups"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            AssignButtons {
                driver: muteGroupDriver
                label: "MG"
            }
        }
    }
}
