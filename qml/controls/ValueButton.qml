// A button on a value face (QtValueDriverInterface).  Latching, it switches
// the value between onValue and offValue and lights while the value is not
// offValue.  Momentary (a trigger such as PAFL), every press writes onValue
// and it lights while held; bind `lit` to an indicator to show the console's
// state instead.
import QtQuick
import TDQml 1.0

Item {
    id: root

    property QtValueDriverInterface driver: null
    property string text: ""
    property bool latching: true
    property int onValue: 1
    property int offValue: 0
    property color litColor: Theme.active
    property int fontSize: Theme.fontNormal
    // True: a text too long for one line wraps onto a second.
    property bool wrap: false

    readonly property bool pressed: area.pressed
    readonly property bool on: latching ? (driver !== null && driver.value !== offValue) : pressed
    property bool lit: on

    function press() {
        if (!driver)
            return;
        if (latching)
            driver.value = on ? offValue : onValue;
        else
            driver.value = onValue;
    }

    implicitWidth: 120
    implicitHeight: Theme.touch

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        antialiasing: false
        color: root.lit ? root.litColor : (root.pressed ? Theme.outline : Theme.panelRaised)
        border.color: root.pressed ? Theme.text : Theme.outline
        border.width: 2
        opacity: root.driver ? 1 : 0.5
        Text {
            anchors.centerIn: parent
            width: parent.width - Theme.spacing
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            wrapMode: root.wrap ? Text.WordWrap : Text.NoWrap
            maximumLineCount: 2
            text: root.text
            color: root.lit ? Theme.background : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: root.fontSize
            font.bold: true
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.driver !== null
        onPressed: root.press()
    }
}
