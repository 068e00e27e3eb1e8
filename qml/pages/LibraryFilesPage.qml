// The Utility page's "Libraries" tab: the user libraries of the current
// show (left) beside the library files of the working folder's LIBRARY
// (right), each row with its library type; a damaged file is listed dimmed
// and cannot be picked.  Libraries are copied or overwritten either way, and
// a working file is deleted.  The commands read and ask as the Scenes tab's
// do: a copy makes a new file or fills a free slot and goes at once; an
// overwrite or a delete is asked first, naming both sides.  Below the lists
// a line says how the last command ended (why, when it failed).
// Without a working folder the page says so and nothing is written there.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    // The library manager and the working folder (cQtWorkingFSManager).
    property QtObject manager: null
    property QtObject workingFolder: null
    readonly property bool folderValid: workingFolder !== null && workingFolder.workingDirIsValid
    readonly property QtObject local: manager ? manager.userLibModel : null
    readonly property QtObject working: manager ? manager.storageUserLibModel : null
    readonly property int localRow: local ? local.currentIndex : -1
    readonly property int workingRow: working ? working.currentIndex : -1
    readonly property bool hasLocal: local !== null && localRow >= 0 && localRow < local.items.count
    readonly property bool hasWorking: working !== null && workingRow >= 0 && workingRow < working.items.count
    readonly property string localName: hasLocal && local.items.get(localRow) ? local.items.get(localRow).buttonText : ""
    readonly property string workingName: hasWorking && working.items.get(workingRow)
                                          ? working.items.get(workingRow).buttonText : ""
    // The items a question names, held from the moment it opens: the
    // file's number and name, the show library's slot and name.  The
    // answer acts on them (the manager looks them up then) or on nothing.
    function heldWorking() {
        var item = working.items.get(workingRow)
        return { "number": item.value, "name": item.buttonText }
    }
    function heldLocal() {
        var item = local.items.get(localRow)
        return { "slot": item.value, "name": item.buttonText }
    }
    // An item as a question names it: its name, and its number too when
    // another item of its list has that name ('"Lead Vox" (LIB003.DAT)',
    // '"Lead Vox" (004)').
    function label(model, row, file) {
        var item = model.items.get(row)
        var shared = false
        for (var i = 0; i < model.items.count; ++i) {
            var other = model.items.get(i)
            if (i !== row && other && other.buttonText === item.buttonText)
                shared = true
        }
        var number = ("00" + item.value).slice(-3)
        return "\"" + item.buttonText + "\"" + (shared ? " (" + (file ? "LIB" + number + ".DAT" : number) + ")" : "")
    }
    // How the last command ended.
    property string status: ""
    // The line of a command that ended (`ok`, with `done` saying what it
    // did): its failure, in the manager's words, when it did not; what it
    // did and what else failed when it did.
    function report(ok, done) {
        var failure = manager ? manager.lastFileFailure : ""
        status = ok ? done + (failure !== "" ? ". " + failure : "") : failure !== "" ? failure : done + ": failed"
    }
    // Why the working folder cannot be used.
    readonly property string folderProblem: workingFolder !== null ? workingFolder.workingDirProblem
                                                                   : "No working folder: choose one in Setup"
    // The folder's validity read again when the page shows and after each
    // command: a sub-folder made writable again brings the list back, one
    // that can no longer be written greys it, and the page says why.
    function recheck() {
        if (workingFolder)
            workingFolder.evaluateWorkingDirIsValid()
    }
    onVisibleChanged: if (visible) recheck()
    Component.onCompleted: recheck()

    color: Theme.background

    component LibraryList: Rectangle {
        id: list
        property string title: ""
        property QtObject menuModel: null
        property string emptyText: ""
        readonly property alias count: view.count
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Text {
            id: heading
            anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
            text: list.title
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        ListView {
            id: view
            objectName: "view"
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: viewCue
            ScrollCue { id: viewCue; parent: view; target: view }
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom
                      margins: Theme.spacing / 2 }
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: list.menuModel ? list.menuModel.items : null
            delegate: Rectangle {
                id: row
                required property QtObject qtObject
                required property int index
                readonly property bool selected: list.menuModel !== null && list.menuModel.currentIndex === index
                // A row on its way out has no item any more.
                readonly property bool usable: qtObject !== null && qtObject.enabled
                objectName: "row_" + (qtObject ? qtObject.buttonText : "")
                // Clear of the cue's lane.
                width: ListView.view.width - viewCue.lane
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: selected ? Theme.accent : tap.pressed ? Theme.panelRaised : "transparent"
                opacity: usable ? 1.0 : 0.4
                Text {
                    id: typeTag
                    anchors { left: parent.left; leftMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    width: 90
                    text: page.manager && row.qtObject ? page.manager.substringForFileType(row.qtObject.type) : ""
                    color: row.selected ? Theme.track : Theme.active
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    font.bold: true
                }
                Text {
                    anchors { left: typeTag.right; right: number.left; margins: Theme.spacing
                              verticalCenter: parent.verticalCenter }
                    text: row.qtObject ? row.qtObject.buttonText : ""
                    elide: Text.ElideRight
                    color: row.selected ? Theme.track : Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                Text {
                    id: number
                    anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                    text: row.qtObject ? ("00" + row.qtObject.value).slice(-3) + (row.usable ? "" : "  damaged") : ""
                    color: row.selected ? Theme.track : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    enabled: row.usable
                    onClicked: list.menuModel.currentIndex = row.index
                }
            }
        }
        Text {
            objectName: "emptyText"
            anchors.centerIn: view
            visible: view.count === 0
            text: list.emptyText
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
    }

    LibraryList {
        id: localList
        objectName: "localList"
        anchors { left: parent.left; top: parent.top; bottom: statusText.top; margins: Theme.spacing }
        width: (parent.width - buttons.width - 4 * Theme.spacing) / 2
        title: "Show libraries"
        menuModel: page.local
        emptyText: "No user libraries"
    }

    Column {
        id: buttons
        anchors { left: localList.right; top: parent.top; margins: Theme.spacing; topMargin: 3 * Theme.spacing }
        width: 250
        spacing: Theme.spacing
        TextButton {
            objectName: "copyToWorkingButton"
            width: parent.width
            text: "Copy \u2192"
            enabled: page.folderValid && page.hasLocal
            onClicked: page.report(page.manager.copyLocalToWorking(page.localRow), "Copied to the working folder")
        }
        TextButton {
            objectName: "overwriteWorkingButton"
            width: parent.width
            text: "Overwrite \u2192"
            enabled: page.folderValid && page.hasLocal && page.hasWorking
            onClicked: {
                var file = page.heldWorking(), local = page.heldLocal()
                var both = "the file " + page.label(page.working, page.workingRow, true) + " with "
                           + page.label(page.local, page.localRow, false)
                confirm.ask("Overwrite " + both + "?", function () {
                    page.report(page.manager.overwriteWorkingFile(file.number, file.name, local.slot, local.name),
                                "Overwrote " + both)
                    page.recheck()
                }, null)
            }
        }
        Item { width: 1; height: Theme.spacing }
        TextButton {
            objectName: "copyToLocalButton"
            width: parent.width
            text: "\u2190 Copy"
            enabled: page.folderValid && page.hasWorking
            onClicked: {
                var name = page.workingName
                page.report(page.manager.copyWorkingToLocal(page.workingRow),
                            "Copied \"" + name + "\" to the show libraries")
                page.recheck()
            }
        }
        TextButton {
            objectName: "overwriteLocalButton"
            width: parent.width
            text: "\u2190 Overwrite"
            enabled: page.folderValid && page.hasLocal && page.hasWorking
            onClicked: {
                var file = page.heldWorking(), local = page.heldLocal()
                var both = "the show library " + page.label(page.local, page.localRow, false) + " with "
                           + page.label(page.working, page.workingRow, true)
                confirm.ask("Overwrite " + both + "?", function () {
                    page.report(page.manager.overwriteLocalFromFile(local.slot, local.name, file.number, file.name),
                                "Overwrote " + both)
                    page.recheck()
                }, null)
            }
        }
        Item { width: 1; height: Theme.spacing }
        TextButton {
            objectName: "deleteWorkingButton"
            width: parent.width
            text: "Delete file"
            enabled: page.folderValid && page.hasWorking
            onClicked: {
                var file = page.heldWorking(), name = "the file " + page.label(page.working, page.workingRow, true)
                confirm.ask("Delete " + name + " from the working folder?", function () {
                    page.report(page.manager.deleteWorkingFile(file.number, file.name), "Deleted " + name)
                    page.recheck()
                }, null)
            }
        }
    }

    LibraryList {
        id: workingList
        objectName: "workingList"
        anchors { left: buttons.right; right: parent.right; top: parent.top; bottom: statusText.top
                  margins: Theme.spacing }
        title: "Working folder"
        menuModel: page.folderValid ? page.working : null
        emptyText: page.folderValid ? "No library files" : ""
    }
    Text {
        objectName: "noWorkingFolder"
        anchors.centerIn: workingList
        width: workingList.width - 2 * Theme.spacing
        visible: !page.folderValid
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: page.folderProblem
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    Text {
        id: statusText
        objectName: "statusText"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
        // Two lines when a failure needs them, never cut short.
        height: Math.max(Theme.touch / 2, implicitHeight)
        wrapMode: Text.Wrap
        text: page.status
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    ConfirmPanel {
        id: confirm
        objectName: "confirm"
        anchors.fill: parent
    }
}
