// A plain touch button with a text: large target, lit while pressed.
import QtQuick

Rectangle {
    id: button

    property alias text: label.text
    property bool highlighted: false
    signal clicked()

    implicitWidth: Math.max(3 * Theme.touch, label.implicitWidth + 2 * Theme.spacing)
    implicitHeight: Theme.touch
    radius: Theme.radius
    antialiasing: false
    opacity: enabled ? 1.0 : 0.4
    color: area.pressed ? Theme.accent : (highlighted ? Theme.panelRaised : Theme.panel)
    border.color: highlighted ? Theme.accent : Theme.outline
    border.width: highlighted ? 2 : 1

    Text {
        id: label
        anchors.centerIn: parent
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
