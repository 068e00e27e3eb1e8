// Setup: the offline console model (Apply, Cancel; shown offline only), the
// working folder, the import of an earlier release's settings, the
// preferences, the layers and custom strips, the soft keys, the mixer
// configuration, the ganging, the soft rotaries, the console's surface,
// listen, the signal generator and the developer tools (each its own page,
// built when first opened and shown in place of this one under a bar with
// its title and the one "Close"), the master fader's listen mode and the
// reset of the whole mix to a role's defaults.  While tips are on, a tip
// heads the page.
import QtQuick
import PersistentLocalSettingsSingleton 1.0
import controls

Item {
    id: page
    property var root: null
    // The item the developer page's screenshot takes (the home page).
    property Item screenshotTarget: page
    readonly property var editor: root ? root.menu.editorSettings : null
    readonly property var folders: root ? root.workingFSManager : null
    // Working offline: only then is the offline console model chosen here
    // (online the console is the model).
    readonly property bool offline: root ? root.connectionManager.offlineMode : true

    // The working folder chosen in the dialog, in this order: a "SHOWS"
    // folder inside a valid one is offered to be replaced by its parent; a
    // folder without the layout is offered to be made one; then the folder is
    // taken, the show folders in it ("SHOW" and four digits, nothing else)
    // not in its SHOWS yet are copied there, and when some were, removing
    // every original whose copy in SHOWS is whole (those copied at an earlier
    // choice too) is offered, naming them.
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
            // All three are made or none; when they cannot be, the user is
            // told why and the working folder stays what it was.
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
        folders.copyShowsToShowsDirectory(url)
        // Only the originals the question names go.
        var whole = folders.wholeShows
        if (folders.copiedShows.length > 0 && whole.length > 0)
            confirm.ask(originalsQuestion(folders.copiedShows, whole),
                        function () { folders.removeOriginalShows(url, whole) }, null)
    }
    // "SHOW0000", "SHOW0000 and SHOW0001", "SHOW0000, SHOW0001 and SHOW0002";
    // of more than five the first four and the count of the rest.
    function nameList(names) {
        if (names.length === 1)
            return names[0]
        var shown = names.length > 5 ? names.slice(0, 4) : names.slice(0, names.length - 1)
        var rest = names.length > 5 ? (names.length - 4) + " more" : names[names.length - 1]
        return shown.join(", ") + " and " + rest
    }
    // "The show folder SHOW0000 was copied into SHOWS. Remove the original?",
    // or the count and the names of several; with originals copied at an
    // earlier choice, whose copies are whole too, those as well:
    // "The show folder SHOW0001 was copied into SHOWS, which already held a
    // copy of SHOW0000. Remove the originals of SHOW0000 and SHOW0001?"
    function originalsQuestion(copied, whole) {
        var done = copied.length === 1 ? "The show folder " + copied[0] + " was copied into SHOWS"
                                       : "The " + copied.length + " show folders " + nameList(copied)
                                         + " were copied into SHOWS"
        var earlier = whole.filter(function (name) { return copied.indexOf(name) < 0 })
        if (earlier.length === 0)
            return done + (whole.length === 1 ? ". Remove the original?" : ". Remove the originals?")
        return done + ", which already held " + (earlier.length === 1 ? "a copy of " : "copies of ") + nameList(earlier)
                + ". Remove the originals of " + nameList(whole) + "?"
    }


    // The offline model's tip only where the model is chosen.
    readonly property var tips: [
        "every page opened from here closes with Close, at the top right.",
        "input pairs linked in Mixer configuration lose their pans: Apply asks first."
    ].concat(offline ? ["the offline console model takes effect with Apply, and stays for the next start."] : [])
    // The tip of this visit: the next one each time the page is shown.
    // Tips stay on until they are switched off in the preferences.
    property int tipIndex: 0
    property bool tipSeen: false
    Component.onCompleted: tipSeen = visible
    onVisibleChanged: {
        if (visible) {
            tipSeen = true
        } else if (tipSeen) {
            tipSeen = false
            tipIndex = tipIndex + 1
        }
    }

    readonly property bool subpageShown: subpage !== null
    // The sub-page shown (its loader), or null; every sub-page closes through
    // the one "Close" of the bar above it.
    readonly property var subpage: [preferencesPage, softRotaries, layersPage, softKeysPage, mixerConfigPage, gangingPage, surfacePage,
                                    listenPage, sigGenPage, devPage].find(function (l) { return l.shown }) || null

    Rectangle {
        id: subBar
        objectName: "setupSubBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: page.subpageShown ? Theme.touch : 0
        visible: page.subpageShown
        color: Theme.panel
        Text {
            objectName: "setupSubTitle"
            anchors { left: parent.left; right: subClose.left; verticalCenter: parent.verticalCenter
                      leftMargin: 2 * Theme.spacing; rightMargin: Theme.spacing }
            text: page.subpage ? page.subpage.title : ""
            color: Theme.text
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
        }
        TextButton {
            id: subClose
            objectName: "setupSubClose"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: Theme.spacing }
            text: "Close"
            onClicked: page.subpage.shown = false
        }
    }
    // A section's title: it stays on the page of the first control under it.
    component Heading: Text {
        readonly property bool heading: true
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }
    component SubPageLoader: PageLoader {
        property string title: ""
    }

    Flickable {
        objectName: "setupScroll"
        id: setupScroll
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: setupScrollCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: setupScrollCue; parent: setupScroll; target: setupScroll
                    room: Math.max(0, page.height - 4 * Theme.spacing) }
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        height: setupScrollCue.shown
        visible: !page.subpageShown
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width
            onPositioningComplete: Qt.callLater(setupScrollCue.restOnAPage)
            spacing: 2 * Theme.spacing

            // While tips are on, one tip a visit.
            Text {
                objectName: "tipText"
                width: parent.width
                visible: PersistentLocalSettings.showTips
                wrapMode: Text.Wrap
                text: "Tip: " + page.tips[page.tipIndex % page.tips.length]
                color: Theme.active
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }

            Heading {
                objectName: "offlineModelHeading"
                visible: page.offline
                text: "Offline console model"
            }
            Row {
                objectName: "offlineModelRow"
                visible: page.offline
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

            Heading { text: "Working folder" }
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

            Heading { text: "Load Settings From Previous Version" }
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

            Heading { text: "Preferences" }
            TextButton {
                objectName: "preferencesButton"
                text: "Preferences..."
                onClicked: preferencesPage.shown = true
            }

            Heading { text: "Layers and custom strips" }
            TextButton {
                objectName: "layersButton"
                text: "Edit layers..."
                enabled: page.root !== null && page.root.layerManager !== null
                onClicked: layersPage.shown = true
            }

            Heading { text: "Soft keys" }
            TextButton {
                objectName: "softKeysButton"
                text: "Edit soft keys..."
                enabled: page.root !== null && page.root.softKeyManager !== null
                onClicked: softKeysPage.shown = true
            }

            Heading { text: "Mixer" }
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

            Heading { text: "Soft rotaries" }
            TextButton {
                objectName: "softRotariesButton"
                text: "Edit soft rotaries..."
                enabled: page.root !== null && page.root.softRotaryManager !== null
                onClicked: softRotaries.shown = true
            }

            Heading { text: "Surface" }
            TextButton {
                objectName: "surfaceButton"
                text: "Surface brightness..."
                enabled: page.root !== null && page.root.surfaceOptionsDriver !== null
                onClicked: surfacePage.shown = true
            }

            Heading { text: "Master fader" }
            TextButton {
                objectName: "masterFaderButton"
                readonly property var mode: page.root ? page.root.monitorFaderModeDriver : null
                width: Math.max(6 * Theme.touch, implicitWidth)
                text: mode && mode.modeIsListenLevel ? "Master fader: listen level" : "Master fader: Main LR"
                highlighted: mode !== null && mode.modeIsListenLevel
                enabled: mode !== null
                onClicked: mode.modeIsListenLevel = !mode.modeIsListenLevel
            }

            Heading { text: "Reset mix..." }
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

            Heading { text: "Listen and signal generator" }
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

            Heading { text: "Developer" }
            TextButton {
                objectName: "devButton"
                text: "Developer tools..."
                enabled: page.root !== null && page.root.devDriver !== null
                onClicked: devPage.shown = true
            }
        }
    }

    FolderChooser {
        id: folderDialog
        objectName: "workingFolderDialog"
        title: "Working folder"
        acceptText: "Use this folder"
        fileIO: page.root && page.root.fileIO ? page.root.fileIO : null
        // In the working folder when there is one, else in the user's home
        // (not wherever the program was started).
        currentFolder: page.folders && page.folders.workingDirIsValid ? page.folders.workingDirUrl
                       : page.root && page.root.fileIO ? page.root.fileIO.homeFolderUrl() : ""
        onChosen: folder => page.chooseFolder(folder)
    }

    SubPageLoader {
        id: preferencesPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Preferences"
        sourceComponent: PreferencesPage {
            objectName: "preferencesPage"
            root: page.root
        }
    }

    SubPageLoader {
        id: softRotaries
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Soft rotaries"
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
        }
    }

    SubPageLoader {
        id: layersPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Layers and custom strips"
        sourceComponent: LayersPage {
            objectName: "layersPage"
            manager: page.root ? page.root.layerManager : null
        }
    }

    SubPageLoader {
        id: softKeysPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Soft keys"
        sourceComponent: SoftKeysPage {
            objectName: "softKeysPage"
            manager: page.root ? page.root.softKeyManager : null
            channels: page.root ? page.root.channelManager : null
            ledDriver: page.root ? page.root.indicators.paflSoftKeyLedDriver : null
        }
    }

    SubPageLoader {
        id: mixerConfigPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Mixer configuration"
        sourceComponent: MixerConfigPage {
            objectName: "mixerConfigPage"
            manager: page.root ? page.root.mixerConfigManager : null
        }
    }

    SubPageLoader {
        id: gangingPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Ganging"
        sourceComponent: GangingPage {
            objectName: "gangingPage"
            manager: page.root ? page.root.gangManager : null
        }
    }

    SubPageLoader {
        id: surfacePage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Surface"
        sourceComponent: SurfacePage {
            objectName: "surfacePage"
            holder: page.root ? page.root.surfaceOptionsDriver : null
        }
    }

    SubPageLoader {
        id: listenPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Listen"
        sourceComponent: ListenPage {
            objectName: "listenPage"
            model: page.root ? page.root.setupDriverModels.pafl : null
        }
    }

    SubPageLoader {
        id: sigGenPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Signal generator"
        sourceComponent: SigGenPage {
            objectName: "sigGenPage"
            model: page.root ? page.root.setupDriverModels.sigGen : null
            channelManager: page.root ? page.root.channelManager : null
        }
    }

    // Developer tools: a screenshot, an image to the console.
    SubPageLoader {
        id: devPage
        anchors { left: parent.left; right: parent.right; top: subBar.bottom; bottom: parent.bottom }
        title: "Developer tools"
        sourceComponent: DevPage {
            objectName: "devPage"
            root: page.root
            target: page.screenshotTarget
        }
    }

    ConfirmPanel {
        id: confirm
        objectName: "setupConfirm"
        anchors.fill: parent
    }
}
