// A tap-tempo button: every press is a tap on its QtTapTempoTimer, which
// writes the time between two taps into its driver (a delay in ms).  The
// button shows that driver's value.
import QtQuick
import TDQml 1.0

Item {
    id: root

    property QtTapTempoTimer timer: null
    property string text: "TAP"
    readonly property bool pressed: area.pressed
    // The driver's value as shown ("480 ms"), empty without a driver.
    readonly property string valueText: timer && timer.driver ? timer.driver.value + " ms" : ""

    function tap() {
        if (timer)
            timer.value = 1;
        flash.restart();
    }

    implicitWidth: 136
    implicitHeight: 136

    Rectangle {
        id: face
        anchors.centerIn: parent
        width: Math.min(root.width, root.height)
        height: width
        radius: width / 2
        color: root.pressed || flash.running ? Theme.active : Theme.panelRaised
        border.color: root.pressed ? Theme.text : Theme.outline
        border.width: 3
        opacity: root.timer ? 1 : 0.5

        Column {
            anchors.centerIn: parent
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.text
                color: root.pressed || flash.running ? Theme.background : Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
            Text {
                objectName: "tapValue"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.valueText
                color: root.pressed || flash.running ? Theme.background : Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.timer !== null
        onPressed: root.tap()
    }

    Timer {
        id: flash
        interval: 120
    }
}
