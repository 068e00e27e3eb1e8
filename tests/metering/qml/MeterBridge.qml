// The input meter bridge as the meter window test shows it: 48 strip meters
// moved by the synthetic meter source, a fader meter with its knob, and two
// probes the test reads back (a mask at half height, and the colour-texture
// material's arithmetic).
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: page
    width: 1340
    height: 560
    color: Theme.background

    Text {
        id: title
        x: Theme.spacing
        y: Theme.spacing
        text: "Input meters (synthetic source, offline)"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }

    Rectangle {
        id: bridge
        x: Theme.spacing
        anchors.top: title.bottom
        anchors.topMargin: Theme.spacing
        width: inputs.width + 2 * Theme.spacing
        height: page.height - y - Theme.spacing
        radius: Theme.radius
        color: Theme.panel

        Row {
            id: inputs
            x: Theme.spacing
            y: Theme.spacing
            spacing: 6

            Repeater {
                model: meters.inputs.length
                Column {
                    spacing: 6
                    Meter {
                        objectName: "input" + index
                        width: 16
                        height: bridge.height - 3 * Theme.spacing - 20
                        driver: meters.inputs[index]
                    }
                    Text {
                        width: 16
                        horizontalAlignment: Text.AlignHCenter
                        text: index + 1
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    Rectangle {
        id: side
        anchors.left: bridge.right
        anchors.leftMargin: Theme.spacing
        anchors.top: bridge.top
        anchors.bottom: bridge.bottom
        anchors.right: page.right
        anchors.rightMargin: Theme.spacing
        radius: Theme.radius
        color: Theme.panel

        Row {
            x: Theme.spacing
            y: Theme.spacing
            spacing: 2 * Theme.spacing

            Column {
                spacing: 8
                Text {
                    text: "Fader 1"
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                FaderMeter {
                    width: 28
                    height: 300
                    driver: meters.inputs[0]
                    knobY: 110
                    knobHeight: 44
                    knobStripeY: 21
                    knobStripeHeight: 2
                    knobColor: Theme.text
                }
            }

            Column {
                spacing: 8
                Text {
                    text: "Probes"
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                Row {
                    spacing: Theme.spacing
                    // Half height: -6 dB on -30..+18 dB, an opaque black mask
                    // over white.
                    Rectangle {
                        width: 40
                        height: 100
                        color: "white"
                        MeterClipItem {
                            objectName: "halfProbe"
                            anchors.fill: parent
                            currentDb: -1536
                            color: "black"
                        }
                    }
                    // The colour-texture material: white texture, vertex
                    // colour red at alpha 128, drawn as red at 0.7.
                    TexturedProbe {
                        objectName: "textureProbe"
                        width: 40
                        height: 100
                    }
                }
            }
        }
    }
}
