import QtQuick
import "../../../../../qml/channels"

// A row of input strips, inputs 2 and 4 listened to (steady lamps).
Rectangle {
    width: 1024
    height: 780
    color: "#14161a"
    Row {
        spacing: 4
        Repeater {
            model: 6
            Strip {
                required property int index
                width: 168
                height: 760
                channel: manager.inputChannels.get(index)
                ledDriver: leds
            }
        }
    }
    // Indicator state (type 9): first-array byte 0 (message byte 4) = 0x0A.
    Component.onCompleted: {
        const bytes = []
        for (let i = 0; i < 100; ++i)
            bytes.push(i === 4 ? "0A" : "00")
        hub.deliver(bytes.join(" "), 9)
    }
}
