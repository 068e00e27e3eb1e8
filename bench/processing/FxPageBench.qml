// The FX unit page of bench_processingpage: FX return 2's dynamic EQ
// (fxView "dyneq") or four-band compressor ("mbc4") in the window.
import QtQuick
import "../../qml/controls"
import "../../qml/processing"

// On the window's background, as in the Processing page.
Item {
    width: 1280
    height: 800
    Loader {
        anchors { fill: parent; margins: Theme.spacing }
        sourceComponent: fxView === "dyneq" ? dynEqView : mbcView
    }
    Component {
        id: dynEqView
        FxDynEqView { holder: dynEq }
    }
    Component {
        id: mbcView
        FxMbcView { holder: mbc }
    }
}
