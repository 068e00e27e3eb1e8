// Clean once built: a row of a patch grid, its header and then its cells,
// made asynchronously.  Until the last cell is made the row is not complete
// and places none of them: each sits at the header's x, over it.  (Sizes
// stand alone: anchors too wait for the row.)
import QtQuick

Rectangle {
    width: 1000
    height: 300
    color: "black"
    Loader {
        objectName: "gridLoader"
        asynchronous: true
        sourceComponent: Row {
            objectName: "gridRow"
            y: 20
            Rectangle {
                objectName: "rowHeader"
                width: 180; height: 56
                MouseArea { width: 180; height: 56 }
            }
            Repeater {
                model: 12
                Rectangle {
                    required property int index
                    objectName: "cell" + index
                    width: 56; height: 56
                    MouseArea { width: 56; height: 56 }
                }
            }
        }
    }
}
