// A plain touch button with a text: large target, lit while pressed.  It
// takes the keyboard focus when asked (a dialog's safe choice): Return, Enter
// or Space then press it, and its outline shows the focus.  `highlighted`
// marks the chosen one of a set (a tab, a page, the safe answer); a button
// that switches something on and off sets `lit` while it is on and then
// looks as every In and On does (a ValueButton's lit face): filled in the
// "on" colour with dark bold text.
import QtQuick

Rectangle {
    id: button

    property alias text: label.text
    property bool highlighted: false
    property bool lit: false
    signal clicked()

    implicitWidth: Math.max(3 * Theme.touch, label.implicitWidth + 2 * Theme.spacing)
    implicitHeight: Theme.touch
    radius: Theme.radius
    antialiasing: false
    opacity: enabled ? 1.0 : 0.4
    color: area.pressed ? Theme.accent : lit ? Theme.active : (highlighted ? Theme.panelRaised : Theme.panel)
    border.color: activeFocus ? Theme.text : lit ? Theme.outline : highlighted ? Theme.accent : Theme.outline
    border.width: highlighted || lit || activeFocus ? 2 : 1

    Keys.onReturnPressed: if (enabled) button.clicked()
    Keys.onEnterPressed: if (enabled) button.clicked()
    Keys.onSpacePressed: if (enabled) button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        color: button.lit && !area.pressed ? Theme.background : Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: button.lit
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
