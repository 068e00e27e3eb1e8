// One soft key of the console's surface.  Pressing writes 1 to its driver (a
// QtSoftKeyRecallDriver) and releasing writes 0; both reach the console in
// order at the next tick, which acts on the press and on the release.
import QtQuick

Item {
    id: root

    property QtObject driver: null
    // The key's lamp colour from the console (a QtColorProxy); transparent
    // while the lamp is off.
    property QtObject colorProxy: null
    property string text: ""
    readonly property bool pressed: area.pressed

    implicitWidth: Theme.touch * 2
    implicitHeight: Theme.touch * 1.5
    opacity: enabled ? 1.0 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        antialiasing: false
        color: root.pressed ? Theme.active : Theme.panelRaised
        border.color: root.pressed ? Theme.active : Theme.outline
        border.width: 2

        Rectangle {
            objectName: "lamp"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 4 }
            height: 8
            radius: 4
            antialiasing: false
            visible: root.colorProxy !== null && root.colorProxy.color.a > 0
            color: root.colorProxy !== null ? root.colorProxy.color : "transparent"
        }
        Text {
            anchors.fill: parent
            anchors.margins: Theme.spacing / 2
            text: root.text
            color: root.pressed ? Theme.background : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.driver !== null
        onPressed: root.driver.value = 1
        onReleased: root.driver.value = 0
        // A press taken over by another item still ends with a release.
        onCanceled: root.driver.value = 0
    }
}
