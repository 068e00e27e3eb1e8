import QtQuick
import TDQml 1.0
import "../../../../../qml/processing"
import "../../../../../qml/controls"

// The dynamic EQ of FX return 2: band 1 a low shelf at 60 Hz, bands 2 and 3
// bells at 400 Hz and 2.5 kHz, band 4 a high shelf at 8 kHz; thresholds
// -30 dB; bands 1 and 2 below at 2 : 1, band 3 above at 1 : 2.
Rectangle {
    width: 1100
    height: 560
    color: Theme.background
    FxDynEqView {
        anchors { fill: parent; margins: Theme.spacing }
        holder: dynEq
        chosenBand: 1
    }
    Component.onCompleted: {
        const words = [["00", "00 80"], ["01", "80 80"], ["02", "80 80"], ["03", "00 80"],
                       ["04", "52 46"], ["05", "96 77"], ["06", "2D A7"], ["07", "62 C5"],
                       ["08", "50 82"], ["09", "50 82"], ["0A", "B0 80"], ["0B", "80 81"],
                       ["0C", "40 7F"], ["0D", "40 7F"], ["0E", "40 7F"], ["0F", "40 7F"],
                       ["10", "00 80"], ["11", "00 80"], ["12", "10 80"], ["13", "00 80"], ["20", "00 80"],
                       ["18", "10 80"], ["19", "10 80"], ["1A", "10 80"], ["1B", "10 80"]]
        for (const w of words)
            hub.deliver("17 17 0C 01 " + w[0] + " " + w[1])
    }
}
