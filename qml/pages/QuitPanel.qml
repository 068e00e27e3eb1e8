// Over the whole window when the show could not be saved as the window
// closes: why, then "Try again" (the save again, and the window closes once it
// worked) or "Quit without saving" (the working copy on disk stays the last
// one saved).  The focus is on Try again, the safe choice.
import QtQuick
import controls

Rectangle {
    id: panel

    // Why the save failed.
    property string reason: ""

    // The user's answers.
    signal retry()
    signal quitWithoutSaving()

    function show(text) {
        reason = text
        visible = true
        retryButton.forceActiveFocus()
    }

    visible: false
    color: "#b0000000"
    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 640)
        height: column.implicitHeight + 2 * Theme.spacing
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.warning
        border.width: 2
        Column {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.spacing
            spacing: Theme.spacing
            Text {
                objectName: "quitReason"
                width: parent.width
                wrapMode: Text.Wrap
                text: panel.reason
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Row {
                anchors.right: parent.right
                spacing: Theme.spacing
                TextButton {
                    id: retryButton
                    objectName: "quitRetry"
                    text: "Try again"
                    highlighted: true
                    KeyNavigation.tab: quitButton
                    onClicked: panel.retry()
                }
                TextButton {
                    id: quitButton
                    objectName: "quitWithoutSaving"
                    text: "Quit without saving"
                    KeyNavigation.tab: retryButton
                    onClicked: panel.quitWithoutSaving()
                }
            }
        }
    }
}
