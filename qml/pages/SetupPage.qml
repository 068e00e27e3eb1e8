// Setup: the offline console model (Apply, Cancel), the working folder, the
// import of an earlier release's settings, the tips, the layers and custom
// strips, the soft keys, the mixer configuration, the ganging, the soft
// rotaries and the console's surface (each its own page, built when first
// opened and shown in place of this one), the master fader's listen mode and
// the reset of the whole mix to a role's defaults.
import QtQuick
import QtQuick.Dialogs
import PersistentLocalSettingsSingleton 1.0
import controls

Item {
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


    readonly property bool subpageShown: softRotaries.shown || layersPage.shown || softKeysPage.shown
                                         || mixerConfigPage.shown || gangingPage.shown || surfacePage.shown
                                         || listenPage.shown || sigGenPage.shown

    Flickable {
        objectName: "setupScroll"
        anchors.fill: parent
        anchors.margins: 2 * Theme.spacing
        visible: !page.subpageShown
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

            Text {
                text: "Layers and custom strips"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            TextButton {
                objectName: "layersButton"
                text: "Edit layers..."
                enabled: page.root !== null && page.root.layerManager !== null
                onClicked: layersPage.shown = true
            }

            Text {
                text: "Soft keys"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            TextButton {
                objectName: "softKeysButton"
                text: "Edit soft keys..."
                enabled: page.root !== null && page.root.softKeyManager !== null
                onClicked: softKeysPage.shown = true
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

            Text {
                text: "Mixer"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "mixerConfigButton"
                    text: "Mixer configuration..."
                    enabled: page.root !== null && page.root.mixerConfigManager !== null
                    onClicked: mixerConfigPage.shown = true
                }
                TextButton {
                    objectName: "gangingButton"
                    text: "Ganging..."
                    enabled: page.root !== null && page.root.gangManager !== null
                    onClicked: gangingPage.shown = true
                }
            }

            Text {
                text: "Soft rotaries"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            TextButton {
                objectName: "softRotariesButton"
                text: "Edit soft rotaries..."
                enabled: page.root !== null && page.root.softRotaryManager !== null
                onClicked: softRotaries.shown = true
            }

            Text {
                text: "Surface"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            TextButton {
                objectName: "surfaceButton"
                text: "Surface brightness..."
                enabled: page.root !== null && page.root.surfaceOptionsDriver !== null
                onClicked: surfacePage.shown = true
            }

            Text {
                text: "Master fader"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            TextButton {
                objectName: "masterFaderButton"
                readonly property var mode: page.root ? page.root.monitorFaderModeDriver : null
                width: Math.max(6 * Theme.touch, implicitWidth)
                text: mode && mode.modeIsListenLevel ? "Master fader: listen level" : "Master fader: Main LR"
                highlighted: mode !== null && mode.modeIsListenLevel
                enabled: mode !== null
                onClicked: mode.modeIsListenLevel = !mode.modeIsListenLevel
            }

            Text {
                text: "Reset mix..."
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                Repeater {
                    // The role's reset type, and the console model: the
                    // offline model's box id offline, else 1.
                    model: [{ "text": "STANDARD", "type": 0 }, { "text": "MONITOR", "type": 1 }]
                    TextButton {
                        required property var modelData
                        objectName: "resetMix_" + modelData.text
                        width: Math.max(4 * Theme.touch, implicitWidth)
                        text: modelData.text
                        enabled: page.root !== null
                        onClicked: confirm.ask("Reset the whole mix to the " + modelData.text + " defaults?",
                                               function () {
                                                   const offline = page.root.connectionManager.offlineMode
                                                   page.root.resetMixSettings(modelData.type,
                                                       offline ? PersistentLocalSettings.offlineBoxID : 1)
                                               }, null)
                    }
                }
            }

            Text {
                text: "Listen and signal generator"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "listenButton"
                    text: "Listen..."
                    enabled: page.root !== null && page.root.setupDriverModels !== null
                    onClicked: listenPage.shown = true
                }
                TextButton {
                    objectName: "sigGenButton"
                    text: "Signal generator..."
                    enabled: page.root !== null && page.root.setupDriverModels !== null
                    onClicked: sigGenPage.shown = true
                }
            }
        }
    }

    PageLoader {
        id: softRotaries
        anchors.fill: parent
        sourceComponent: Item {
            objectName: "softRotaries"
            MouseArea {
                anchors.fill: parent  // nothing reaches the page below
            }
            SoftRotaryPage {
                objectName: "softRotaryPage"
                anchors.fill: parent
                manager: page.root ? page.root.softRotaryManager : null
                channelManager: page.root ? page.root.channelManager : null
            }
            TextButton {
                objectName: "softRotariesBack"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 2 * Theme.spacing
                text: "Back"
                onClicked: softRotaries.shown = false
            }
        }
    }

    FolderDialog {
        id: folderDialog
        title: "Working folder"
        onAccepted: page.chooseFolder(selectedFolder)
    }

    PageLoader {
        id: layersPage
        anchors.fill: parent
        sourceComponent: LayersPage {
            objectName: "layersPage"
            manager: page.root ? page.root.layerManager : null
            rightReserve: layersDone.width + Theme.spacing

            TextButton {
                id: layersDone
                objectName: "layersDone"
                anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
                text: "Done"
                onClicked: layersPage.shown = false
            }
        }
    }

    PageLoader {
        id: softKeysPage
        anchors.fill: parent
        sourceComponent: SoftKeysPage {
            objectName: "softKeysPage"
            manager: page.root ? page.root.softKeyManager : null
            channels: page.root ? page.root.channelManager : null
            bottomReserve: softKeysDone.height + 2 * Theme.spacing
            ledDriver: page.root ? page.root.indicators.paflSoftKeyLedDriver : null

            TextButton {
                id: softKeysDone
                objectName: "softKeysDone"
                anchors { left: parent.left; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: softKeysPage.shown = false
            }
        }
    }

    PageLoader {
        id: mixerConfigPage
        anchors.fill: parent
        sourceComponent: MixerConfigPage {
            objectName: "mixerConfigPage"
            manager: page.root ? page.root.mixerConfigManager : null

            TextButton {
                objectName: "mixerConfigDone"
                anchors { left: parent.left; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: mixerConfigPage.shown = false
            }
        }
    }

    PageLoader {
        id: gangingPage
        anchors.fill: parent
        sourceComponent: GangingPage {
            objectName: "gangingPage"
            manager: page.root ? page.root.gangManager : null

            TextButton {
                objectName: "gangingDone"
                anchors { left: parent.left; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: gangingPage.shown = false
            }
        }
    }

    PageLoader {
        id: surfacePage
        anchors.fill: parent
        sourceComponent: SurfacePage {
            objectName: "surfacePage"
            holder: page.root ? page.root.surfaceOptionsDriver : null

            TextButton {
                objectName: "surfaceDone"
                anchors { left: parent.left; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: surfacePage.shown = false
            }
        }
    }

    PageLoader {
        id: listenPage
        anchors.fill: parent
        sourceComponent: ListenPage {
            objectName: "listenPage"
            model: page.root ? page.root.setupDriverModels.pafl : null
            bottomReserve: listenDone.height + Theme.spacing

            TextButton {
                id: listenDone
                objectName: "listenDone"
                anchors { right: parent.right; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: listenPage.shown = false
            }
        }
    }

    PageLoader {
        id: sigGenPage
        anchors.fill: parent
        sourceComponent: SigGenPage {
            objectName: "sigGenPage"
            model: page.root ? page.root.setupDriverModels.sigGen : null

            TextButton {
                objectName: "sigGenDone"
                anchors { right: parent.right; bottom: parent.bottom; margins: 2 * Theme.spacing }
                text: "Done"
                onClicked: sigGenPage.shown = false
            }
        }
    }

    ConfirmPanel {
        id: confirm
        anchors.fill: parent
    }
}
