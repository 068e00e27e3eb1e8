// The first shared controls on inputs 1 to 4 of the offline family hub, as
// a strip each: pan, mute, PAFL and fader.
import QtQuick
import controls

Rectangle {
    id: panel
    width: 4 * 136 + 5 * Theme.spacing
    height: 800
    color: Theme.background

    Row {
        anchors { fill: parent; margins: Theme.spacing }
        spacing: Theme.spacing

        Repeater {
            model: 4
            Column {
                id: strip
                required property int index
                spacing: Theme.spacing / 2
                width: 136

                Rotary {
                    width: strip.width
                    driver: pans[strip.index]
                    label: "Pan"
                }
                ValueButton {
                    width: strip.width
                    driver: mutes[strip.index]
                    text: "MUTE"
                    litColor: Theme.warning
                }
                ValueButton {
                    width: strip.width
                    driver: pafls[strip.index]
                    text: "PAFL"
                    latching: false
                }
                Fader {
                    width: strip.width
                    height: 800 - 2 * Theme.spacing - 170 - 2 * Theme.touch - 3 * Theme.spacing / 2
                    driver: faders[strip.index]
                    label: "In " + (strip.index + 1)
                }
            }
        }
    }

    // Some variety for the picture: gains, pans and one mute set offline.
    Component.onCompleted: {
        const gains = [0, -10 * 256, 5 * 256, -32768];
        const pansAt = [0.5, 0.2, 0.8, 0.5];
        for (let i = 0; i < 4; ++i) {
            faders[i].floatValue = faders[i].getFloatValueForDBValue(gains[i]);
            pans[i].value = Math.round(pansAt[i] * pans[i].max());
        }
        mutes[1].value = 1;
    }
}
