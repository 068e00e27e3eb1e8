import QtQuick
import QtTest
import controls

// Taps on the button write the interval into FX unit 2's tap delay, which
// goes to the console at tick A; the console's value shows on the button.
Item {
    width: 300
    height: 300

    TapButton {
        id: tap
        timer: tapTimer
    }

    TestCase {
        name: "TapButton"
        when: windowShown

        function test_a_twoTapsWriteTheInterval() {
            hub.tickA();
            hub.clearFrames();
            compare(tap.valueText, "300 ms");
            tapClock.now = 10000;
            mouseClick(tap);
            tapClock.now = 10480;
            mouseClick(tap);
            compare(fxDelay.value, 480);
            compare(tap.valueText, "480 ms");
            hub.tickA();
            compare(hub.frames(), ["F7 17 17 0C 02 00 E0 01"]);
            // Long after: a new measurement, nothing written.
            tapClock.now = 20000;
            mouseClick(tap);
            hub.tickA();
            compare(hub.frameCount(), 1);
            compare(tapTimer.value, 0);
        }

        function test_b_consoleValueShows() {
            hub.startDispatch();
            verify(hub.post("17 17 0C 02 00 F4 01"));
            tryCompare(tap, "valueText", "500 ms", 2000);
            compare(findChild(tap, "tapValue").text, "500 ms");
        }
    }
}
