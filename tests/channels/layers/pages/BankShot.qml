// The processing page showing Layer B through its bank selector.
import QtQuick
import "../../../../qml/pages"

ProcessingPage {
    width: 1280
    height: 800
    channelManager: manager
    layerManager: layers
    Component.onCompleted: shownBank = layers.layerStripTypeList.get(1)
}
