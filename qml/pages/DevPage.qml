// Developer tools: a screenshot of the window (the page says the file it was
// saved as), and an 800 x 480 image of it sent to the console.
import QtQuick
import controls

Item {
    id: page
    property var root: null
    // The item whose image is taken (the window's content).
    property Item target: null


    Row {
        id: buttons
        anchors.centerIn: parent
        spacing: 2 * Theme.spacing
        TextButton {
            objectName: "screenshotButton"
            text: "Screenshot"
            onClicked: page.target.grabToImage(function (result) {
                var path = page.root.devDriver.screenShot(result.image)
                savedText.text = path !== "" ? "Saved as " + path : "The screenshot could not be saved"
            })
        }
        TextButton {
            objectName: "sendImageButton"
            text: "Send to console"
            onClicked: page.target.grabToImage(function (result) { page.root.devDriver.sendImageData(result.image) },
                                               Qt.size(800, 480))
        }
    }
    Text {
        id: savedText
        objectName: "screenshotSaved"
        anchors { top: buttons.bottom; topMargin: 2 * Theme.spacing; horizontalCenter: parent.horizontalCenter }
        width: parent.width - 4 * Theme.spacing
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
}
