// A channel fader on a fader face (NonLinearCCDriver): the cap follows the
// face's position along the fader law; dragging anywhere on the track moves
// it relative to where the finger went down, so a touch never makes it jump.
// On a linear face (CCDriver, a MIDI strip) it shows no gain scale; give it
// the text to show in `valueText`.  `capY`, `capHeight` and `travelTop` tell
// a meter beside it where the cap stands.
import QtQuick
import TDQml 1.0

Item {
    id: root

    property QtObject driver: null
    property string label: ""
    // The value on the cap instead of in a box above the track: the track
    // gets the box's height.
    property bool valueOnCap: false

    // Position 0..1 as the face holds it (QML may have written more).
    readonly property real position: driver ? Math.max(0, Math.min(1, driver.floatValue)) : 0
    // Whether the face follows the fader law (a gain scale).
    readonly property bool hasLaw: driver !== null && typeof driver.getUWORDValueForFloatValue === "function"
    // The gain code at the position; 0 is no signal.
    readonly property int gainCode: hasLaw ? driver.getUWORDValueForFloatValue(driver.floatValue) : 0
    property string valueText: {
        if (!hasLaw)
            return "";
        if (gainCode === 0)
            return "-Inf";
        const db = (gainCode - 32768) / 256;
        return (db > 0 ? "+" : "") + db.toFixed(1);
    }
    readonly property bool dragging: dragArea.pressed
    // The cap in this item's coordinates.
    readonly property real capY: track.y + cap.y
    readonly property real capHeight: cap.height
    readonly property real travelTop: track.y
    readonly property real travelHeight: track.height
    // Pixels of drag for the whole travel: the track less the cap.
    readonly property real dragTravel: Math.max(0, track.travel)

    // Moves the fader to a position (clamped to 0..1).
    function moveTo(p) {
        if (driver)
            driver.floatValue = Math.max(0, Math.min(1, p));
    }

    implicitWidth: 120
    implicitHeight: 520

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.outline
    }

    FontMetrics {
        id: titleMetrics
        font: title.font
    }
    // No label: no line for it, the travel gets the room.
    Text {
        id: title
        anchors { top: parent.top; topMargin: root.label.length > 0 ? Theme.spacing / 2 : 0
                  horizontalCenter: parent.horizontalCenter }
        width: parent.width - Theme.spacing
        // From the font, not the text's implicit height, which an elided
        // text works out from its own height.
        height: root.label.length > 0 ? Math.ceil(titleMetrics.height) : 0
        visible: root.label.length > 0
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.label
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }

    Rectangle {
        id: readout
        // Neither a label nor the box above the track: the track keeps
        // from the top what it keeps from the bottom.
        anchors { top: title.bottom; topMargin: root.valueOnCap && root.label.length === 0 ? 2 : 4
                  horizontalCenter: parent.horizontalCenter }
        width: parent.width - 8
        height: root.valueOnCap ? 0 : 32
        visible: !root.valueOnCap
        radius: Theme.radius / 2
        antialiasing: false
        color: Theme.track
        border.color: root.dragging ? Theme.accent : Theme.outline
        Text {
            anchors.centerIn: parent
            text: root.valueText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    Item {
        id: track
        anchors {
            top: readout.bottom; topMargin: root.valueOnCap ? 0 : 4
            bottom: parent.bottom; bottomMargin: root.valueOnCap ? 2 : 4
            left: parent.left; right: parent.right
        }
        readonly property real travel: height - cap.height
        readonly property real grooveX: width * 0.64

        // The scale: gain marks placed along the law.  On a short fader the
        // marks that would crowd one another are left out, the most useful
        // ones (0 dB, the ends, every 10 dB) kept first.
        readonly property var marks: {
            if (!root.hasLaw || travel <= 0)
                return [];
            const kept = [];
            for (const db of [0, 10, -60, -10, -30, -20, -40, 5, -5]) {
                const y = (1 - root.driver.getFloatValueForDBValue(db * 256)) * travel;
                if (kept.every(m => Math.abs(m.y - y) >= 15))
                    kept.push({ "db": db, "y": y });
            }
            return kept;
        }
        Repeater {
            model: track.marks
            Item {
                required property var modelData
                readonly property int db: modelData.db
                x: 0
                y: cap.height / 2 + modelData.y - height / 2
                width: track.grooveX - 14
                height: 18
                Text {
                    anchors { right: tick.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    text: parent.db > 0 ? "+" + parent.db : String(parent.db)
                    color: parent.db === 0 ? Theme.text : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall - 2
                    font.bold: parent.db === 0
                }
                Rectangle {
                    id: tick
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: parent.db === 0 ? 12 : 8
                    height: parent.db === 0 ? 2 : 1
                    color: Theme.textDim
                }
            }
        }

        Rectangle {
            id: groove
            x: track.grooveX - width / 2
            y: cap.height / 2
            width: 6
            height: track.travel
            radius: 3
            antialiasing: false
            color: Theme.track
            border.color: Theme.outline
        }

        Rectangle {
            id: cap
            x: track.grooveX - width / 2
            y: (1 - root.position) * track.travel
            // Narrow enough to pass beside the scale, tall enough for a finger.
            width: root.valueOnCap ? 52 : 46
            height: 44
            radius: 6
            antialiasing: false
            color: root.dragging ? Theme.panelRaised : "#3b414c"
            border.color: root.dragging ? Theme.accent : "#596170"
            border.width: 2
            Rectangle {
                anchors.centerIn: parent
                width: parent.width - 12
                height: 3
                color: Theme.text
            }
            Text {
                objectName: "capValue"
                visible: root.valueOnCap
                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 3 }
                text: root.valueText
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: true
            }
        }

        MouseArea {
            id: dragArea
            anchors.fill: parent
            preventStealing: true
            enabled: root.driver !== null
            property real startY: 0
            property real startPosition: 0
            onPressed: mouse => {
                startY = mouse.y;
                startPosition = root.position;
            }
            onPositionChanged: mouse => {
                if (track.travel > 0)
                    root.moveTo(startPosition - (mouse.y - startY) / track.travel);
            }
        }
    }
}
