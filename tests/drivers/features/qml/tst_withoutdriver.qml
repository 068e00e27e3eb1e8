import QtQuick
import QtTest
import controls

// Without their driver the controls show an empty face, take no input and
// warn about nothing (any QML warning fails the run).
Item {
    width: 1200
    height: 900

    CopyPasteResetMenu {
        id: menu
        title: "In 1 PEQ"
    }
    TapButton {
        id: tap
        x: 400
    }
    DiagnosticsPanel {
        id: panel
        y: 400
    }

    TestCase {
        name: "WithoutDriver"
        when: windowShown

        function test_restQuietly() {
            hub.tickA();
            hub.clearFrames();
            menu.open();
            verify(!menu.opened);
            menu.pick("copy");
            verify(!menu.noticeShown);
            compare(tap.valueText, "");
            mouseClick(tap);
            compare(findChild(panel, "mac10"), null);
            hub.tickA();
            compare(hub.frameCount(), 0);
        }
    }
}
