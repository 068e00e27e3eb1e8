// The insert of the selected channel: send (left, right), return and level
// prepared in pickers and sent only with Apply; Cancel goes back to the
// insert in force, Unassign clears it.  Over each picker: what the insert
// in force uses and what else already uses the chosen socket.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: tab

    property QtObject holder: null
    readonly property QtObject insert: holder ? holder.insertDriver : null

    // The four columns' width, clear of the cue's lane.
    readonly property real columnWidth: (width - insertScrollCue.lane - 4 * Theme.spacing) / 4
    // A picker as high as `rows` rows of one line, and the rows of one line
    // a picker of that height shows whole.
    function pickerHeight(rows) { return rows * (Theme.touch + 2) - 2 + 12 }
    function rowsIn(height) { return Math.max(0, Math.floor((height - 12 + 2) / (Theme.touch + 2))) }
    // The height the pickers' view may take, over the buttons.
    readonly property real room: Math.max(0, height - buttons.height - Theme.spacing)
    // Where the pickers begin in each column, under its title and captions.
    readonly property real pickersTop: sendL.pickersTop
    // Too low for a column's types and sockets under its captions (beside
    // the strips): every picker of the row is as high as the others, three
    // rows or as many as the view holds, so that the view pages from the
    // captions to the types and the level, then to the sockets and the in
    // switch, each whole.
    readonly property bool stacked: Math.max(sendL.flatHeight, sendR.flatHeight, returnColumn.flatHeight) > room + 0.5
    readonly property real stackedPickerHeight: pickerHeight(Math.max(1, Math.min(3, rowsIn(room))))

    component Caption: Text {
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
        elide: Text.ElideRight
    }
    component Column2: Column {
        property string title: ""
        property var typeModel: null
        property var indexModel: null
        property string current: ""
        property string usage: ""
        width: tab.columnWidth
        spacing: 6
        Text {
            text: parent.title
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        // Above the pickers, so that a long socket list never hides them.
        Caption { width: parent.width; text: "In force: " + parent.current }
        Caption { width: parent.width; text: "Socket used by: " + parent.usage }
        // Each list shows its chosen row in the middle of a few others, and
        // the two take the room down to the buttons: the types as many rows
        // as they have (at least three) while the sockets keep five, the
        // sockets the rest (fewer than five where no more fit).
        readonly property real pickerRoom: tab.room - typePicker.y
        readonly property real pickersTop: typePicker.y
        readonly property int typeCount: typeModel ? typeModel.items.count : 0
        readonly property real typeHeight: tab.pickerHeight(Math.max(1, Math.min(typeCount, Math.max(3, tab.rowsIn(
            pickerRoom - (socketPicker.visible ? tab.pickerHeight(5) + spacing : 0))))))
        readonly property real socketHeight: tab.pickerHeight(Math.min(socketPicker.count,
            Math.max(1, tab.rowsIn(pickerRoom - typeHeight - spacing))))
        // The column's height with its pickers one under the other.
        readonly property real flatHeight: pickersTop + typeHeight + (socketPicker.visible ? spacing + socketHeight : 0)
        Picker {
            id: typePicker
            objectName: parent.objectName + "Type"
            width: parent.width
            height: tab.stacked ? tab.stackedPickerHeight : parent.typeHeight
            centreCurrent: true
            menuModel: parent.typeModel
        }
        Picker {
            id: socketPicker
            objectName: parent.objectName + "Socket"
            width: parent.width
            height: tab.stacked ? tab.stackedPickerHeight : parent.socketHeight
            centreCurrent: true
            menuModel: parent.indexModel
            visible: menuModel !== null && menuModel.items.count > 0
        }
    }

    Flickable {
        id: insertScroll
        // The cue at its right edge says more lies below (or above).  It
        // rests and pages on whole controls, as high as those that fit.
        property Item scrollCue: insertScrollCue
        ScrollCue { id: insertScrollCue; parent: insertScroll; target: insertScroll; room: tab.room }
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: insertScrollCue.shown
        contentHeight: row.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: row
            spacing: Theme.spacing
            Column2 {
                id: sendL
                objectName: "insertSendL"
                title: "Send (left)"
                typeModel: tab.insert ? tab.insert.sendLTypeModel : null
                indexModel: tab.insert ? tab.insert.sendLIndexModel : null
                current: tab.insert ? tab.insert.currentLeftSend : ""
                usage: tab.insert ? tab.insert.leftSendAssignment : ""
            }
            Column2 {
                id: sendR
                objectName: "insertSendR"
                title: "Send (right)"
                typeModel: tab.insert ? tab.insert.sendRTypeModel : null
                indexModel: tab.insert ? tab.insert.sendRIndexModel : null
                current: tab.insert ? tab.insert.currentRightSend : ""
                usage: tab.insert ? tab.insert.rightSendAssignment : ""
            }
            Column2 {
                id: returnColumn
                objectName: "insertReturn"
                title: "Return"
                typeModel: tab.insert ? tab.insert.returnTypeModel : null
                indexModel: tab.insert ? tab.insert.returnIndexModel : null
                current: tab.insert ? tab.insert.currentReturn : ""
                usage: tab.insert ? tab.insert.returnAssignment : ""
            }
            Column {
                width: tab.columnWidth
                spacing: 6
                Text {
                    id: levelTitle
                    text: "Insert level"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                // In line with the other columns' pickers where they page.
                Item {
                    visible: tab.stacked
                    width: 1
                    height: Math.max(0, tab.pickersTop - levelTitle.height - 2 * parent.spacing)
                }
                Picker {
                    objectName: "insertLevel"
                    width: parent.width
                    height: tab.stacked ? tab.stackedPickerHeight : implicitHeight
                    menuModel: tab.insert ? tab.insert.insertLevelModel : null
                }
                // Only an insert that can be bypassed is switched in and out;
                // an unassigned insert has nothing in, whatever the switch
                // holds.
                ValueButton {
                    objectName: "insertInButton"
                    width: parent.width
                    height: Theme.touch
                    text: "Insert in"
                    enabled: tab.insert !== null && tab.insert.bypassEnabled
                    opacity: enabled ? 1 : 0.4
                    lit: on && tab.insert !== null && !tab.insert.unassigned
                    driver: tab.holder ? tab.holder.insertInDriver : null
                }
                Caption {
                    width: parent.width
                    visible: tab.insert !== null && tab.insert.insertBroken
                    text: "Insert incomplete"
                    color: Theme.warning
                }
            }
        }
    }

    Row {
        id: buttons
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: Theme.spacing
        TextButton {
            objectName: "insertApply"
            width: 3 * Theme.touch
            text: "Apply"
            enabled: tab.insert !== null && tab.insert.applyEnabled
            opacity: enabled ? 1 : 0.4
            onClicked: tab.insert.apply()
        }
        TextButton {
            objectName: "insertCancel"
            width: 3 * Theme.touch
            text: "Cancel"
            enabled: tab.insert !== null && tab.insert.isDirty
            opacity: enabled ? 1 : 0.4
            onClicked: tab.insert.cancel()
        }
        TextButton {
            objectName: "insertUnassign"
            width: 3 * Theme.touch
            text: "Unassign"
            enabled: tab.insert !== null && !tab.insert.unassigned
            opacity: enabled ? 1 : 0.4
            onClicked: tab.insert.unassign()
        }
        // What Apply waits for.
        Text {
            objectName: "insertApplyHint"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, tab.width - x)
            text: tab.insert ? tab.insert.applyHint : ""
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            elide: Text.ElideRight
        }
    }
}
