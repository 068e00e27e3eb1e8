// Eight toggles for a strip's membership of the eight DCAs (or mute
// groups), drawn from the driver's bit field and toggled one group at a
// time.
import QtQuick
import controls

Item {
    id: root

    // A DCA or mute-group assignment driver (value, setAssignState).
    property QtObject driver: null
    // Shown before each group number, e.g. "DCA" or "MG".
    property string label: ""
    readonly property int bits: driver ? driver.value : 0
    readonly property int buttonWidth: Theme.touch + Theme.spacing

    function isAssigned(group) { return (bits >> group) & 1 }

    implicitWidth: 8 * buttonWidth + 7 * Theme.spacing / 2
    implicitHeight: Theme.touch

    Row {
        spacing: Theme.spacing / 2

        Repeater {
            model: 8

            Rectangle {
                objectName: "group" + index
                readonly property bool checked: root.isAssigned(index)
                width: root.buttonWidth
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: checked ? Theme.active : Theme.panelRaised
                border.width: 1
                border.color: checked ? Theme.active : Theme.outline

                Column {
                    anchors.centerIn: parent
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.label.length > 0
                        text: root.label
                        color: parent.parent.checked ? Theme.background : Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall * 0.75
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: index + 1
                        color: parent.parent.checked ? Theme.background : Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        font.bold: true
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: if (root.driver) root.driver.setAssignState(!parent.checked, index)
                }
            }
        }
    }
}
