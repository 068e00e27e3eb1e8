// Asks the user for a folder on a panel over the page: the folder shown (its
// path), its folders (a tap opens one), "Up" to the folder above, "New
// folder" to make one in the folder shown, Cancel, and the button that takes
// the folder shown (`acceptText`, e.g. "Export here").  What it answers is
// always the folder the panel shows: nothing is taken because a row happens
// to be highlighted, and an empty folder (a fresh home) can be chosen as it
// is.  Each open() makes a new panel that starts in currentFolder, so nothing
// of an earlier question is answered.  The folders are listed, and every
// path made a URL, by the file utilities (`fileIO`), so that a name with "#",
// "?" or "%" in it is a name and not a part of a URL.  The new folder's
// question takes the place of "Up" and "New folder" (the same height), and
// why a name was refused is shown with it, laid over the top of the list:
// the rows stay where a finger found them before, while and after the
// question, and the message goes when the question goes.  While the
// question is up the rows are dimmed and take no tap.
import QtQuick

Item {
    id: chooser

    property string title: ""
    // Where the panel starts.
    property url currentFolder
    // The button that takes the folder shown says what happens with it.
    property string acceptText: "Use this folder"
    // cFileIO: lists the folders and makes the new ones (without it nothing
    // is listed and there is no "New folder").
    property QtObject fileIO: null
    // The panel while it is open; null else.  Its `currentFolder` is the
    // folder shown, `selectedFolder` the one accept() answers (the same),
    // `openFolder(url)`, `up()`, `makeFolder(name)` ("" or why not),
    // `accept()` and `reject()` do what its buttons do.
    readonly property var dialog: current
    property var current: null

    signal chosen(url folder)

    anchors.fill: parent
    z: 10
    visible: current !== null

    function open() {
        if (current)
            current.destroy();
        current = maker.createObject(chooser, {folder: chooser.currentFolder});
    }

    // The local path of a folder's URL, as the user reads it.
    function localPath(url) {
        return fileIO ? fileIO.localPath(url) : ""
    }

    function finished(which, folder) {
        if (current === which)
            current = null;
        which.destroy();
        if (folder !== undefined)
            chooser.chosen(folder);
    }

    Component {
        id: maker

        Rectangle {
            id: panel
            property url folder
            readonly property url currentFolder: folder
            readonly property url selectedFolder: folder
            // The folder above (empty at the top).
            readonly property url parentFolder: chooser.fileIO ? chooser.fileIO.getParentDirectory(folder) : ""
            // The names of the folders in the folder shown.
            property var names: []
            function relist() {
                names = chooser.fileIO ? chooser.fileIO.listFolders(folder) : []
            }
            onFolderChanged: relist()
            readonly property bool canGoUp: String(parentFolder) !== ""
            // "" or why the last new folder could not be made.
            property string makeError: ""

            function openFolder(url) {
                folder = url
                list.contentY = 0
            }
            function up() {
                if (canGoUp)
                    openFolder(parentFolder)
            }
            function makeFolder(name) {
                if (!chooser.fileIO)
                    return "Folders cannot be made here."
                var why = chooser.fileIO.makeFolder(folder, name)
                if (why === "")
                    openFolder(chooser.fileIO.childUrl(folder, name.trim()))
                return why
            }
            function accept() { chooser.finished(panel, folder) }
            function reject() { chooser.finished(panel) }

            anchors.fill: parent
            color: "#b0000000"
            // Nothing reaches the page below.
            MouseArea { anchors.fill: parent }
            Keys.onEscapePressed: reject()
            Component.onCompleted: {
                relist()
                forceActiveFocus()
            }

            Rectangle {
                id: box
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacing, 760)
                height: parent.height - 2 * Theme.spacing
                color: Theme.panel
                radius: Theme.radius
                antialiasing: false
                border.color: Theme.outline

                Column {
                    id: top
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
                    spacing: Theme.spacing / 2
                    Text {
                        objectName: "chooserTitle"
                        width: parent.width
                        text: chooser.title
                        // A show's name of any length.
                        readonly property bool mayElide: true
                        elide: Text.ElideRight
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLarge
                    }
                    Text {
                        objectName: "chooserPath"
                        width: parent.width
                        // The end of a long path is what tells folders apart.
                        readonly property bool mayElide: true
                        elide: Text.ElideLeft
                        text: chooser.localPath(panel.folder)
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    // Up, and a new folder in the folder shown.
                    Row {
                        spacing: Theme.spacing
                        visible: !naming.visible
                        TextButton {
                            objectName: "chooserUp"
                            text: "▲ Up"
                            enabled: panel.canGoUp
                            onClicked: panel.up()
                        }
                        TextButton {
                            objectName: "chooserNewFolder"
                            text: "New folder..."
                            visible: chooser.fileIO !== null
                            onClicked: {
                                panel.makeError = ""
                                nameInput.text = ""
                                naming.visible = true
                                nameInput.forceActiveFocus()
                            }
                        }
                    }
                    // The new folder's name.
                    Row {
                        id: naming
                        objectName: "chooserNaming"
                        visible: false
                        spacing: Theme.spacing
                        function make() {
                            panel.makeError = panel.makeFolder(nameInput.text)
                            if (panel.makeError === "")
                                naming.visible = false
                        }
                        // The question goes, and its message with it.
                        function close() {
                            naming.visible = false
                            panel.makeError = ""
                        }
                        Rectangle {
                            width: top.width - makeButton.width - cancelName.width - 2 * Theme.spacing
                            height: Theme.touch
                            color: Theme.track
                            radius: Theme.radius
                            antialiasing: false
                            border.color: Theme.outline
                            TextInput {
                                id: nameInput
                                objectName: "chooserNameInput"
                                anchors.fill: parent
                                anchors.margins: Theme.spacing
                                verticalAlignment: TextInput.AlignVCenter
                                clip: true
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontNormal
                                onAccepted: naming.make()
                                onTextChanged: panel.makeError = ""
                                Keys.onEscapePressed: naming.close()
                            }
                        }
                        TextButton {
                            id: makeButton
                            objectName: "chooserMake"
                            text: "Make"
                            enabled: nameInput.text.trim() !== ""
                            onClicked: naming.make()
                        }
                        TextButton {
                            id: cancelName
                            objectName: "chooserCancelName"
                            text: "Cancel"
                            onClicked: naming.close()
                        }
                    }
                }

                // The folders in the folder shown: a tap opens one.
                ListView {
                    id: list
                    objectName: "chooserFolders"
                    property Item scrollCue: listCue
                    anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: bottomRow.top
                              margins: Theme.spacing }
                    clip: true
                    spacing: 4
                    boundsBehavior: Flickable.StopAtBounds
                    currentIndex: -1
                    model: panel.names
                    // The question is answered (or cancelled) first.
                    enabled: !naming.visible
                    opacity: enabled ? 1.0 : 0.4
                    delegate: Rectangle {
                        required property string modelData
                        readonly property string fileName: modelData
                        objectName: "chooserFolder_" + fileName
                        width: list.width - listCue.width
                        height: Theme.touch
                        radius: Theme.radius
                        antialiasing: false
                        color: rowArea.pressed ? Theme.accent : Theme.panelRaised
                        border.color: Theme.outline
                        Text {
                            anchors { left: parent.left; right: arrow.left; verticalCenter: parent.verticalCenter
                                      leftMargin: Theme.spacing; rightMargin: Theme.spacing }
                            // A folder's name of any length.
                            readonly property bool mayElide: true
                            elide: Text.ElideRight
                            text: fileName
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontNormal
                        }
                        Text {
                            id: arrow
                            anchors { right: parent.right; rightMargin: Theme.spacing; verticalCenter: parent.verticalCenter }
                            text: "›"
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontLarge
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            onClicked: panel.openFolder(chooser.fileIO.childUrl(panel.folder, fileName))
                        }
                    }
                }
                ScrollCue { id: listCue; target: list }
                Text {
                    objectName: "chooserEmpty"
                    anchors { left: list.left; right: list.right; top: list.top; topMargin: Theme.spacing }
                    visible: panel.names.length === 0
                    text: "No folders in here"
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }

                // Why the name was refused: part of the question, under it,
                // over the rows (which do not move for it).
                Rectangle {
                    objectName: "chooserMessage"
                    anchors { left: top.left; right: top.right; top: top.bottom; topMargin: Theme.spacing / 2 }
                    height: error.implicitHeight + 2 * Theme.spacing
                    visible: naming.visible && panel.makeError !== ""
                    color: Theme.panelRaised
                    radius: Theme.radius
                    antialiasing: false
                    border.color: Theme.warning
                    border.width: 2
                    Text {
                        id: error
                        objectName: "chooserError"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                  margins: Theme.spacing }
                        text: panel.makeError
                        wrapMode: Text.Wrap
                        color: Theme.warning
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                }

                Row {
                    id: bottomRow
                    anchors { right: parent.right; bottom: parent.bottom; margins: Theme.spacing }
                    spacing: Theme.spacing
                    TextButton {
                        objectName: "chooserCancel"
                        text: "Cancel"
                        onClicked: panel.reject()
                    }
                    TextButton {
                        objectName: "chooserAccept"
                        text: chooser.acceptText
                        highlighted: true
                        enabled: String(panel.folder) !== ""
                        onClicked: panel.accept()
                    }
                }
            }
        }
    }
}
