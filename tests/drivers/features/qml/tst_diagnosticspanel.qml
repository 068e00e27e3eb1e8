import QtQuick
import QtTest
import controls
import "Diagnostics.js" as Diagnostics

// A diagnostics block from the console fills the panel.
Item {
    width: 800
    height: 800

    DiagnosticsPanel {
        id: panel
        diagnostics: diagnosticsDriver
    }

    TestCase {
        name: "DiagnosticsPanel"
        when: windowShown

        function cell(name) {
            return findChild(panel, name).text;
        }

        // Offline nothing was measured: a dash in every cell, no 0 °C or
        // 0 V.
        function test_a_offlineShowsNothingYet() {
            verify(!diagnosticsDriver.measured);
            for (const name of ["mac10", "mac20", "ip0", "dna0", "dnaValid0", "cpuTemp0", "cpuTemp1", "cpuTemp2",
                                "cpuVolts0", "cpuVolts1", "cpuVolts2", "fxTemp0", "fan10", "fan11", "fan20",
                                "fan21", "tft0"])
                compare(cell(name), "—", name);
        }

        function test_b_blockFromTheConsoleFillsThePanel() {
            hub.startDispatch();
            verify(hub.post(Diagnostics.sampleBlock()));
            // The cells are made anew with each change: look them up each time.
            tryVerify(() => cell("mac10") === "00:1a:2b:3c:4d:5e", 2000);
            compare(cell("mac20"), "01:02:03:04:05:06");
            compare(cell("ip0"), "10.0.0.7");
            compare(cell("dna0"), "1234-5678-9ABC-DE");
            compare(cell("dnaValid0"), "Yes");
            compare(cell("cpuTemp0"), "41.5 °C");
            compare(cell("cpuTemp1"), "30.0 °C");
            compare(cell("cpuTemp2"), "55.3 °C");
            compare(cell("cpuVolts0"), "1.20 V");
            compare(cell("cpuVolts2"), "1.30 V");
            compare(cell("fan10"), "2400 rpm");
            compare(cell("fan11"), "50 %");
            compare(cell("fan20"), "1800 rpm");
            compare(cell("fan21"), "25 %");
            verify(diagnosticsDriver.measured);
            // The console's report carries neither: still not measured.
            compare(cell("fxTemp0"), "—");
            compare(cell("tft0"), "—");
        }
    }
}
