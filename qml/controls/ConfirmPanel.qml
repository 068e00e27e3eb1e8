// A question with Yes and No over the page; ask(text, onYes, onNo).  The
// focus is on No, the safe choice: Return answers No, Escape too; only a tap
// on Yes (or Tab to it) goes ahead.
import QtQuick

Rectangle {
    id: panel
    property string question: ""
    property var yes: null
    property var no: null

    function ask(text, onYes, onNo) {
        question = text
        yes = onYes
        no = onNo
        visible = true
        noButton.forceActiveFocus()
    }
    function answer(accepted) {
        visible = false
        noButton.focus = false
        var f = accepted ? yes : no
        yes = null
        no = null
        if (f)
            f()
    }

    visible: false
    color: "#b0000000"
    MouseArea { anchors.fill: parent }
    Keys.onEscapePressed: answer(false)

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 640)
        height: column.implicitHeight + 2 * Theme.spacing
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline
        Column {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.spacing
            spacing: Theme.spacing
            Text {
                objectName: "question"
                width: parent.width
                wrapMode: Text.Wrap
                text: panel.question
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Row {
                anchors.right: parent.right
                spacing: Theme.spacing
                TextButton {
                    id: noButton
                    objectName: "no"
                    text: "No"
                    highlighted: true
                    KeyNavigation.tab: yesButton
                    Keys.onEscapePressed: panel.answer(false)
                    onClicked: panel.answer(false)
                }
                TextButton {
                    id: yesButton
                    objectName: "yes"
                    text: "Yes"
                    KeyNavigation.tab: noButton
                    Keys.onEscapePressed: panel.answer(false)
                    onClicked: panel.answer(true)
                }
            }
        }
    }
}
