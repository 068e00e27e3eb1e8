// The library pop-up on input 3's PEQ: the user list with a library picked,
// the HPF recall option, and the name field of a store.
import QtQuick
import TDQml 1.0
import controls
import "../../../../qml/pages"

Rectangle {
    width: 1280
    height: 800
    color: Theme.background

    LibraryPopup {
        id: popup
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        manager: libraries
        Component.onCompleted: {
            bench.userLibrary(3, 5, "Lead Vox 2")
            bench.userLibrary(9, 5, "Lead Vox 10")
            bench.userLibrary(12, 5, "Kick Tight")
            open(MenuManager.Processing, ProcessingType.PEQ, input3, false)
            showUser(true)
            listModel.currentIndex = 1
            askName("store")
            nameText = "Snare Top"
        }
    }
}
