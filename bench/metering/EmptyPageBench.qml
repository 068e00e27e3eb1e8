// The floor of bench_meterpage: a window of the same size with an opaque
// background and one small square moved on every 40 ms tick, so the window
// is rendered and presented 25 times a second with almost nothing in it.
import QtQuick

Rectangle {
    width: 1280
    height: 800
    color: "#14161a"
    Rectangle {
        id: dot
        width: 8
        height: 8
        color: "#30d158"
    }
    Timer {
        interval: 40
        repeat: true
        running: true
        onTriggered: dot.x = (dot.x + 1) % 100
    }
}
