// Broken on purpose: a panel's column holds a row of buttons and a state
// light wider than the panel, so the light is drawn past its edge; the row
// beneath fits.
import QtQuick

Rectangle {
    width: 600
    height: 300
    color: "black"
    Rectangle {
        x: 20; y: 20; width: 300; height: 200
        color: "grey"
        Column {
            objectName: "panelColumn"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            Row {
                objectName: "transport"
                Repeater {
                    model: 3
                    MouseArea { width: 80; height: 56 }
                }
                Rectangle { width: 80; height: 30; color: "orange" }
            }
            Row {
                objectName: "fits"
                Repeater {
                    model: 3
                    MouseArea { width: 80; height: 56 }
                }
            }
        }
    }
}
