// The options menu of anything that can be copied, pasted or reset (a
// processing block, a channel, a DCA's assignments, a mix's sends, a
// scene).  open() asks the driver which of Copy, Paste and Reset are
// possible for the menu's kind and index and enables them; a pick asks the
// driver for the action and closes the menu; the console's answer (or,
// offline, the local one) shows as a short notice with the item's title.
import QtQuick
import TDQml 1.0

Item {
    id: root

    property CopyPasteResetDriver driver: null
    property int kind: CopyPasteResetDriver.CPR_TYPE_NULL
    property int index: 0
    property string title: ""

    property bool opened: false
    property bool canCopy: false
    property bool canPaste: false
    property bool canReset: false
    // The last notice and whether it is still shown.
    readonly property string notice: noticeText.text
    readonly property bool noticeShown: noticeBox.visible
    readonly property bool noticeIsFailure: noticeBox.failure

    // The action this menu asked for, until its answer comes.
    property string pendingAction: ""

    function open() {
        if (!driver)
            return;
        canCopy = driver.copyValid(kind, index);
        canPaste = driver.pasteValid(kind, index);
        canReset = driver.resetValid(kind, index);
        opened = true;
    }

    function close() {
        opened = false;
    }

    // "copy", "paste" or "reset"
    function pick(action) {
        if (!driver)
            return;
        opened = false;
        pendingAction = action;
        if (action === "copy")
            driver.copy(kind, index);
        else if (action === "paste")
            driver.paste(kind, index);
        else
            driver.reset(kind, index);
    }

    function answered(success) {
        const done = {copy: "copied", paste: "pasted", reset: "reset"};
        noticeText.text = success ? root.title + " " + done[pendingAction]
                                  : "Could not " + pendingAction + " " + root.title;
        noticeBox.failure = !success;
        pendingAction = "";
        noticeTimer.restart();
    }

    implicitWidth: 320
    implicitHeight: panel.implicitHeight

    Connections {
        target: root.driver
        enabled: root.pendingAction !== ""
        function onActionResponseSuccess() { root.answered(true) }
        function onActionResponseFailed() { root.answered(false) }
    }

    component Entry: Rectangle {
        id: entry
        property string text: ""
        property bool active: true
        signal picked()

        width: parent.width
        height: Theme.touch
        radius: Theme.radius
        antialiasing: false
        color: area.pressed ? Theme.outline : Theme.panelRaised
        border.color: Theme.outline
        border.width: 1
        opacity: active ? 1 : 0.35

        Text {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacing * 1.5
            verticalAlignment: Text.AlignVCenter
            text: entry.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        MouseArea {
            id: area
            anchors.fill: parent
            enabled: entry.active
            onClicked: entry.picked()
        }
    }

    Rectangle {
        id: panel
        objectName: "menuPanel"
        visible: root.opened
        width: root.width
        implicitHeight: column.implicitHeight + 2 * Theme.spacing
        height: implicitHeight
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.accent
        border.width: 2

        Column {
            id: column
            anchors { fill: parent; margins: Theme.spacing }
            spacing: Theme.spacing / 2

            Text {
                width: parent.width
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: root.title
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
            Entry {
                objectName: "copyEntry"
                text: "Copy"
                active: root.canCopy
                onPicked: root.pick("copy")
            }
            Entry {
                objectName: "pasteEntry"
                text: "Paste"
                active: root.canPaste
                onPicked: root.pick("paste")
            }
            Entry {
                objectName: "resetEntry"
                text: "Reset"
                active: root.canReset
                onPicked: root.pick("reset")
            }
            Entry {
                objectName: "cancelEntry"
                text: "Cancel"
                color: "transparent"
                onPicked: root.close()
            }
        }
    }

    Rectangle {
        id: noticeBox
        objectName: "notice"
        property bool failure: false

        visible: noticeTimer.running
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.opened ? panel.height + Theme.spacing : 0
        width: root.width
        height: Math.max(Theme.touch, noticeText.implicitHeight + Theme.spacing)
        radius: Theme.radius
        antialiasing: false
        color: failure ? Theme.warning : Theme.accent

        Text {
            id: noticeText
            anchors { fill: parent; leftMargin: Theme.spacing; rightMargin: Theme.spacing }
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.background
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
    }

    Timer {
        id: noticeTimer
        interval: 2500
    }
}
