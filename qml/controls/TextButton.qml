// A plain touch button with a text: large target, lit while pressed.  It
// takes the keyboard focus when asked (a dialog's safe choice): Return, Enter
// or Space then press it, and its outline shows the focus.  `highlighted`
// marks the chosen one of a set (a tab, a page, the safe answer); a button
// that switches something on and off sets `lit` while it is on and then
// looks as every In and On does (a ValueButton's lit face): filled in the
// "on" colour with dark bold text.
import QtQuick

Rectangle {
    id: button

    property alias text: label.text
    property bool highlighted: false
    // A tab of a page's own views ("Program" and "Back Panel"): a tap shows
    // that view in the page and changes nothing else.  The layout walks find
    // these in the tree and look at the page in each of its views.
    property bool showsView: false
    property bool lit: false
    // A stepper's button ("-", "+"): held, it clicks again and again,
    // faster the longer it is held, as a held spin box or a turned encoder
    // steps; a tap is one click.
    property bool autoRepeat: false
    // The time in ms the repeats are timed by (null: the wall clock); a
    // test gives its own.
    property var clock: null
    signal clicked()

    implicitWidth: Math.max(3 * Theme.touch, label.implicitWidth + 2 * Theme.spacing)
    implicitHeight: Theme.touch
    radius: Theme.radius
    antialiasing: false
    opacity: enabled ? 1.0 : 0.4
    color: area.pressed ? Theme.accent : lit ? Theme.active : (highlighted ? Theme.panelRaised : Theme.panel)
    border.color: activeFocus ? Theme.text : lit ? Theme.outline : highlighted ? Theme.accent : Theme.outline
    border.width: highlighted || lit || activeFocus ? 2 : 1

    Keys.onReturnPressed: if (enabled) button.clicked()
    Keys.onEnterPressed: if (enabled) button.clicked()
    Keys.onSpacePressed: if (enabled) button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        color: button.lit && !area.pressed ? Theme.background : Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: button.lit
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: if (button.autoRepeat) held.start()
        // A hold that has repeated ends with its last repeat.
        onClicked: if (held.clicks === 0) button.clicked()
    }
    // The repeats of a held stepper: the first 400 ms after the press, then
    // 150 ms apart, each gap 15 % shorter than the last down to 60 ms.  A
    // step a value sends leaves at the next 40 ms send tick, and only the
    // newest value of a tick goes: so no two steps come closer than the
    // floor, in the button's time or the wall clock's, and each look takes
    // one step at most.  The console hears every code of the run.  A look
    // that comes late (a loaded machine) catches up, one step a look.
    Timer {
        id: held
        readonly property int floor: 60
        property int clicks: 0
        property real due: 0
        property real gap: 0
        property real last: 0
        function now() { return button.clock ? button.clock() : Date.now() }
        function start() {
            clicks = 0
            due = now() + 400
            gap = 150
            last = Date.now()
        }
        interval: 20
        repeat: true
        running: button.autoRepeat && area.pressed
        onTriggered: {
            const at = now()
            if (at < due || !button.enabled || !area.pressed || Math.abs(Date.now() - last) < floor)
                return
            clicks += 1
            due += gap
            gap = Math.max(floor, gap * 0.85)
            last = Date.now()
            button.clicked()
        }
    }
}
