// The strips of the bench side by side: a mono input, a stereo pair, an aux
// mix, a group, Main LR, a DCA and a MIDI strip, with aux 3 selected for
// sends on faders on the audio strips.
import QtQuick
import controls
import channels

Rectangle {
    width: 7 * 168 + 8 * 8
    height: 780
    color: Theme.background

    Component.onCompleted: {
        hub.deliver("07 07 0E 05 20 00 70")
        hub.deliver("07 07 10 06 20 2E 00")
        bench.selectMix(stereoAux)
    }

    Row {
        anchors { fill: parent; margins: 8 }
        spacing: 8
        Strip { channel: input; height: parent.height }
        Strip { channel: pair; height: parent.height }
        Strip { channel: aux; height: parent.height }
        Strip { channel: group; height: parent.height }
        Strip { channel: mainLR; height: parent.height }
        Strip { channel: dca; height: parent.height }
        Strip { channel: midi; height: parent.height }
    }
}
