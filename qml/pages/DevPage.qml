// Developer tools: a screenshot of the window, and an 800 x 480 image of it
// sent to the console.
import QtQuick
import controls

Item {
    id: page
    property var root: null
    // The item whose image is taken (the window's content).
    property Item target: null


    Row {
        anchors.centerIn: parent
        spacing: 2 * Theme.spacing
        TextButton {
            objectName: "screenshotButton"
            text: "Screenshot"
            onClicked: page.target.grabToImage(function (result) { page.root.devDriver.screenShot(result.image) })
        }
        TextButton {
            objectName: "sendImageButton"
            text: "Send to console"
            onClicked: page.target.grabToImage(function (result) { page.root.devDriver.sendImageData(result.image) },
                                               Qt.size(800, 480))
        }
    }
}
