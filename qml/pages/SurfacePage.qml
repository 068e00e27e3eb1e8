// The console's surface: the brightness of its LEDs, touch screen, strips
// and meter bars, and the meter-bar balance.  The console does not report
// these back, so each slider shows what was last set here, and "Not set"
// (no number, the handle dimmed) until then.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    property QtObject holder: null

    color: Theme.background

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        spacing: 2 * Theme.spacing

        Text {
            text: "Surface"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        Text {
            objectName: "surfaceNote"
            width: parent.width
            wrapMode: Text.Wrap
            text: "The console does not report these settings: each shows what was set here since the start."
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        OptionSlider { objectName: "ledBrightness"; label: "LED brightness"; driver: page.holder ? page.holder.ledBrightness : null }
        OptionSlider { objectName: "touchBrightness"; label: "Touch screen brightness"; driver: page.holder ? page.holder.touchBrightness : null }
        OptionSlider { objectName: "stripBrightness"; label: "Strip brightness"; driver: page.holder ? page.holder.stripBrightness : null }
        OptionSlider { objectName: "barBrightness"; label: "Meter bar brightness"; driver: page.holder ? page.holder.barBrightness : null }
        OptionSlider { objectName: "barBalance"; label: "Meter bar balance"; driver: page.holder ? page.holder.barBalance : null }
    }

    // One option: its name, a track with a large handle, and the value in
    // percent.
    component OptionSlider: Item {
        id: slider
        property string label
        property QtObject driver: null
        readonly property real value: driver ? driver.value : 0
        readonly property bool set: driver !== null && driver.set
        // Pixels of drag for the whole range: the track less the handle.
        readonly property real dragTravel: Math.max(0, track.width - handle.width)
        width: parent.width
        height: Theme.touch

        Text {
            id: caption
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 340
            text: slider.label
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            elide: Text.ElideRight
        }
        Text {
            id: readout
            objectName: "readout"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: 100
            horizontalAlignment: Text.AlignRight
            text: slider.set ? Math.round(slider.value * 100) + " %" : "Not set"
            color: Theme.accent
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Item {
            id: track
            anchors { left: caption.right; right: readout.left; top: parent.top; bottom: parent.bottom
                      leftMargin: Theme.spacing; rightMargin: Theme.spacing }
            Rectangle {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                height: 12
                radius: 6
                antialiasing: false
                color: Theme.track
                border.color: Theme.outline
                Rectangle {
                    width: handle.x + handle.width / 2
                    height: parent.height
                    radius: parent.radius
                    antialiasing: false
                    color: Theme.accent
                }
            }
            Rectangle {
                id: handle
                width: Theme.touch
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                x: slider.value * (track.width - width)
                opacity: slider.set ? 1 : 0.4
                color: area.pressed ? Theme.active : Theme.panelRaised
                border.color: Theme.outline
            }
            MouseArea {
                id: area
                objectName: "sliderArea"
                anchors.fill: parent
                enabled: slider.driver !== null
                preventStealing: true
                function set(x) {
                    slider.driver.value = Math.max(0, Math.min(1, (x - handle.width / 2) / (track.width - handle.width)));
                }
                onPressed: (mouse) => set(mouse.x)
                onPositionChanged: (mouse) => set(mouse.x)
            }
        }
    }
}
