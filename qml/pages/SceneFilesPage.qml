// Scene files: the local scenes (the current show's 300 slots) beside the
// scene files of the working folder's "SCENES".  Copy a local scene into a
// new file or a file into the first free local slot, overwrite either side
// with the other, delete a file, share a scene file.  The commands read and
// ask as the Libraries tab's do: a copy makes a new file or fills a free
// slot and goes at once; an overwrite or a delete is asked first, naming
// both sides.  Below the lists a line says how the last command ended (why,
// when it failed).  A file that is damaged is listed greyed and cannot be
// picked.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    // cSceneManager and cQtWorkingFSManager.
    property var manager: null
    property var workingFolder: null

    readonly property var localModel: manager ? manager.fullSceneMenuModel : null
    readonly property var fileModel: manager ? manager.storageSceneMenuModel : null
    readonly property bool folderValid: workingFolder !== null && workingFolder.workingDirIsValid
    // The local slot picked, -1 for none.
    property int localRow: -1
    readonly property var localItem: localModel && localRow >= 0 ? localModel.items.get(localRow) : null
    readonly property bool localStored: localItem !== null && localItem.type === SceneManager.STORED
    readonly property int fileRow: fileModel ? fileModel.currentIndex : -1
    readonly property var fileItem: fileModel && fileRow >= 0 ? fileModel.items.get(fileRow) : null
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
    // that can no longer be written greys it, and the page says why.  The
    // files' names are read again with it: another program may have written
    // a new scene into a file of the same name.
    function recheck() {
        if (workingFolder)
            workingFolder.evaluateWorkingDirIsValid()
        if (manager)
            manager.readWorkingFilesAgain()
    }
    onVisibleChanged: if (visible) recheck()
    Component.onCompleted: recheck()

    // A file as a question names it: its name, and its file name too when
    // another file of the list has that name ('"Bows" (SCENE004.DAT)').
    function fileLabel(item) {
        var shared = false
        for (var i = 0; item && fileModel && i < fileModel.items.count; ++i) {
            var other = fileModel.items.get(i)
            if (other && other.value !== item.value && other.buttonText === item.buttonText)
                shared = true
        }
        return item ? "\"" + item.buttonText + "\"" + (shared ? " (SCENE" + ("00" + item.value).slice(-3) + ".DAT)" : "")
                    : ""
    }
    // The items a question names, held from the moment it opens: the
    // file's number and name, the local scene's slot and name.  The answer
    // acts on them (the manager looks them up then) or on nothing.
    function heldFile() {
        return { "number": fileItem.value, "name": fileItem.buttonText }
    }
    function heldLocal() {
        var stored = localItem.type !== SceneManager.EMPTY
        return { "slot": localItem.value, "stored": stored, "name": stored ? localItem.buttonText : "" }
    }

    // A local scene as its row and a question name it: an empty slot and a
    // scene stored without a name read apart.
    function localLabel(item) {
        return item ? ("00" + (item.value + 1)).slice(-3) + " "
                      + (item.type === SceneManager.EMPTY ? "(empty)" : item.buttonText !== "" ? item.buttonText
                                                                                               : "(unnamed)")
                    : ""
    }

    color: Theme.background

    // A panel's title inside its box, as the Shows and Libraries tabs
    // have it.
    component Title: Text {
        anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
    component Action: TextButton {
        width: actions.width
    }

    // Local scenes.
    Rectangle {
        id: localFrame
        anchors { left: parent.left; top: parent.top; bottom: statusText.top; margins: Theme.spacing }
        width: (parent.width - actions.width - 4 * Theme.spacing) / 2
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Title {
            id: localTitle
            text: "Local scenes"
        }
        ListView {
            id: localList
            objectName: "localList"
            // The cue at its right edge says more lies below (or above).
            property Item scrollCue: localListCue
            // Its arrows page by whole rows, and it is as high as the whole
            // rows that fit, so that none is cut at its edges.
            ScrollCue { id: localListCue; parent: localList; target: localList; snap: Theme.touch + localList.spacing }
            anchors { left: parent.left; right: parent.right; top: localTitle.bottom; margins: Theme.spacing / 2 }
            height: localListCue.fit(parent.height - localTitle.y - localTitle.height - Theme.spacing)
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: page.localModel ? page.localModel.items : null
            delegate: Rectangle {
                id: localRow
                required property int index
                required property QtObject qtObject
                readonly property bool lit: index === page.localRow
                readonly property bool stored: qtObject.type === SceneManager.STORED
                objectName: "localRow_" + index
                // Clear of the cue's lane.
                width: ListView.view.width - localListCue.lane
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: lit ? Theme.accent : localTap.pressed ? Theme.panelRaised : "transparent"
                Text {
                    anchors { left: parent.left; right: parent.right; margins: Theme.spacing; verticalCenter: parent.verticalCenter }
                    text: page.localLabel(localRow.qtObject)
                    color: localRow.lit ? Theme.track : localRow.stored ? Theme.text : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: localRow.lit
                    elide: Text.ElideRight
                }
                MouseArea {
                    id: localTap
                    anchors.fill: parent
                    onClicked: page.localRow = localRow.index
                }
            }
        }
    }

    // The commands between the two lists.
    Column {
        id: actions
        objectName: "fileActions"
        anchors { horizontalCenter: parent.horizontalCenter; top: localFrame.top }
        width: 3 * Theme.touch + Theme.spacing
        spacing: Theme.spacing / 2

        Action {
            objectName: "copyToWorking"
            text: "Copy \u2192"
            enabled: page.folderValid && page.localStored
            onClicked: page.report(page.manager.copyLocalToWorking(page.localRow), "Copied to the working folder")
        }
        Action {
            objectName: "copyToLocal"
            text: "\u2190 Copy"
            enabled: page.folderValid && page.fileItem !== null && page.fileItem.enabled
            // The file tapped, held by its number and name: the copy acts
            // on it only while its name holds that scene.
            onClicked: {
                var file = page.heldFile(), slot = page.localModel.indexForType(SceneManager.EMPTY)
                page.report(page.manager.copyWorkingFileToLocal(file.number, file.name),
                            "Copied \"" + file.name + "\" to local scene " + ("00" + (slot + 1)).slice(-3))
                page.recheck()
            }
        }
        Action {
            objectName: "overwriteWorking"
            text: "Overwrite \u2192"
            enabled: page.folderValid && page.localStored && page.fileItem !== null
            onClicked: {
                var file = page.heldFile(), local = page.heldLocal()
                var both = "the file " + page.fileLabel(page.fileItem) + " with \"" + page.localLabel(page.localItem) + "\""
                confirm.ask("Overwrite " + both + "?", function () {
                    page.report(page.manager.overwriteWorkingFile(file.number, file.name, local.slot, local.name),
                                "Overwrote " + both)
                    page.recheck()
                }, null)
            }
        }
        Action {
            objectName: "overwriteLocal"
            text: "\u2190 Overwrite"
            enabled: page.folderValid && page.localItem !== null && page.fileItem !== null && page.fileItem.enabled
            onClicked: {
                var file = page.heldFile(), local = page.heldLocal()
                var both = "the local scene \"" + page.localLabel(page.localItem) + "\" with "
                           + page.fileLabel(page.fileItem)
                confirm.ask("Overwrite " + both + "?", function () {
                    page.report(page.manager.overwriteLocalFromFile(local.slot, local.stored, local.name,
                                                                    file.number, file.name),
                                "Overwrote " + both)
                    page.recheck()
                }, null)
            }
        }
        Action {
            objectName: "deleteFile"
            text: "Delete file"
            enabled: page.folderValid && page.fileItem !== null
            onClicked: {
                var file = page.heldFile(), name = "the file " + page.fileLabel(page.fileItem)
                confirm.ask("Delete " + name + " from the working folder?", function () {
                    page.report(page.manager.deleteWorkingFile(file.number, file.name), "Deleted " + name)
                    page.recheck()
                }, null)
            }
        }
        Action {
            objectName: "shareFile"
            text: "Share file"
            enabled: page.folderValid && page.fileItem !== null
            onClicked: {
                page.manager.shareWorking(page.fileRow)
                page.recheck()
            }
        }
        Action {
            objectName: "shareLocal"
            text: "Share local"
            // Only a scene with a file of its own to share (not one recalled
            // with a show).
            enabled: page.localItem !== null && page.localItem.subtext !== ""
                     && page.manager.canShareSceneFromIndex(page.localRow)
            onClicked: page.manager.shareSceneFromIndex(page.localRow)
        }
    }

    // The working folder's scene files.
    Rectangle {
        id: filePanel
        objectName: "filePanel"
        anchors { right: parent.right; top: parent.top; bottom: statusText.top; margins: Theme.spacing }
        width: localFrame.width
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline

        Title {
            id: fileTitle
            text: "Working folder"
        }
        Picker {
            id: fileList
            objectName: "fileList"
            // Its rows inset in the panel as the local scenes' are.
            anchors { left: parent.left; right: parent.right; top: fileTitle.bottom; bottom: parent.bottom
                      topMargin: Theme.spacing / 2 - frame }
            // The panel is its box.
            color: "transparent"
            border.width: 0
            visible: page.folderValid
            menuModel: page.fileModel
            subtextElide: Text.ElideMiddle
            emptyText: "No scene files"
        }
        Text {
            objectName: "noWorkingFolder"
            anchors.centerIn: fileList
            width: fileList.width - 2 * Theme.spacing
            visible: !page.folderValid
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.folderProblem
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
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
