// A rotary control on a parameter face (ParamDriver), through a float
// translator over the face's range (or the range given), or on a face that
// keeps its own position (`positionDriver`).  Drag up to turn
// right; the arc shows the position, the top mark lights at the centre.
import QtQuick
import TDQml 1.0

Item {
    id: root

    property ParamDriver driver: null
    // Instead of a parameter face, a face that keeps its own position
    // (NonLinearCCDriver, CCDriver): the knob shows and writes its
    // `floatValue`.  Give the text in `valueText`.
    property QtObject positionDriver: null
    readonly property bool bound: driver !== null || positionDriver !== null
    property string label: ""
    property int min: driver ? driver.min() : 0
    property int max: driver ? driver.max() : 100
    // The amount the value moves by, from min (1: whole values, 16: the FX
    // steps from 0x8000); 0: any value.  The translator gets the number of
    // such steps over the range, its positions k / steps.
    property int step: 0
    readonly property int steps: step > 0 && max !== min ? Math.max(1, Math.round(Math.abs(max - min) / step)) : 0
    // The text under the knob; the raw console value unless given.
    property string valueText: driver ? String(driver.value) : ""
    // Pixels of vertical drag for the whole travel.
    property real dragTravel: 240
    // Steps finer than a drag lands on one by one (less than `stepPixels`
    // of the travel each: the delays' 1 ms over seconds): "-" and "+" under
    // the knob move the value one step a tap, held they repeat, and they stop
    // at the ends; a drag sets it roughly.
    readonly property real stepPixels: 4
    readonly property bool fine: steps > 0 && steps * stepPixels > dragTravel
    // The height the knob may take (the view it stands in).  Where "-" and
    // "+" under the knob would make it taller than that, they stand beside
    // the value instead, under a smaller knob, in a plain knob's height: the
    // value is read whole while they are tapped.
    property real room: Infinity
    readonly property bool compact: fine && 170 + Theme.touch + Theme.spacing / 2 > room + 0.5
    readonly property real fineRow: fine && !compact ? Theme.touch + Theme.spacing / 2 : 0
    // The value's room between the buttons of a compact knob.
    readonly property real valueRoom: 100
    // The step the position stands on (or nearest to).
    readonly property int stepIndex: steps > 0 ? Math.round(position * steps) : 0

    readonly property real position: Math.max(0, Math.min(1, positionDriver ? positionDriver.floatValue
                                                                            : translator.floatValue))
    readonly property bool centered: translator.isCentered
    readonly property bool dragging: dragArea.pressed

    // A stepped knob goes to the step nearest the position: a drag either
    // way moves it on once it passes half a step (a knob of four values, three
    // steps, moves one value for a quarter of the travel).
    function moveTo(p) {
        let v = Math.max(0, Math.min(1, p));
        if (steps > 0)
            v = Math.round(v * steps) / steps;
        if (positionDriver)
            positionDriver.floatValue = v;
        else
            translator.floatValue = v;
    }

    // By one step: the value of the step next to the one it stands on.
    function stepBy(n) {
        moveTo(Math.max(0, Math.min(steps, stepIndex + n)) / steps);
    }

    implicitWidth: compact ? 2 * Theme.touch + 4 * 4 + valueRoom : fine ? Math.max(120, 2 * Theme.touch + 3 * 4) : 120
    implicitHeight: 170 + fineRow

    QmlFloatTranslator {
        id: translator
        driver: root.driver
        min: root.min
        max: root.max
        step: root.steps
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.outline
    }

    Text {
        id: title
        anchors { top: parent.top; topMargin: Theme.spacing / 2; horizontalCenter: parent.horizontalCenter }
        width: parent.width - Theme.spacing
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.label
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    Item {
        id: knob
        readonly property real size: Math.min(root.width - Theme.spacing,
                                              root.compact ? root.height - title.height - Theme.spacing / 2
                                                             - Theme.touch - 3 * 4 - 6
                                                           : root.height - root.fineRow - 76)
        anchors { top: title.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
        width: size
        height: size

        KnobFace {
            anchors.fill: parent
            position: root.position
            trackColor: Theme.track
            valueColor: root.bound ? Theme.accent : Theme.outline
            discColor: root.dragging ? Theme.panelRaised : "#323741"
            rimColor: "#596170"
            pointerColor: Theme.text
        }

        // The centre mark.
        Rectangle {
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: -6 }
            width: 4
            height: 6
            radius: 1
            antialiasing: false
            color: root.centered ? Theme.active : Theme.outline
        }
    }

    Text {
        objectName: "value"
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter
                  bottomMargin: root.compact ? 4 + (Theme.touch - height) / 2 : Theme.spacing / 2 + root.fineRow }
        width: root.compact ? root.width - 2 * Theme.touch - 4 * 4 : root.width - 8
        horizontalAlignment: Text.AlignHCenter
        text: root.valueText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    MouseArea {
        id: dragArea
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom
                  bottomMargin: root.compact ? Theme.touch + 2 * 4 : root.fineRow }
        preventStealing: true
        enabled: root.bound
        property real startY: 0
        property real startPosition: 0
        onPressed: mouse => {
            startY = mouse.y;
            startPosition = root.position;
        }
        onPositionChanged: mouse => root.moveTo(startPosition + (startY - mouse.y) / root.dragTravel)
    }

    // Under the knob, or beside the value of a compact one.
    Item {
        visible: root.fine
        anchors { bottom: parent.bottom; bottomMargin: 4; left: parent.left; right: parent.right; margins: 4 }
        height: Theme.touch
        TextButton {
            objectName: "stepDown"
            anchors.left: parent.left
            width: root.compact ? Theme.touch : (root.width - 12) / 2
            autoRepeat: true
            text: "\u2212"
            enabled: root.bound && root.stepIndex > 0
            onClicked: root.stepBy(-1)
        }
        TextButton {
            objectName: "stepUp"
            anchors.right: parent.right
            width: root.compact ? Theme.touch : (root.width - 12) / 2
            autoRepeat: true
            text: "+"
            enabled: root.bound && root.stepIndex < root.steps
            onClicked: root.stepBy(1)
        }
    }
}
