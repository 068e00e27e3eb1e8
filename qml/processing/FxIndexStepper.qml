// A stepper over an FX program parameter that holds an index n as
// 0x8000 + 16 n: "-" and "+" move the index one step a tap within its ends
// (held, they repeat, faster the longer they are held) and write the exact
// value; the middle shows the label and the value as
// `format` names it.  The ends are the driver's range where it carries one
// (a parameter whose range the FX tables give), else minIndex ... maxIndex.
import QtQuick
import controls

Rectangle {
    id: stepper

    property QtObject driver: null
    property string label: ""
    property int minIndex: 0
    property int maxIndex: 1
    property var format: function (index) { return String(index) }
    // "+" moves the index toward minIndex (a width, whose lower index is the
    // wider band), "-" toward maxIndex.
    property bool plusLowersIndex: false
    // The index the value holds (the difference to 0x8000, divided by 16
    // toward zero).
    readonly property int index: driver ? Math.trunc((driver.value - 32768) / 16) : 0
    // The first and the last index the stepper writes.
    readonly property bool driverRanged: driver !== null && driver.max() > driver.min()
    readonly property int lowIndex: driverRanged ? Math.ceil((driver.min() - 32768) / 16) : minIndex
    readonly property int highIndex: driverRanged ? Math.floor((driver.max() - 32768) / 16) : maxIndex

    function step(by) {
        const n = Math.max(lowIndex, Math.min(highIndex, index + by))
        driver.value = 32768 + 16 * n
    }

    implicitWidth: 260
    implicitHeight: Theme.touch
    radius: Theme.radius
    antialiasing: false
    color: Theme.panel
    border.color: Theme.outline

    TextButton {
        objectName: "down"
        autoRepeat: true
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: Theme.touch
        text: "-"
        enabled: stepper.driver !== null && (stepper.plusLowersIndex ? stepper.index < stepper.highIndex
                                                                     : stepper.index > stepper.lowIndex)
        onClicked: stepper.step(stepper.plusLowersIndex ? 1 : -1)
    }
    Column {
        anchors { left: parent.left; right: parent.right; leftMargin: Theme.touch + 4; rightMargin: Theme.touch + 4
                  verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: stepper.label
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "valueText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: stepper.driver ? stepper.format(stepper.index) : ""
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }
    TextButton {
        objectName: "up"
        autoRepeat: true
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: Theme.touch
        text: "+"
        enabled: stepper.driver !== null && (stepper.plusLowersIndex ? stepper.index > stepper.lowIndex
                                                                     : stepper.index < stepper.highIndex)
        onClicked: stepper.step(stepper.plusLowersIndex ? -1 : 1)
    }
}
