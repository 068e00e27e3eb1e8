// A channel the user can drag onto a list that takes channels (a DropArea
// whose keys hold "channel").  While dragged the chip leaves a dashed gap,
// floats in the drag layer above the page under the finger and carries the
// channel's global index (drop.source.channelIndex); releasing it over a
// target drops it there, anywhere else it flies home.  A tap without a drag
// is clicked(), the touch alternative to dragging.  With `channel` set it
// names the channel as the strips do: its name, and its designator under a
// given name.
import QtQuick

Item {
    id: root

    property alias text: label.text
    // The channel shown: its name and designator replace `text`.
    property QtObject channel: null
    // The channel's global index, handed to the drop target.
    property int channelIndex: -1
    property bool highlighted: false
    // The item the chip floats in while dragged: one above everything the
    // chip may cross (the page), so lists do not clip it.
    property Item dragLayer: null
    readonly property bool dragging: area.drag.active
    signal clicked()

    implicitWidth: 3 * Theme.touch
    implicitHeight: Theme.touch

    // The chip's place while it is away.
    Rectangle {
        anchors.fill: parent
        visible: root.dragging
        radius: Theme.radius
        antialiasing: false
        color: "transparent"
        border.color: Theme.outline
        border.width: 2
    }

    Rectangle {
        id: chip
        objectName: "chip"
        readonly property int channelIndex: root.channelIndex
        width: root.width
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        radius: Theme.radius
        antialiasing: false
        opacity: root.enabled ? 1.0 : 0.4
        color: area.pressed ? Theme.accent : (root.highlighted ? Theme.panelRaised : Theme.panel)
        border.color: root.dragging || root.highlighted ? Theme.accent : Theme.outline
        border.width: root.dragging || root.highlighted ? 2 : 1
        scale: root.dragging ? 1.1 : 1.0

        Drag.active: root.dragging
        Drag.keys: ["channel"]
        Drag.source: chip
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2

        Column {
            anchors.centerIn: parent
            width: parent.width - 8
            Text {
                id: label
                objectName: "chipName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                // A long name takes a smaller size rather than be cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                text: root.channel ? root.channel.displayName : ""
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Text {
                objectName: "chipDesignator"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: text !== ""
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                text: root.channel && root.channel.displayName !== root.channel.designator
                      ? root.channel.designator : ""
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall - 2
            }
        }

        states: State {
            when: root.dragging
            ParentChange {
                target: chip
                parent: root.dragLayer ? root.dragLayer : root
            }
            AnchorChanges {
                target: chip
                anchors.horizontalCenter: undefined
                anchors.verticalCenter: undefined
            }
        }
    }

    MouseArea {
        id: area
        // A drag ends in a drop, never in a tap.
        property bool moved: false
        anchors.fill: parent
        drag.target: chip
        // The chip under the finger, not behind it by the drag threshold.
        drag.smoothed: false
        onPressed: moved = false
        onPositionChanged: if (drag.active) moved = true
        onReleased: if (drag.active) chip.Drag.drop()
        onClicked: if (!moved) root.clicked()
    }
}
