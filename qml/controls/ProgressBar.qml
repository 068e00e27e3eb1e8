// A progress bar in two forms: determinate (`value` from 0 to 1 fills the
// track) and busy (`busy`: a block sweeps the track while work of unknown
// length goes on).  An optional text is shown on the bar.
import QtQuick

Rectangle {
    id: bar

    // 0 to 1; ignored while busy.
    property real value: 0
    property bool busy: false
    property alias text: label.text
    // The fill's colour (a page shows a failure in Theme.warning).
    property color fillColor: Theme.accent

    implicitWidth: 6 * Theme.touch
    implicitHeight: Theme.touch / 2
    radius: Theme.radius
    antialiasing: false
    color: Theme.track
    border.color: Theme.outline
    clip: true

    Rectangle {
        id: fill
        objectName: "progressFill"
        x: bar.busy ? sweep.position * (bar.width - width) : 0
        width: bar.busy ? bar.width / 4 : bar.width * Math.max(0, Math.min(1, bar.value))
        height: bar.height
        radius: bar.radius
        antialiasing: false
        color: bar.fillColor
    }
    QtObject {
        id: sweep
        property real position: 0
    }
    SequentialAnimation {
        running: bar.busy && bar.visible
        loops: Animation.Infinite
        NumberAnimation { target: sweep; property: "position"; from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }
        NumberAnimation { target: sweep; property: "position"; from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad }
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacing
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }
}
