// A pan control on a linear face (CCDriver, 0 = hard left, 1 = hard right):
// a wide bar with the centre marked and the position drawn from the centre
// out; dragging sideways moves it relative to where the finger went down.
// `valueText` is the text under it ("L 12", "0", "R 5").
import QtQuick
import TDQml 1.0

Item {
    id: root

    property CCDriver driver: null
    property string valueText: ""
    // Pixels of sideways drag for the whole travel.
    property real dragTravel: 240
    // Room above the bar (for a scale drawn there); the whole height takes
    // the touch.
    property real barTop: 0

    readonly property real position: driver ? Math.max(0, Math.min(1, driver.floatValue)) : 0.5
    readonly property bool dragging: area.pressed

    function moveTo(p) {
        if (driver)
            driver.floatValue = Math.max(0, Math.min(1, p));
    }

    implicitWidth: 140
    implicitHeight: Theme.touch + 4

    Rectangle {
        id: bar
        anchors { top: parent.top; topMargin: root.barTop; left: parent.left; right: parent.right }
        height: Math.max(8, Math.min(Theme.touch / 2, root.height - root.barTop - valueLabel.height - 2))
        radius: Theme.radius / 2
        antialiasing: false
        color: Theme.track
        border.color: root.dragging ? Theme.accent : Theme.outline
        opacity: root.driver ? 1 : 0.5

        Rectangle {
            // From the centre to the position.
            readonly property real centre: bar.width / 2
            readonly property real at: root.position * bar.width
            x: Math.min(centre, at)
            width: Math.max(2, Math.abs(at - centre))
            anchors { top: parent.top; bottom: parent.bottom; margins: 3 }
            radius: 2
            antialiasing: false
            color: Theme.accent
        }
        Rectangle {
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; bottom: parent.bottom }
            width: 2
            color: Theme.textDim
        }
    }

    Text {
        id: valueLabel
        anchors { top: bar.bottom; topMargin: 2; horizontalCenter: parent.horizontalCenter }
        text: root.valueText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    MouseArea {
        id: area
        anchors.fill: parent
        preventStealing: true
        enabled: root.driver !== null
        property real startX: 0
        property real startPosition: 0
        onPressed: mouse => {
            startX = mouse.x;
            startPosition = root.position;
        }
        onPositionChanged: mouse => root.moveTo(startPosition + (mouse.x - startX) / root.dragTravel)
    }
}
