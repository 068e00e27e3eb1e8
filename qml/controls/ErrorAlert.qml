// The error alert over the whole window: every errorMessage(titleText,
// messageText) of the source is shown, in order, one at a time, with the
// title on the first line and the text on the second, until OK.
import QtQuick

Rectangle {
    id: alert

    // The object whose errorMessage(titleText, messageText) is shown.
    property QtObject errorSource: null
    // Errors waiting to be read, oldest first; the first is shown.
    readonly property alias pendingErrors: errors.count
    readonly property bool alertShown: errors.count > 0
    readonly property string alertTitle: errors.count > 0 ? errors.get(0).title : ""
    readonly property string alertText: errors.count > 0 ? errors.get(0).text : ""

    // Shows an error as the source would.
    function show(titleText, messageText) { errors.append({ "title": titleText, "text": messageText }) }
    // Closes the alert shown; the next error waiting takes its place.
    function acknowledge() {
        if (errors.count > 0)
            errors.remove(0)
    }

    visible: alertShown
    color: "#b0000000"

    ListModel { id: errors }

    Connections {
        target: alert.errorSource
        function onErrorMessage(titleText, messageText) { alert.show(titleText, messageText) }
    }

    // Swallows every touch outside the panel while the alert is up.
    MouseArea { anchors.fill: parent }

    Rectangle {
        objectName: "alertPanel"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 640)
        height: content.implicitHeight + 2 * Theme.spacing
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.warning
        border.width: 2

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.spacing
            spacing: Theme.spacing

            Text {
                objectName: "alertTitle"
                width: parent.width
                text: alert.alertTitle
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "alertText"
                width: parent.width
                text: alert.alertText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                wrapMode: Text.Wrap
            }
            TextButton {
                objectName: "alertOk"
                anchors.right: parent.right
                text: "OK"
                onClicked: alert.acknowledge()
            }
        }
    }
}
