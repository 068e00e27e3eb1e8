import QtQuick
import TDQml 1.0
import "../../../../../qml/processing"
import "../../../../../qml/controls"

// The four-band compressor of FX return 2: crossovers 100 Hz, 1 kHz and
// 5 kHz at 24 dB per octave, every band in; thresholds -30 dB, ratios
// 2 : 1 to 8 : 1, band 2 with +3 dB make-up.
Rectangle {
    width: 1100
    height: 600
    color: Theme.background
    FxMbcView {
        anchors { fill: parent; margins: Theme.spacing }
        holder: mbc
        chosenBand: 1
    }
    Component.onCompleted: {
        const words = [["14", "96 53"], ["15", "62 8F"], ["16", "2D B9"], ["17", "20 80"],
                       ["00", "40 7F"], ["01", "40 7F"], ["02", "40 7F"], ["03", "40 7F"],
                       ["04", "10 80"], ["05", "10 80"], ["06", "10 80"], ["07", "10 80"],
                       ["08", "00 80"], ["09", "60 80"], ["0A", "00 80"], ["0B", "00 80"],
                       ["0C", "60 81"], ["0D", "30 82"], ["0E", "30 82"], ["0F", "F0 82"]]
        for (const w of words)
            hub.deliver("17 17 0C 01 " + w[0] + " " + w[1])
    }
}
