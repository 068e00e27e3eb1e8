import QtQuick
import controls

Rectangle {
    width: 760
    height: 620
    color: Theme.background

    Row {
        anchors.centerIn: parent
        spacing: 40
        // Bound to the drivers of input 41/42.
        PreampPanel {
            width: 340
            height: 580
            title: "Input 41/42"
            sourceText: "Local 3/4"
            gainDriver: owner.gainDriver
            padDriver: owner.padDriver
            phantomDriver: owner.phantomDriver
            // Phantom power on, as the window shows it.
            Component.onCompleted: owner.phantomDriver.value = 1
        }
        // Without drivers (a source with no preamp).
        PreampPanel {
            width: 340
            height: 580
            title: "Input 7"
            sourceText: "USB 7"
        }
    }
}
