// The options menu of anything that can be copied, pasted or reset (a
// processing block, a channel, a DCA's assignments, a mix's sends, a
// scene).  open() asks the driver which of Copy, Paste and Reset are
// possible for the menu's kind and index and enables them; Copy asks the
// driver at once and closes the menu; Paste and Reset, which overwrite what
// is there, first ask in the menu whether to go ahead, with the focus on No
// (Return and Escape answer No; only Yes goes ahead).  The console's answer
// (or, offline, the local one) shows as a short notice with the item's
// title, a paste with the name of what was copied ("Ip5 PEQ pasted from
// Kick"), and a block pasted onto a whole channel with the block ("Ip2's PEQ
// pasted from Ip1").
import QtQuick
import TDQml 1.0

Item {
    id: root

    property CopyPasteResetDriver driver: null
    property int kind: CopyPasteResetDriver.CPR_TYPE_NULL
    property int index: 0
    property string title: ""
    // The name a copy from this menu carries, for the notice of a later
    // paste: the channel's name ("Kick"); the title when empty.
    property string source: ""

    property bool opened: false
    // The entries in one column, or in two (Copy beside Paste, Reset beside
    // Cancel) where the room below the menu's button is short.
    property int columns: 1
    // The menu's height with its entries in `columns` columns.
    function heightFor(columns) {
        const rows = Math.ceil(4 / Math.max(1, columns))
        return 2 * Theme.spacing + Theme.touch + Theme.spacing / 2 + rows * Theme.touch + (rows - 1) * Theme.spacing / 2
    }
    property bool canCopy: false
    property bool canPaste: false
    property bool canReset: false
    // The last notice and whether it is still shown.
    readonly property string notice: noticeText.text
    // The notice's own time, not its box's visibility: a page that shows
    // the menu only while it is open or its notice is up (a strip's
    // settings) would otherwise hide the notice with the menu.
    readonly property bool noticeShown: noticeTimer.running
    readonly property bool noticeIsFailure: noticeBox.failure

    // The action this menu asked for, until its answer comes.
    property string pendingAction: ""
    // "paste" or "reset" while the menu asks whether to go ahead; "" else.
    property string asking: ""
    readonly property string question: asking === "paste"
                                       ? "Paste " + (copiedFrom !== "" ? "the copy from " + copiedFrom : "the copy")
                                         + " over " + pasteTitle + "? Its present settings are lost."
                                       : asking === "reset"
                                         ? "Reset " + title + " to its defaults? Its present settings are lost." : ""
    // The name of what was copied, read when the menu opens.
    property string copiedFrom: ""
    // What a paste overwrites, read when the menu opens: the title, or where
    // a copied block goes onto a whole channel, that channel's block ("Ip2's
    // PEQ"), so the question and the notice say which block it was.
    property string pasteTitle: title
    // The blocks by copied kind, named as the editor's tabs name them.
    readonly property var blockNames: ({ 1: "PEQ", 2: "PEQ LF", 3: "PEQ LM", 4: "PEQ HM", 5: "PEQ HF", 6: "GEQ",
                                         7: "HPF", 8: "Compressor", 9: "Gate", 10: "preamp" })
    function blockTitle(copied) {
        const whole = kind === CopyPasteResetDriver.CPR_TYPE_IPCHANNEL
                      || kind === CopyPasteResetDriver.CPR_TYPE_MIXCHANNEL
        const block = blockNames[copied]
        return whole && block !== undefined ? title + "'s " + block : title
    }
    // The paste this menu made, for its notice.
    property string pastedTitle: ""
    // The name of what was copied when this menu pasted, for its notice.
    property string pastedFrom: ""

    function open() {
        if (!driver)
            return;
        canCopy = driver.copyValid(kind, index);
        canPaste = driver.pasteValid(kind, index);
        canReset = driver.resetValid(kind, index);
        copiedFrom = driver.copiedName();
        pasteTitle = blockTitle(driver.copiedKind());
        asking = "";
        opened = true;
    }

    function close() {
        asking = "";
        opened = false;
    }

    // "copy" acts at once; "paste" and "reset" ask first.
    function pick(action) {
        if (!driver)
            return;
        if (action === "paste" || action === "reset") {
            asking = action;
            opened = true;
            noButton.forceActiveFocus();
            return;
        }
        act(action);
    }

    // The answer to the question: Yes acts, No leaves everything as it is.
    function answer(accepted) {
        const action = asking;
        asking = "";
        noButton.focus = false;
        if (accepted && action !== "")
            act(action);
        else
            opened = false;
    }

    function act(action) {
        opened = false;
        pendingAction = action;
        if (action === "copy") {
            driver.copy(kind, index, source !== "" ? source : title);
        } else if (action === "paste") {
            pastedFrom = driver.copiedName();
            pastedTitle = blockTitle(driver.copiedKind());
            driver.paste(kind, index);
        } else {
            driver.reset(kind, index);
        }
    }

    function answered(success) {
        const done = {copy: "copied", paste: "pasted", reset: "reset"};
        const target = pendingAction === "paste" ? root.pastedTitle : root.title;
        let text = success ? target + " " + done[pendingAction]
                           : "Could not " + pendingAction + " " + target;
        if (success && pendingAction === "paste" && pastedFrom !== "")
            text += " from " + pastedFrom;
        noticeText.text = text;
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
        // Its place among the four, row by row.
        property int slot: 0
        signal picked()

        // Placed by bindings, not a positioner: in place as soon as the menu
        // is made (a tap may come before the next layout pass).
        x: (slot % root.columns) * (width + Theme.spacing / 2)
        y: Math.floor(slot / root.columns) * (Theme.touch + Theme.spacing / 2)
        width: (parent.width - (root.columns - 1) * Theme.spacing / 2) / root.columns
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
            Text {
                objectName: "question"
                visible: root.asking !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: root.question
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            // The two answers share the panel's width, whatever it is.
            Row {
                visible: root.asking !== ""
                width: parent.width
                spacing: Theme.spacing
                TextButton {
                    id: noButton
                    objectName: "no"
                    width: (parent.width - parent.spacing) / 2
                    text: "No"
                    highlighted: true
                    KeyNavigation.tab: yesButton
                    Keys.onEscapePressed: root.answer(false)
                    onClicked: root.answer(false)
                }
                TextButton {
                    id: yesButton
                    objectName: "yes"
                    width: (parent.width - parent.spacing) / 2
                    text: "Yes"
                    KeyNavigation.tab: noButton
                    Keys.onEscapePressed: root.answer(false)
                    onClicked: root.answer(true)
                }
            }
            Item {
                readonly property int rows: Math.ceil(4 / Math.max(1, root.columns))
                width: parent.width
                height: rows * Theme.touch + (rows - 1) * Theme.spacing / 2
                visible: root.asking === ""
                Entry {
                    objectName: "copyEntry"
                    slot: 0
                    text: "Copy"
                    active: root.canCopy
                    onPicked: root.pick("copy")
                }
                Entry {
                    objectName: "pasteEntry"
                    slot: 1
                    text: "Paste"
                    active: root.canPaste
                    onPicked: root.pick("paste")
                }
                Entry {
                    objectName: "resetEntry"
                    slot: 2
                    text: "Reset"
                    active: root.canReset
                    onPicked: root.pick("reset")
                }
                Entry {
                    objectName: "cancelEntry"
                    slot: 3
                    text: "Cancel"
                    color: "transparent"
                    onPicked: root.close()
                }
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
