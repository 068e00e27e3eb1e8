// A plain touch button with a text: large target, lit while pressed.  It
// takes the keyboard focus when asked (a dialog's safe choice): Return, Enter
// or Space then press it, and its outline shows the focus.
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
    border.color: activeFocus ? Theme.text : highlighted ? Theme.accent : Theme.outline
    border.width: highlighted || activeFocus ? 2 : 1

    Keys.onReturnPressed: if (enabled) button.clicked()
    Keys.onEnterPressed: if (enabled) button.clicked()
    Keys.onSpacePressed: if (enabled) button.clicked()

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
