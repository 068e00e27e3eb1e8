// The placeholder face of the application until the composition root brings
// the real shell: the product name and version, and the error alert.  Every
// error the application object reports (errorMessage) is shown, in order,
// as an alert with the title on the first line and the text on the second.
import QtQuick
import controls

Rectangle {
    id: page

    // The object whose errorMessage(titleText, messageText) is shown.
    property QtObject errorSource: null
    // The versioned application name: the product, a blank, the version.
    property string applicationName: Qt.application.name

    readonly property string productName: applicationName.split(" ")[0]
    readonly property string versionText: applicationName.substring(productName.length + 1)
    // Errors waiting to be read, oldest first; the first is shown.
    readonly property alias pendingErrors: errors.count
    readonly property bool alertShown: errors.count > 0
    // Read again whenever the count changes (get() itself notifies nothing).
    readonly property string alertTitle: errors.count > 0 ? errors.get(0).title : ""
    readonly property string alertText: errors.count > 0 ? errors.get(0).text : ""

    // Closes the alert shown; the next error waiting takes its place.
    function acknowledge() {
        if (errors.count > 0)
            errors.remove(0)
    }

    color: Theme.background

    ListModel { id: errors }

    Connections {
        target: page.errorSource
        function onErrorMessage(titleText, messageText) {
            errors.append({ "title": titleText, "text": messageText })
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.productName
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 2 * Theme.fontLarge
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.versionText
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    // The alert: a modal panel over a dimmed page.
    Rectangle {
        id: shade
        anchors.fill: parent
        visible: page.alertShown
        color: "#b0000000"

        // Swallows every touch outside the panel while the alert is up.
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: panel
            objectName: "alertPanel"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 640)
            height: content.implicitHeight + 2 * Theme.spacing
            color: Theme.panel
            radius: Theme.radius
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
                    text: page.alertTitle
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "alertText"
                    width: parent.width
                    text: page.alertText
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "alertOk"
                    anchors.right: parent.right
                    width: 3 * Theme.touch
                    height: Theme.touch
                    radius: Theme.radius
                    color: okArea.pressed ? Theme.accent : Theme.panelRaised
                    border.color: Theme.outline
                    Text {
                        anchors.centerIn: parent
                        text: "OK"
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    MouseArea {
                        id: okArea
                        anchors.fill: parent
                        onClicked: page.acknowledge()
                    }
                }
            }
        }
    }
}
