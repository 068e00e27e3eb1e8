// The utility diagnostics page: the console's core temperature and voltage
// (current, lowest, highest), FX temperature, fans and display drive, its
// two MAC addresses, IP address and device DNA with its validity.  A reading
// the console has not sent shows "—" offline and "Waiting…" while connected
// and its first report has not come, never a made-up 0 °C or 0 V; until then
// the IP address is the one connected to.  The console's report carries no
// FX temperature and no display drive, so those never show a number.
import QtQuick
import TDQml 1.0

Rectangle {
    id: root

    property QtDiagnosticsDriver diagnostics: null
    // The connection (hostIPAddress, isOffline); null: offline.
    property QtObject connection: null
    readonly property var d: diagnostics
    readonly property bool online: connection !== null && !connection.isOffline
    // The console has reported at least once.
    readonly property bool measured: d !== null && d.measured
    // What a reading not reported shows: nothing ever comes offline.
    readonly property string none: online && !measured ? "Waiting…" : "—"
    // Never in the console's report: nothing to wait for.
    readonly property string never: "—"
    readonly property string address: measured ? shown(d.hostIPAddress)
                                               : online && connection.hostIPAddress.length > 0
                                                 ? connection.hostIPAddress : none

    function temperature(v) { return measured ? v.toFixed(1) + " °C" : none }
    function volts(v) { return measured ? v.toFixed(2) + " V" : none }
    function percent(v) { return measured ? v.toFixed(0) + " %" : none }
    function rpm(v) { return measured ? v + " rpm" : none }
    function shown(s) { return measured && s.length > 0 ? s : none }

    implicitWidth: 760
    implicitHeight: content.implicitHeight + 2 * Theme.spacing
    color: Theme.background

    component Heading: Text {
        // A section's title: it stays on the page of the first control under it.
        readonly property bool heading: true
        width: parent.width
        height: Theme.touch * 0.8
        verticalAlignment: Text.AlignBottom
        color: Theme.accent
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }

    // A label and up to three values in fixed columns.
    component Reading: Row {
        id: reading
        property string label: ""
        property var values: []
        property string name: ""  // objectName stem of the value cells
        height: Theme.touch * 0.75
        width: parent.width

        Text {
            width: 220
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: reading.label
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Repeater {
            model: reading.values
            Text {
                required property int index
                required property string modelData
                objectName: reading.name + index
                width: reading.values.length === 1 ? reading.width - 220 : 170
                height: reading.height
                verticalAlignment: Text.AlignVCenter
                text: modelData
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }
    }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }

        Text {
            text: "Diagnostics"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
        }

        Heading { text: "Temperatures and voltage" }
        Reading {
            label: ""
            values: ["Current", "Lowest", "Highest"]
        }
        Reading {
            name: "cpuTemp"
            label: "Core temperature"
            values: root.d ? [root.temperature(root.d.currentCPUTemp), root.temperature(root.d.minCPUTemp),
                              root.temperature(root.d.maxCPUTemp)] : []
        }
        Reading {
            name: "cpuVolts"
            label: "Core voltage"
            values: root.d ? [root.volts(root.d.currentCPUVolts), root.volts(root.d.minCPUVolts),
                              root.volts(root.d.maxCPUVolts)] : []
        }
        Reading {
            name: "fxTemp"
            label: "FX temperature"
            values: root.d ? [root.never, root.never, root.never] : []
        }

        Heading { text: "Fans" }
        Reading {
            name: "fan1"
            label: "Fan 1"
            values: root.d ? [root.rpm(root.d.fanRPM1), root.percent(root.d.fanPWM1)] : []
        }
        Reading {
            name: "fan2"
            label: "Fan 2"
            values: root.d ? [root.rpm(root.d.fanRPM2), root.percent(root.d.fanPWM2)] : []
        }
        Reading {
            name: "tft"
            label: "Display drive"
            values: root.d ? [root.never] : []
        }

        Heading { text: "Network and device" }
        Reading {
            name: "mac1"
            label: "MAC address 1"
            values: root.d ? [root.shown(root.d.macAddress1)] : []
        }
        Reading {
            name: "mac2"
            label: "MAC address 2"
            values: root.d ? [root.shown(root.d.macAddress2)] : []
        }
        Reading {
            name: "ip"
            label: "IP address"
            values: root.d ? [root.address] : []
        }
        Reading {
            name: "dna"
            label: "DNA"
            values: root.d ? [root.shown(root.d.dna)] : []
        }
        Reading {
            name: "dnaValid"
            label: "DNA valid"
            values: root.d ? [root.measured ? (root.d.dnaValid ? "Yes" : "No") : root.none] : []
        }
    }
}
