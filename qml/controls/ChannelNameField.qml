// A strip's name, edited in place: tap, type, Enter.  Takes at most six
// characters the console can show (letters, digits, space and
// . * - ! & ' ( ) + , / : = ? _ @); typographic single quotes become ',
// an en dash three hyphens, an em dash two.  Escape or losing focus keeps
// the console's name.
import QtQuick
import controls

Rectangle {
    id: root

    // A channel-name driver (channelName, setChannelName).
    property QtObject driver: null
    readonly property alias text: input.text
    readonly property bool editing: input.activeFocus
    property string placeholder: ""

    readonly property int maxLength: 6

    // The text as the console takes it.
    function cleaned(t) {
        t = t.replace(/[\u2018\u2019]/g, "'").replace(/\u2013/g, "---").replace(/\u2014/g, "--")
        t = t.replace(/[^A-Za-z0-9 .*\-!&'()+,\/:=?_@]/g, "")
        return t.substring(0, maxLength)
    }
    function showDriverName() {
        input.text = driver ? driver.channelName : ""
    }
    function commit() {
        if (driver)
            driver.setChannelName(input.text)
        input.focus = false
        showDriverName()
    }

    implicitWidth: 7 * Theme.fontLarge
    implicitHeight: Theme.touch
    radius: Theme.radius
    antialiasing: false
    color: input.activeFocus ? Theme.panelRaised : Theme.panel
    border.width: 2
    border.color: input.activeFocus ? Theme.accent : Theme.outline

    onDriverChanged: showDriverName()
    Component.onCompleted: showDriverName()

    Connections {
        target: root.driver
        function onChannelNameChanged() {
            if (!input.activeFocus)
                root.showDriverName()
        }
    }

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing
        anchors.rightMargin: Theme.spacing
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignHCenter
        color: Theme.text
        selectionColor: Theme.accent
        selectedTextColor: Theme.background
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        clip: true
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: {
            const t = root.cleaned(text)
            if (t !== text) {
                text = t
                cursorPosition = t.length
            }
        }
        onAccepted: root.commit()
        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
            else
                root.showDriverName()
        }
        Keys.onEscapePressed: {
            focus = false
            root.showDriverName()
        }
    }

    Text {
        anchors.centerIn: parent
        visible: input.text.length === 0 && !input.activeFocus
        text: root.placeholder
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
}
