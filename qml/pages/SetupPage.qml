// Setup: the offline console model (Apply, Cancel), the working folder, the
// import of an earlier release's settings, and the tips.
import QtQuick
import QtQuick.Dialogs
import PersistentLocalSettingsSingleton 1.0
import controls

Rectangle {
    id: page
    property var root: null
    readonly property var editor: root ? root.menu.editorSettings : null
    readonly property var folders: root ? root.workingFSManager : null

    // The working folder chosen in the dialog, in this order: a "SHOWS"
    // folder inside a valid one is offered to be replaced by its parent; a
    // folder without the layout is offered to be made one; then the folder is
    // taken, the shows of the old folder are copied in, and when some were,
    // removing the originals is offered.
    function chooseFolder(url) {
        var parentUrl = root.fileIO.getParentDirectory(url)
        if (root.fileIO.compareDirectoryName(url, "SHOWS") && folders.isValidWorkingDirectory(parentUrl)) {
            confirm.ask("Use the folder above SHOWS as the working folder?", function () { takeFolder(parentUrl) },
                        function () { takeFolder(url) })
            return
        }
        takeFolder(url)
    }
    function takeFolder(url) {
        if (!folders.isValidWorkingDirectory(url)) {
            confirm.ask("The folder has no SHOWS, SCENES and LIBRARY folders. Create them?", function () {
                if (folders.createValidWorkingDirectory(url))
                    useFolder(url)
            }, null)
            return
        }
        useFolder(url)
    }
    function useFolder(url) {
        folders.workingDirUrl = url
        if (folders.copyShowsToShowsDirectory(url) > 0)
            confirm.ask("The shows were copied into the new folder. Remove the originals?",
                        function () { folders.removeOriginalShows(url) }, null)
    }

    color: Theme.background

    Flickable {
        anchors.fill: parent
        anchors.margins: 2 * Theme.spacing
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width
            spacing: 2 * Theme.spacing

            Text {
                text: "Offline console model"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                Picker {
                    objectName: "offlineModelPicker"
                    width: 360
                    menuModel: page.editor ? page.editor.offlineBoxIdMenuModel : null
                }
                Column {
                    spacing: Theme.spacing
                    TextButton {
                        objectName: "applyModel"
                        text: "Apply"
                        enabled: page.editor !== null && page.editor.changeIsPendingOfflineBoxId
                        onClicked: page.editor.applyPendingOfflineBoxId()
                    }
                    TextButton {
                        objectName: "cancelModel"
                        text: "Cancel"
                        enabled: page.editor !== null && page.editor.changeIsPendingOfflineBoxId
                        onClicked: page.editor.cancelPendingOfflineBoxId()
                    }
                }
            }

            Text {
                text: "Working folder"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                Text {
                    objectName: "workingFolder"
                    width: 600
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideMiddle
                    text: page.folders && page.folders.workingDirString.length > 0 ? page.folders.workingDirString : "None chosen"
                    color: page.folders && page.folders.workingDirIsValid ? Theme.text : Theme.warning
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                TextButton {
                    text: "Choose..."
                    onClicked: folderDialog.open()
                }
            }

            Text {
                text: "Load Settings From Previous Version"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                Picker {
                    id: previous
                    objectName: "previousSettings"
                    width: 360
                    visible: count > 0
                    menuModel: PersistentLocalSettings.availableSettings
                }
                Text {
                    visible: previous.count === 0
                    width: 360
                    anchors.verticalCenter: parent.verticalCenter
                    text: "No earlier release found"
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                TextButton {
                    text: "Load"
                    enabled: previous.currentIndex >= 0
                    onClicked: PersistentLocalSettings.upgradeSettingsFromVersion(
                                   PersistentLocalSettings.availableSettings.items.get(previous.currentIndex).buttonText)
                }
            }

            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "tipsButton"
                    text: PersistentLocalSettings.showTips ? "Tips: on" : "Tips: off"
                    highlighted: PersistentLocalSettings.showTips
                    onClicked: PersistentLocalSettings.showTips = !PersistentLocalSettings.showTips
                }
            }
        }
    }

    FolderDialog {
        id: folderDialog
        title: "Working folder"
        onAccepted: page.chooseFolder(selectedFolder)
    }

    ConfirmPanel {
        id: confirm
        anchors.fill: parent
    }
}
