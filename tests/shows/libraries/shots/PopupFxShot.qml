// The library pop-up on FX return 2: the Delays category of the factory FX
// libraries, one picked.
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
            open(MenuManager.Processing, ProcessingType.CHANNEL, fxReturn2, false)
            fxCategory = 1
            listModel.currentIndex = 3
        }
    }
}
