import QtQuick
import controls

Rectangle {
    width: 480
    height: 200
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing
        Text {
            text: "Norvik"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        Row {
            spacing: Theme.spacing
            Repeater {
                model: [Theme.accent, Theme.active, Theme.warning, Theme.panelRaised]
                Rectangle {
                    width: Theme.touch
                    height: Theme.touch
                    radius: Theme.radius
                    color: modelData
                    border.color: Theme.outline
                }
            }
        }
    }
}
