// Broken on purpose: the "Apply" button sticks out of its clipping panel,
// and its label is wider than the button.
import QtQuick

Rectangle {
    width: 400
    height: 300
    color: "black"
    Item {
        objectName: "panel"
        x: 20; y: 20; width: 200; height: 100
        clip: true
        Rectangle {
            objectName: "apply"
            x: 150; y: 20; width: 100; height: 56
            Text { objectName: "applyLabel"; anchors.centerIn: parent; text: "Apply every change now" }
            MouseArea { objectName: "applyArea"; anchors.fill: parent }
        }
    }
}
