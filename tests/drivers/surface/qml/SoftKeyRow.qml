// A row of soft key buttons bound to keys 0-7, for the screenshot.
import QtQuick
import controls

Rectangle {
    width: row.width + 2 * Theme.spacing * 2
    height: row.height + 2 * Theme.spacing * 2
    color: Theme.background

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacing
        Repeater {
            model: softKeys
            SoftKeyButton {
                driver: modelData
                text: ["Mute 1", "Tap Tempo", "Scene 12", "Talk", "Next", "PAFL Clear", "", "DCA 3 Mute"][index]
            }
        }
    }
}
