// Copy, paste and reset of the processing block on view, for the editor's
// header: a button that opens the copy, paste and reset menu of the tab's
// block of the selected channel (its PEQ, GEQ, high-pass filter, gate,
// compressor, or an input's preamp on its channel tab).  A tab without such
// a block (insert, FX unit) shows no button.  Paste is offered only where
// what was copied fits.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: root

    property CopyPasteResetDriver driver: null
    // The selected channel and the processing type of the tab on view.
    property QtObject channel: null
    property int typeId: -1
    property string tabName: ""

    readonly property int kind: {
        if (!channel)
            return CopyPasteResetDriver.CPR_TYPE_NULL
        switch (typeId) {
        case ProcessingType.PEQ: return CopyPasteResetDriver.CPR_TYPE_PEQ
        case ProcessingType.GEQ: return CopyPasteResetDriver.CPR_TYPE_GEQ
        case ProcessingType.HPF: return CopyPasteResetDriver.CPR_TYPE_HPF
        case ProcessingType.GATE: return CopyPasteResetDriver.CPR_TYPE_GATE
        case ProcessingType.COMPRESSOR: return CopyPasteResetDriver.CPR_TYPE_COMP
        case ProcessingType.CHANNEL:
            return channel.hasPreamp ? CopyPasteResetDriver.CPR_TYPE_PREAMP : CopyPasteResetDriver.CPR_TYPE_NULL
        }
        return CopyPasteResetDriver.CPR_TYPE_NULL
    }
    readonly property bool available: driver !== null && kind !== CopyPasteResetDriver.CPR_TYPE_NULL

    // Over the tab page below the header while the menu is open.
    z: 2
    visible: available
    // The button's room is kept on every tab of a channel, shown or not, so
    // that the editor's tab row beside it never moves from tab to tab.
    implicitWidth: driver !== null && channel !== null ? button.implicitWidth : 0
    implicitHeight: Theme.touch

    // Another channel or tab: the menu of the old one closes.
    onKindChanged: menu.close()
    onChannelChanged: menu.close()

    TextButton {
        id: button
        objectName: "blockCopyPaste"
        anchors.fill: parent
        text: "Copy / Paste"
        highlighted: menu.opened
        onClicked: {
            if (menu.opened)
                menu.close()
            else
                root.openMenu()
        }
    }

    // Opens the block's menu (the button, or a graph's double tap or right
    // click as the preference says).
    function openMenu() {
        if (!available || menu.opened)
            return
        menu.kind = root.kind
        menu.index = root.channel.channelIndex
        menu.source = root.channel.displayName
        menu.title = root.channel.displayName + " " + (root.kind === CopyPasteResetDriver.CPR_TYPE_PREAMP
                                                      ? "preamp" : root.tabName)
        menu.open()
    }

    CopyPasteResetMenu {
        id: menu
        objectName: "blockCopyPasteMenu"
        anchors { top: button.bottom; topMargin: 4; right: button.right }
        width: 320
        // Two columns where one would run below the editor (the split view
        // leaves it short), so that every entry stays in the editor.
        columns: root.parent && root.parent.height - root.y - root.height - 4 < heightFor(1) ? 2 : 1
        driver: root.driver
    }
}
