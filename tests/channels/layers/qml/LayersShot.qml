// The layers page as the user sees it: Layer B of four inputs, the Inputs
// bank as its source, the second row marked for inserting.
import QtQuick
import "../../../../qml/pages"

LayersPage {
    width: 1280
    height: 800
    manager: layers
    Component.onCompleted: {
        select(false, 1)
        insertRow = 1
    }
}
