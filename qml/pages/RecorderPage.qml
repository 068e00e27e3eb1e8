// KX Drive: the console's USB recorder and player.  The stereo side (player
// with the recordings list and the playlist, recorder) and the multitrack
// side (player with its recordings list, recorder), each with its transport,
// state lights, times, names, position, loads and error count; the data rate
// (a pending choice applied or cancelled), the playback mode and the USB
// meters labelled with the routed channel names.  The states shown are the
// console's: a button sends a command and the next report moves the page.
// The transport is greyed, with the reason beside it, while no drive is ready
// (offline there is none).  The stereo and the multitrack player each have
// their playback mode.
import QtQuick
import TDQml 1.0
import controls
import metering

Rectangle {
    id: page

    // cUSBConfigManager.
    property var manager: null
    property bool offline: false
    readonly property string notReadyText: offline ? "Offline: no console drive to play or record"
                                                   : "No USB drive is ready in the console"
    readonly property var stereo: manager ? manager.kxDriveStereoDriver : null
    readonly property var multi: manager ? manager.kxDriveMultiDriver : null
    readonly property var meters: manager ? manager.meterDriverHolder : null

    // "1:02:03" or "2:03" from a time in seconds.
    function clock(seconds) {
        const s = Math.max(0, Math.floor(seconds))
        const h = Math.floor(s / 3600)
        const m = Math.floor((s % 3600) / 60)
        const ss = ("0" + (s % 60)).slice(-2)
        return h > 0 ? h + ":" + ("0" + m).slice(-2) + ":" + ss : m + ":" + ss
    }
    function percent(load) { return Math.round(load * 100) + " %" }

    color: Theme.background

    // The playback-mode light follows the console's mode.
    Binding {
        target: page.manager ? page.manager.playbackMode : null
        property: "currentIndex"
        when: page.manager !== null && page.stereo !== null
        value: page.manager && page.stereo ? page.manager.playbackMode.indexForValue(page.stereo.playbackMode) : -1
    }

    component Label: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    component Heading: Label {
        // A section's title: it stays on the page of the first control under it.
        readonly property bool heading: true
        font.pixelSize: Theme.fontLarge
        height: Theme.touch
    }
    // A state light: lit in its colour while `on`.
    component Light: Rectangle {
        property alias text: lightLabel.text
        property bool on: false
        property color litColor: Theme.accent
        width: Math.max(2 * Theme.touch, lightLabel.implicitWidth + Theme.spacing)
        height: Theme.touch * 0.6
        radius: height / 2
        color: on ? litColor : Theme.panel
        border.color: on ? litColor : Theme.outline
        Text {
            id: lightLabel
            anchors.centerIn: parent
            color: parent.on ? Theme.background : Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.bold: parent.on
        }
    }
    // The playback position: drag or tap, sent on release as total x position.
    component Position: Rectangle {
        id: position
        property var driver: null
        readonly property real total: driver ? driver.totalPlayTime : 0
        readonly property real shown: area.pressed ? area.fraction : (total > 0 ? driver.currentPlayTime / total : 0)
        // Pixels of drag from the start to the end.
        readonly property real dragTravel: width
        height: Theme.touch
        radius: Theme.radius
        antialiasing: false
        color: Theme.track
        border.color: Theme.outline
        opacity: total > 0 ? 1 : 0.4
        Rectangle {
            width: Math.max(0, Math.min(1, position.shown)) * parent.width
            height: parent.height
            radius: parent.radius
            antialiasing: false
            color: Theme.panelRaised
        }
        Rectangle {
            x: Math.max(0, Math.min(1, position.shown)) * (parent.width - width)
            width: Theme.spacing
            height: parent.height
            radius: 3
            antialiasing: false
            color: Theme.accent
        }
        MouseArea {
            id: area
            property real fraction: 0
            anchors.fill: parent
            enabled: position.total > 0
            onPressed: (mouse) => fraction = Math.max(0, Math.min(1, mouse.x / width))
            onPositionChanged: (mouse) => fraction = Math.max(0, Math.min(1, mouse.x / width))
            onReleased: position.driver.setPlaybackPosition(Math.round(position.total * fraction))
        }
    }
    // A file list over a menu model: one touch row per file; `opened` with
    // the file's cache slot.  While chunks arrive it shows the busy bar.
    component FileList: Rectangle {
        id: fileList
        property var menuModel: null
        property bool keyIn: false
        property string title: ""
        property int chosen: -1
        readonly property int count: menuModel ? menuModel.items.count : 0
        property bool reading: false
        signal opened(int slot)
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline
        onCountChanged: { if (count > 0) { reading = true; readTimer.restart() } else reading = false }
        Timer { id: readTimer; interval: 800; onTriggered: fileList.reading = false }
        Label {
            id: listTitle
            anchors { left: parent.left; right: openButton.left; top: parent.top; margins: Theme.spacing / 2 }
            height: Theme.touch
            // Two lines where the list is narrow ("Recordings" over "(3)").
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 0.9
            text: fileList.title + " (" + fileList.count + ")"
        }
        TextButton {
            id: openButton
            objectName: fileList.objectName + "_open"
            anchors { right: parent.right; top: parent.top; margins: Theme.spacing / 2 }
            width: 2 * Theme.touch
            text: "Open"
            enabled: fileList.chosen >= 0 && fileList.chosen < fileList.count
            onClicked: fileList.opened(fileList.menuModel.items.get(fileList.chosen).value)
        }
        ProgressBar {
            objectName: fileList.objectName + "_reading"
            anchors { left: parent.left; right: parent.right; top: listTitle.bottom; margins: Theme.spacing / 2 }
            visible: fileList.reading
            busy: true
            text: "Reading the USB key… " + fileList.count
        }
        Label {
            anchors.centerIn: parent
            visible: fileList.count === 0
            color: Theme.textDim
            text: fileList.keyIn ? "No files" : "No USB key"
        }
        ListView {
            id: rows
            objectName: fileList.objectName + "_rows"
            // The cue at its right edge says more files lie below.  As high
            // as the whole rows that fit, paged by them.
            property Item scrollCue: rowsCue
            ScrollCue { id: rowsCue; parent: rows; target: rows; snap: Theme.touch + rows.spacing }
            anchors { left: parent.left; right: parent.right; top: listTitle.bottom; margins: Theme.spacing / 2 }
            anchors.topMargin: fileList.reading ? Theme.touch : Theme.spacing / 2
            height: rowsCue.fit(fileList.height - y - Theme.spacing / 2)
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            // Rows beyond the view are made only when scrolled to: a row made
            // ahead in the background is cancelled by index, and the key's
            // going empties the list under it ("DelegateModel::cancel: index
            // out range").
            cacheBuffer: 0
            model: fileList.menuModel ? fileList.menuModel.items : null
            delegate: Rectangle {
                required property int index
                required property QtObject qtObject
                objectName: fileList.objectName + "_row_" + index
                // Clear of the cue's lane.
                width: ListView.view.width - rowsCue.lane
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: index === fileList.chosen ? Theme.accent : rowTap.pressed ? Theme.panelRaised : "transparent"
                Label {
                    anchors { fill: parent; leftMargin: Theme.spacing; rightMargin: Theme.spacing }
                    // A file's name, of any length.
                    readonly property bool mayElide: true
                    text: qtObject ? qtObject.buttonText : ""
                }
                MouseArea { id: rowTap; anchors.fill: parent; onClicked: fileList.chosen = index }
            }
        }
    }
    // Transport, lights, times and names, position and loads of one side.
    component Side: Rectangle {
        id: side
        property var driver: null
        property string title: ""
        property bool playActive: false
        property bool playPaused: false
        property bool playArmed: false
        property bool recActive: false
        property bool recPaused: false
        property bool recArmed: false
        // The drive is there: the transport works.
        readonly property bool ready: driver !== null && driver.kxDriveUSBKey
        signal prev()
        signal stop()
        signal playPause()
        signal next()
        signal recStop()
        signal recPause()
        signal record()
        color: Theme.panel
        radius: Theme.radius
        antialiasing: false
        border.color: Theme.outline
        implicitHeight: sideColumn.implicitHeight + 2 * Theme.spacing
        // The transport's buttons share the row with its state light, as
        // wide as the side leaves them (a touch target at the least).
        readonly property real buttonWidth: Math.max(Theme.touch, Math.min(2 * Theme.touch,
            (sideColumn.width - 2 * Theme.touch - 4 * Theme.spacing / 2) / 4))

        Column {
            id: sideColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
            spacing: Theme.spacing / 2
            Row {
                // The side's title with its lights: it stays on the page of
                // what it heads.
                readonly property bool heading: true
                width: parent.width
                spacing: Theme.spacing
                Heading { text: side.title; width: parent.width - keyLight.width - fullLight.width - 2 * parent.spacing }
                Light { id: keyLight; anchors.verticalCenter: parent.verticalCenter; text: side.driver && side.driver.kxDriveUSBKey ? "USB key" : "No key"; on: side.driver !== null && side.driver.kxDriveUSBKey }
                Light { id: fullLight; objectName: side.objectName + "_full"; anchors.verticalCenter: parent.verticalCenter; text: "Full"; on: side.driver !== null && side.driver.kxDriveUSBFull; litColor: Theme.warning }
            }
            Label { objectName: side.objectName + "_why"; width: parent.width; visible: !side.ready; text: page.notReadyText; color: Theme.warning }
            Row {
                spacing: Theme.spacing / 2
                TextButton { objectName: side.objectName + "_prev"; text: "Prev"; enabled: side.ready; width: side.buttonWidth; onClicked: side.prev() }
                TextButton { objectName: side.objectName + "_stop"; text: "Stop"; enabled: side.ready; width: side.buttonWidth; onClicked: side.stop() }
                TextButton { objectName: side.objectName + "_play"; text: side.playActive ? "Pause" : "Play"; enabled: side.ready; width: side.buttonWidth; highlighted: side.playActive; onClicked: side.playPause() }
                TextButton { objectName: side.objectName + "_next"; text: "Next"; enabled: side.ready; width: side.buttonWidth; onClicked: side.next() }
                Light { anchors.verticalCenter: parent.verticalCenter; objectName: side.objectName + "_playLight"; text: side.playActive ? "Playing" : side.playPaused ? "Paused" : side.playArmed ? "Armed" : "Stopped"; on: side.playActive || side.playPaused || side.playArmed }
            }
            Label { objectName: side.objectName + "_playName"; width: parent.width; text: side.driver && side.driver.currentPlayFilename !== "" ? side.driver.currentPlayFilename : "—" }
            Row {
                spacing: Theme.spacing
                width: parent.width
                Label { objectName: side.objectName + "_playTime"; width: 4 * Theme.touch; text: side.driver ? page.clock(side.driver.currentPlayTime) + " / " + page.clock(side.driver.totalPlayTime) : "" }
                Position { objectName: side.objectName + "_position"; driver: side.driver; width: parent.width - 4 * Theme.touch - Theme.spacing }
            }
            Row {
                spacing: Theme.spacing / 2
                TextButton { objectName: side.objectName + "_recStop"; text: "Stop"; enabled: side.ready; width: side.buttonWidth; onClicked: side.recStop() }
                TextButton { objectName: side.objectName + "_recPause"; text: "Pause"; enabled: side.ready; width: side.buttonWidth; highlighted: side.recPaused; onClicked: side.recPause() }
                TextButton { objectName: side.objectName + "_record"; text: "Record"; enabled: side.ready; width: side.buttonWidth; highlighted: side.recActive; onClicked: side.record() }
                Light { anchors.verticalCenter: parent.verticalCenter; objectName: side.objectName + "_recLight"; text: side.recActive ? "Recording" : side.recPaused ? "Paused" : side.recArmed ? "Armed" : "Stopped"; on: side.recActive || side.recPaused || side.recArmed; litColor: Theme.warning }
            }
            Label { objectName: side.objectName + "_recName"; width: parent.width; text: (side.driver && side.driver.currentRecFilename !== "" ? side.driver.currentRecFilename : "—") + "   " + (side.driver ? page.clock(side.driver.currentRecTime) + " / " + page.clock(side.driver.totalRecTime) : "") }
            Label {
                objectName: side.objectName + "_loads"
                width: parent.width
                color: Theme.textDim
                font.pixelSize: Theme.fontSmall
                text: side.driver ? "Play load " + page.percent(side.driver.usbPlaybackLoad) + "   Record load " + page.percent(side.driver.usbRecordLoad) + "   Errors " + side.driver.errorCount : ""
            }
        }
    }
    // One USB meter with its number (when given) and name under it.
    component NamedMeter: Column {
        property alias driver: m.driver
        property string number: ""
        property string name: ""
        width: Theme.touch
        spacing: 2
        Meter { id: m; anchors.horizontalCenter: parent.horizontalCenter; width: 14; height: 110 }
        Text {
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            text: parent.number
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall - 2
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: parent.name
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall - 2
        }
    }

    // The page scrolls where the window is too low for it (the multitrack
    // transport and the meters below the fold): the cue at its right edge
    // says so.
    Flickable {
        id: flick
        objectName: "recorderFlick"
        // It rests and pages on whole controls, as high as those that fit.
        property Item scrollCue: recorderCue
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: recorderCue.shown
        contentHeight: content.implicitHeight + 2 * Theme.spacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: Theme.spacing
            y: Theme.spacing
            // Clear of the cue's lane.
            width: flick.width - 2 * Theme.spacing - recorderCue.lane
            spacing: Theme.spacing

            // Stereo: its transport beside the recordings list and playlist.
            Row {
                width: parent.width
                spacing: Theme.spacing
                Side {
                    id: stereoSide
                    objectName: "stereo"
                    width: (parent.width - 2 * Theme.spacing) * 0.5
                    title: "Stereo"
                    driver: page.stereo
                    playActive: page.stereo !== null && page.stereo.stereoPlayActive
                    playPaused: page.stereo !== null && page.stereo.stereoPlayPaused
                    playArmed: page.stereo !== null && page.stereo.stereoPlayArmed
                    recActive: page.stereo !== null && page.stereo.stereoRecordActive
                    recPaused: page.stereo !== null && page.stereo.stereoRecordPaused
                    recArmed: page.stereo !== null && page.stereo.stereoRecordArmed
                    onPrev: page.stereo.stereoPlayCmdPrev()
                    onStop: page.stereo.stereoPlayCmdStop()
                    onPlayPause: page.stereo.stereoPlayCmdPlayPause()
                    onNext: page.stereo.stereoPlayCmdNext()
                    onRecStop: page.stereo.stereoRecordCmdStop()
                    onRecPause: page.stereo.stereoRecordCmdPlay()
                    onRecord: page.stereo.stereoRecordCmdRecord()
                }
                FileList {
                    objectName: "stereoRecordings"
                    width: (parent.width - 2 * Theme.spacing) * 0.25
                    height: stereoSide.height
                    title: "Recordings"
                    menuModel: page.manager ? page.manager.stereoRecordList : null
                    keyIn: page.stereo !== null && page.stereo.kxDriveUSBKey
                    onOpened: (slot) => page.stereo.sendStereoPlayOpenCmd(false, slot)
                }
                FileList {
                    objectName: "stereoPlaylist"
                    width: (parent.width - 2 * Theme.spacing) * 0.25
                    height: stereoSide.height
                    title: "Playlist"
                    menuModel: page.manager ? page.manager.stereoPlaybackList : null
                    keyIn: page.stereo !== null && page.stereo.kxDriveUSBKey
                    onOpened: (slot) => page.stereo.sendStereoPlayOpenCmd(true, slot)
                }
            }

            // Multitrack: its transport beside its recordings list.
            Row {
                width: parent.width
                spacing: Theme.spacing
                Side {
                    id: multiSide
                    objectName: "multi"
                    width: (parent.width - 2 * Theme.spacing) * 0.5
                    title: "Multitrack"
                    driver: page.multi
                    playActive: page.multi !== null && page.multi.multiPlayActive
                    playPaused: page.multi !== null && page.multi.multiPlayPaused
                    playArmed: page.multi !== null && page.multi.multiPlayArmed
                    recActive: page.multi !== null && page.multi.multiRecordActive
                    recPaused: page.multi !== null && page.multi.multiRecordPaused
                    recArmed: page.multi !== null && page.multi.multiRecordArmed
                    onPrev: page.multi.multiPlayCmdPrev()
                    onStop: page.multi.multiPlayCmdStop()
                    onPlayPause: page.multi.multiPlayCmdPlayPause()
                    onNext: page.multi.multiPlayCmdNext()
                    onRecStop: page.multi.multiRecordCmdStop()
                    onRecPause: page.multi.multiRecordCmdPlayPause()
                    onRecord: page.multi.multiRecordCmdRecord()
                }
                FileList {
                    objectName: "multiRecordings"
                    width: (parent.width - 2 * Theme.spacing) * 0.5 + Theme.spacing
                    height: multiSide.height
                    title: "Multitrack recordings"
                    menuModel: page.manager ? page.manager.multiRecordList : null
                    keyIn: page.multi !== null && page.multi.kxDriveUSBKey
                    onOpened: (slot) => page.multi.sendMultiPlayOpenCmd(slot)
                }
            }

            // Data rate and playback mode.
            Row {
                width: parent.width
                spacing: Theme.spacing
                Rectangle {
                    width: (parent.width - Theme.spacing) / 2
                    height: modeColumn.height
                    color: Theme.panel
                    radius: Theme.radius
                    antialiasing: false
                    border.color: Theme.outline
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
                        spacing: Theme.spacing / 2
                        Heading { text: "Data rate"; width: parent.width }
                        Row {
                            spacing: Theme.spacing / 2
                            Repeater {
                                model: page.manager ? page.manager.sampleRateModel.items : null
                                TextButton {
                                    required property int index
                                    required property QtObject qtObject
                                    objectName: "dataRate_" + index
                                    text: qtObject ? qtObject.buttonText : ""
                                    highlighted: page.manager.sampleRateModel.currentIndex === index
                                    onClicked: page.manager.setSampleRateIndex(index)
                                }
                            }
                        }
                        Row {
                            spacing: Theme.spacing / 2
                            visible: page.manager !== null && page.manager.cacheModified
                            TextButton { objectName: "dataRateApply"; text: "Apply"; onClicked: page.manager.applyCache() }
                            TextButton { objectName: "dataRateCancel"; text: "Cancel"; onClicked: page.manager.resetCache() }
                        }
                    }
                }
                Column {
                    id: modeColumn
                    width: (parent.width - Theme.spacing) / 2
                    spacing: Theme.spacing / 2
                    Heading { text: "Stereo playback mode"; width: parent.width }
                    Picker {
                        objectName: "playbackModePicker"
                        width: parent.width
                        menuModel: page.manager ? page.manager.playbackMode : null
                        selectOnTap: false
                        onPicked: (row) => page.stereo.sendPlaybackMode(menuModel.items.get(row).value)
                    }
                    Heading { text: "Multitrack playback mode"; width: parent.width }
                    // The same modes, lit from the multitrack player's own.
                    Flow {
                        objectName: "multiPlaybackMode"
                        width: parent.width
                        spacing: Theme.spacing / 2
                        Repeater {
                            model: page.manager ? page.manager.playbackMode.items : null
                            TextButton {
                                required property int index
                                required property QtObject qtObject
                                objectName: "multiMode_" + index
                                text: qtObject ? qtObject.buttonText : ""
                                highlighted: page.multi !== null && qtObject !== null
                                             && page.multi.playbackMode === qtObject.value
                                onClicked: page.multi.sendPlaybackMode(qtObject.value)
                            }
                        }
                    }
                }
            }

            // USB meters.
            Rectangle {
                width: parent.width
                height: meterColumn.implicitHeight + 2 * Theme.spacing
                color: Theme.panel
                radius: Theme.radius
                antialiasing: false
                border.color: Theme.outline
                Column {
                    id: meterColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
                    spacing: Theme.spacing / 2
                    Heading { text: "USB meters"; width: parent.width }
                    Row {
                        spacing: Theme.spacing / 2
                        NamedMeter { objectName: "stereoPlayL"; driver: page.meters ? page.meters.stereoPlyMeter1 : null; name: "Play L" }
                        NamedMeter { objectName: "stereoPlayR"; driver: page.meters ? page.meters.stereoPlyMeter2 : null; name: "Play R" }
                        NamedMeter { objectName: "stereoRecL"; driver: page.meters ? page.meters.stereoRecMeter1 : null; name: "Rec L" }
                        NamedMeter { objectName: "stereoRecR"; driver: page.meters ? page.meters.stereoRecMeter2 : null; name: "Rec R" }
                    }
                    Label { readonly property bool heading: true; text: "Multitrack playback"; font.pixelSize: Theme.fontSmall; color: Theme.textDim }
                    Flow {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: page.meters ? page.meters.multiTrackPlayMeters : null
                            NamedMeter {
                                required property int index
                                required property QtObject qtObject
                                objectName: "playMeter_" + index
                                driver: qtObject
                                number: index + 1
                                name: page.meters ? page.meters.inputRoutedNames.items.get(index).buttonText : ""
                            }
                        }
                    }
                    Label { readonly property bool heading: true; text: "Multitrack record"; font.pixelSize: Theme.fontSmall; color: Theme.textDim }
                    Flow {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: page.meters ? page.meters.multiTrackRecordMeters : null
                            NamedMeter {
                                required property int index
                                required property QtObject qtObject
                                objectName: "recordMeter_" + index
                                driver: qtObject
                                number: index + 1
                                name: page.meters ? page.meters.outputRoutedNames.items.get(index).buttonText : ""
                            }
                        }
                    }
                }
            }
        }
    }
    ScrollCue {
        id: recorderCue
        objectName: "recorderCue"
        target: flick
        room: page.height
    }
}
