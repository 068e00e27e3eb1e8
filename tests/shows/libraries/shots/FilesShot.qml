// The library files page: two show libraries beside the working folder's
// files, a damaged one dimmed, one file picked.
import QtQuick
import TDQml 1.0
import controls
import "../../../../qml/pages"

Rectangle {
    id: shot
    // The context's "workingFolder" (the page's own property would hide it).
    readonly property QtObject folder: workingFolder
    width: 1280
    height: 800
    color: Theme.background

    LibraryFilesPage {
        anchors.fill: parent
        manager: libraries
        workingFolder: shot.folder
        Component.onCompleted: {
            bench.userLibrary(0, 1, "Kick In")
            bench.userLibrary(5, 7, "Bus Comp")
            libraries.storageUserLibModel.currentIndex = 1
            status = "Copied to the working folder"
        }
    }
}
