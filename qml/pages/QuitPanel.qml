// Over the whole window when the show could not be saved as the offline
// work is left (the window closes, the user logs out, another console model
// is applied): why, then "Try again" (the save again, and the step goes on
// once it worked), the step without saving (the working copy on disk stays
// the last one saved) and, where the step can be called off, "Cancel" (the
// work stays live, nothing changes).  The focus is on Try again, the safe
// choice.  The buttons' names start with `namePrefix` ("quitRetry",
// "quitWithoutSaving", "quitCancel"; "quitReason" for the text).
import QtQuick
import controls

Rectangle {
    id: panel

    // Why the save failed.
    property string reason: ""
    // The text of the step without saving.
    property string withoutSavingText: "Quit without saving"
    // "Cancel" is offered.
    property bool cancelable: false
    property string namePrefix: "quit"

    // The user's answers.
    signal retry()
    signal quitWithoutSaving()
    signal cancel()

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
                objectName: panel.namePrefix + "Reason"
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
                    objectName: panel.namePrefix + "Retry"
                    text: "Try again"
                    highlighted: true
                    KeyNavigation.tab: quitButton
                    onClicked: panel.retry()
                }
                TextButton {
                    id: quitButton
                    objectName: panel.namePrefix + "WithoutSaving"
                    text: panel.withoutSavingText
                    KeyNavigation.tab: panel.cancelable ? cancelButton : retryButton
                    onClicked: panel.quitWithoutSaving()
                }
                TextButton {
                    id: cancelButton
                    objectName: panel.namePrefix + "Cancel"
                    visible: panel.cancelable
                    text: "Cancel"
                    KeyNavigation.tab: retryButton
                    onClicked: panel.cancel()
                }
            }
        }
    }
}
