// For the screenshot: the copy/paste/reset menu opened on group 1's GEQ
// (no paste: a PEQ was copied),
// another answered after a copy, a tap button on FX unit 2's tap delay, and
// the diagnostics panel filled with a block from the console.
import QtQuick
import controls
import TDQml 1.0
import "Diagnostics.js" as Diagnostics

Rectangle {
    width: 1280
    height: 860
    color: Theme.background

    Column {
        x: Theme.spacing * 2
        y: Theme.spacing * 2
        spacing: Theme.spacing * 2

        CopyPasteResetMenu {
            id: menu
            width: 340
            driver: copyPasteResetDriver
            kind: CopyPasteResetDriver.CPR_TYPE_GEQ
            index: 72
            title: "Group 1 GEQ"
        }
        CopyPasteResetMenu {
            id: copied
            width: 340
            height: Theme.touch
            driver: copyPasteResetDriver
            kind: CopyPasteResetDriver.CPR_TYPE_PEQ
            index: 0
            title: "In 1 PEQ"
        }
        Row {
            spacing: Theme.spacing * 2
            TapButton {
                timer: tapTimer
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "FX 3 Delay\nleft tap"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }
    }

    DiagnosticsPanel {
        x: 420
        y: Theme.spacing
        width: 840
        diagnostics: diagnosticsDriver
    }

    Component.onCompleted: {
        copied.pick("copy");
        hub.tickA();
        menu.open();
        hub.deliver(Diagnostics.sampleBlock());
    }
}
