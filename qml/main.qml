// The main document.  A placeholder until the composition root brings the
// real shell: the product name, the version and the error alert.
import QtQuick
import QtQuick.Window

Window {
    width: 1280
    height: 800
    visible: true
    title: Qt.application.name
    color: "black"

    ShellPage {
        anchors.fill: parent
        // The application object, handed over by start-up.
        errorSource: application
    }
}
