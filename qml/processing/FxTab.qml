// The FX unit of the selected FX return or send ("FX Unit"): the program in
// the colour of its family with the preset name last loaded, and two views.
// "Program": dry and wet, one control per parameter the program has (a
// switch for the on/off ones), the tap buttons of the delay programs with
// their lamps, the de-esser's meter, and the graph of the dynamic EQ or the
// multiband compressor.  "Back Panel": where the unit takes its signal from,
// prepared in four pickers and sent with Apply, with the levels of the
// source and of the return beside it.
import QtQuick
import TDQml 1.0
import controls
import metering

Item {
    id: tab

    property QtObject holder: null
    readonly property QtObject panel: holder ? holder.fxBackPanelDriver : null
    readonly property int fxType: holder ? holder.uiFxType : FXDriverHolder.NONE
    property bool backPanelShown: false

    // The note values of a BPM delay (sixteenth triplet to dotted whole):
    // each note's length in quarter notes times its modifier.
    readonly property var noteLengths: [0.25, 0.25, 0.5, 0.25, 0.5, 1.0, 0.5, 1.0, 2.0, 1.0, 2.0, 4.0, 2.0, 4.0, 4.0]
    readonly property var noteModifiers: [0.6666666666, 1.0, 0.6666666666, 1.5, 1.0, 0.6666666666, 1.5, 1.0,
                                          0.6666666666, 1.5, 1.0, 0.6666666666, 1.5, 1.0, 1.5]
    // The tempo of a side of a BPM delay ("Delay", "Bucket Brigade"): the
    // side's delay in ms is its note at that tempo.  Empty for the other
    // programs, whose taps set a time only.
    function bpmText(noteDriver, timer) {
        const program = holder && holder.progTypeDriver ? holder.progTypeDriver.value & 0xff : 0
        if ((program !== 34 && program !== 35) || !noteDriver || !timer || !timer.driver || timer.driver.value <= 0)
            return ""
        const note = Math.trunc((noteDriver.value - 0x8000) / 16)
        const share = note >= 0 && note < noteLengths.length ? noteLengths[note] * noteModifiers[note] : 1.0
        return Math.round(60000 * share / timer.driver.value) + " BPM"
    }
    function dbText(driver) {
        return driver ? ((driver.value - 0x8000) / 256).toFixed(1) + " dB" : ""
    }
    readonly property bool multiband: fxType === FXDriverHolder.MULTI_BAND_3 || fxType === FXDriverHolder.MULTI_BAND_4
    // The multiband programs' band release and link state ("Release",
    // "Link State"), which a console on firmware 1.4.0 or 1.4.1 lacks.
    readonly property bool linkRelOffered: !multiband || !holder || !holder.multibandDrivers
                                           || holder.multibandDrivers.isLinkRelAvailable
    // The room under the header, and the height of a row of controls in it:
    // the full height of a knob with "-" and "+" under it where the program
    // has one and the room holds it, else a plain knob's, the buttons then
    // beside the value (Rotary `room`).  Every control of a row is as high,
    // so the view pages by rows of one pitch.
    readonly property real room: height - header.height - Theme.spacing
    readonly property bool anyFine: {
        const list = parameters()
        for (let i = 0; i < list.length; ++i) {
            const p = list[i]
            const steps = p.step > 0 && p.max !== p.min ? Math.max(1, Math.round(Math.abs(p.max - p.min) / p.step)) : 0
            if (!p.isSwitch && steps * 4 > 240)
                return true
        }
        return false
    }
    // The full height only where the room holds as many rows of it as of
    // the plain one: a page of two compact rows rather than one full.
    readonly property real fullHeight: 170 + Theme.touch + Theme.spacing / 2
    readonly property real rowHeight: anyFine && Math.floor((room + Theme.spacing) / (fullHeight + Theme.spacing))
                                                 >= Math.max(1, Math.floor((room + Theme.spacing) / (170 + Theme.spacing)))
                                      ? fullHeight : 170
    readonly property real rowPitch: rowHeight + Theme.spacing

    // The controls of the current program: one entry per parameter it has
    // (none for a parameter the console lacks).
    function parameters() {
        const out = []
        if (!holder)
            return out
        // Re-read once the program's descriptors are in place, and when the
        // console turns out to lack the multiband link and release.
        const family = holder.uiFxType
        const linkRel = linkRelOffered
        const list = holder.fxParamDriverList
        for (let i = 0; i < list.count; ++i) {
            const name = holder.fxParamName(i)
            if (name === "" || (!linkRel && (name === "Release" || name === "Link State")))
                continue
            const label = holder.fxParamLabel(i)
            const min = holder.fxParamMin(i)
            const max = holder.fxParamMax(i)
            // A parameter whose range the tables do not give reads 0 to 0:
            // a knob over that turns without changing the value, which the
            // page then loses.  It is set over the whole word instead, as
            // the console stores it, and shown as the number it is.  Every
            // other value reads in its unit and moves by its type's step.
            const ranged = max > min
            out.push({ index: i, label: label, min: ranged ? min : 0, max: ranged ? max : 0xFFFF, ranged: ranged,
                       driver: list.get(i), step: ranged ? holder.fxParamStep(i) : 0,
                       isSwitch: holder.fxParamIsSwitch(i) })
        }
        return out
    }

    component Caption: Text {
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
        elide: Text.ElideRight
    }
    component Lamp: Rectangle {
        property bool on: false
        width: 20
        height: 20
        radius: 10
        antialiasing: false
        color: on ? Theme.warning : Theme.track
        border.color: Theme.outline
    }

    Row {
        id: header
        anchors { left: parent.left; top: parent.top }
        height: Theme.touch
        spacing: Theme.spacing

        Rectangle {
            objectName: "fxProgram"
            readonly property color family: tab.holder ? tab.holder.colorFromUIFxType(tab.fxType) : "transparent"
            width: Math.max(180, programName.implicitWidth + 2 * Theme.spacing)
            height: parent.height
            radius: Theme.radius
            antialiasing: false
            color: family.a > 0 ? family : Theme.panelRaised
            border.color: Theme.outline
            Text {
                id: programName
                objectName: "fxProgramName"
                anchors.centerIn: parent
                text: tab.holder ? tab.holder.progName : ""
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
        }
        Text {
            objectName: "fxPresetName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, tab.width - x - views.width - Theme.spacing)
            text: tab.holder && tab.holder.presetNameDriver ? tab.holder.presetNameDriver.text : ""
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            elide: Text.ElideRight
        }
    }

    Row {
        id: views
        anchors { right: parent.right; top: parent.top }
        spacing: 6
        TextButton {
            objectName: "fxProgramView"
            width: 150
            height: Theme.touch
            text: "Program"
            highlighted: !tab.backPanelShown
            showsView: true
            onClicked: tab.backPanelShown = false
        }
        TextButton {
            objectName: "fxBackPanelView"
            width: 150
            height: Theme.touch
            text: "Back Panel"
            highlighted: tab.backPanelShown
            showsView: true
            onClicked: tab.backPanelShown = true
        }
    }

    // --- program ------------------------------------------------------------
    Flickable {
        id: programView
        objectName: "fxProgramArea"
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: programViewCue
        // Pages by the rows of controls: a row of knobs is the unit, the
        // view as high as the whole rows that fit, so that it rests, on every
        // page, with each knob whole, its value and its "-" and "+" with it.
        // A program with a graph rests and pages on the controls of the
        // graph's view and under it, each whole, the view as high as those
        // that fit in the room.
        ScrollCue {
            id: programViewCue
            parent: programView
            target: programView
            snap: fxGraph.active ? 0 : tab.rowPitch
            room: fxGraph.active ? tab.room : -1
            rows: controls
        }
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: Theme.spacing }
        height: fxGraph.active ? programViewCue.shown : programViewCue.fit(tab.room, tab.rowPitch)
        visible: !tab.backPanelShown
        contentHeight: programColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: programColumn
            // Clear of the cue's lane at the view's right edge: no control
            // stands under it.
            width: programView.width - programViewCue.lane
            spacing: Theme.spacing

            // The graph of the dynamic EQ or of the multiband compressor.
            Loader {
                id: fxGraph
                objectName: "fxGraph"
                // Clear of the scroll cue at the view's right edge, also
                // while it is not needed yet.
                width: programView.width - programViewCue.width - 2
                // Its own height, or what the room holds when that is less
                // (down to the least that keeps its controls beside the
                // graph), so that its controls read whole above the fold; the
                // page scrolls below it.  In a shorter room it stacks, the
                // graph as high as the room less the row above it.
                height: !active || !item ? 0
                        : item.stacked ? item.stackedHeight
                        : Math.max(item.minimumHeight, tab.room * 0.55, Math.min(item.implicitHeight, tab.room))
                active: tab.holder !== null && (tab.fxType === FXDriverHolder.DYN_EQ
                                                 || tab.fxType === FXDriverHolder.MULTI_BAND_3
                                                 || tab.fxType === FXDriverHolder.MULTI_BAND_4)
                source: !active ? "" : tab.fxType === FXDriverHolder.DYN_EQ ? "FxDynEqView.qml" : "FxMbcView.qml"
                onLoaded: {
                    item.room = Qt.binding(function() { return tab.room })
                    item.holder = Qt.binding(function() {
                        return !tab.holder ? null : tab.fxType === FXDriverHolder.DYN_EQ ? tab.holder.dynamicEqDrivers
                                                                                        : tab.holder.multibandDrivers
                    })
                    if (tab.fxType !== FXDriverHolder.DYN_EQ)
                        item.threeBand = Qt.binding(function() { return tab.fxType === FXDriverHolder.MULTI_BAND_3 })
                }
            }

            Flow {
                id: controls
                objectName: "fxControls"
                width: parent.width
                spacing: Theme.spacing

                Rotary {
                    objectName: "fxDry"
                    height: tab.rowHeight
                    label: "Dry"
                    driver: tab.holder ? tab.holder.dryLevelDriver : null
                    valueText: tab.dbText(driver)
                }
                Rotary {
                    objectName: "fxWet"
                    height: tab.rowHeight
                    label: "Wet"
                    driver: tab.holder ? tab.holder.wetLevelDriver : null
                    valueText: tab.dbText(driver)
                }
                // Beside Dry and Wet, a program whose parameters the tables do not
                // list: the
                // console has them, this page only its levels.
                Text {
                    objectName: "fxConsoleParameters"
                    width: Math.min(controls.width, 420)
                    height: tab.rowHeight
                    visible: tab.holder !== null && tab.fxType !== FXDriverHolder.NONE
                             && tab.fxType !== FXDriverHolder.DYN_EQ && tab.fxType !== FXDriverHolder.MULTI_BAND_3
                             && tab.fxType !== FXDriverHolder.MULTI_BAND_4 && fxParameters.count === 0
                    text: "The console supplies the parameters of " + (tab.holder ? tab.holder.progName : "")
                          + ": here only Dry and Wet can be set."
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    wrapMode: Text.WordWrap
                }

                // Why the multiband shows no release and no link.
                Text {
                    objectName: "fxLinkReleaseNote"
                    width: Math.min(controls.width, 420)
                    height: tab.rowHeight
                    visible: !tab.linkRelOffered
                    text: "This console's firmware (1.4.0 or 1.4.1) has no band release and no link."
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    wrapMode: Text.WordWrap
                }

                Repeater {
                    id: fxParameters
                    objectName: "fxParameters"
                    model: tab.parameters()
                    delegate: Item {
                        id: param
                        required property var modelData
                        objectName: "fxParam_" + modelData.index
                        // Wide enough for the whole label ("Release MultiBC Band 3"),
                        // as high as its row.
                        width: Math.max(paramKnob.implicitWidth, Math.ceil(labelWidth.advanceWidth) + Theme.spacing + 2)
                        height: tab.rowHeight
                        TextMetrics {
                            id: labelWidth
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                            text: param.modelData.label
                        }
                        Rotary {
                            id: paramKnob
                            objectName: "knob"
                            anchors.fill: parent
                            visible: !parent.modelData.isSwitch
                            label: parent.modelData.label
                            driver: parent.modelData.isSwitch ? null : parent.modelData.driver
                            min: parent.modelData.min
                            max: parent.modelData.max
                            step: parent.modelData.step
                            room: tab.rowHeight
                            valueText: driver && tab.holder ? tab.holder.fxParamText(parent.modelData.index, driver.value)
                                                            : ""
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: parent.modelData.isSwitch
                            radius: Theme.radius
                            antialiasing: false
                            color: Theme.panel
                            border.color: Theme.outline
                            Caption {
                                anchors { top: parent.top; topMargin: Theme.spacing / 2
                                          horizontalCenter: parent.horizontalCenter }
                                width: parent.width - Theme.spacing
                                horizontalAlignment: Text.AlignHCenter
                                text: parent.parent.modelData.label
                            }
                            ValueButton {
                                anchors.centerIn: parent
                                width: parent.width - Theme.spacing
                                text: on ? "On" : "Off"
                                driver: parent.parent.modelData.isSwitch ? parent.parent.modelData.driver : null
                                onValue: tab.holder ? tab.holder.stdSwitchValues[1] : 0x8010
                                offValue: tab.holder ? tab.holder.stdSwitchValues[0] : 0x8000
                            }
                        }
                    }
                }

                // Tap tempo of the delay programs: left, right and the
                // console's global tempo, each with its lamp.
                Repeater {
                    model: tab.holder && tab.holder.hasTapTempo
                           ? [{ name: "Left", timer: tab.holder.leftTapTempoTimer, lit: tab.holder.leftTapTempoLedOn,
                                note: tab.holder.leftBpmDriver },
                              { name: "Right", timer: tab.holder.rightTapTempoTimer, lit: tab.holder.rightTapTempoLedOn,
                                note: tab.holder.rightBpmDriver },
                              { name: "Global", timer: tab.holder.globalTapTempoTimer,
                                lit: tab.holder.globalTapTempoLedOn }]
                           : []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "fxTap" + modelData.name
                        width: 150
                        height: tab.rowHeight
                        radius: Theme.radius
                        antialiasing: false
                        color: Theme.panel
                        border.color: Theme.outline
                        Caption {
                            anchors { left: parent.left; top: parent.top; margins: Theme.spacing / 2 }
                            text: parent.modelData.name
                        }
                        Lamp {
                            objectName: "tapLamp"
                            anchors { right: parent.right; top: parent.top; margins: Theme.spacing / 2 }
                            on: parent.modelData.lit
                        }
                        // The side's tempo: its delay is the note's share of a beat.
                        Text {
                            objectName: "tapBpm"
                            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 28 }
                            text: tab.bpmText(parent.modelData.note, parent.modelData.timer)
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontNormal
                        }
                        TapButton {
                            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                                      bottomMargin: Theme.spacing / 2 }
                            width: 110
                            height: 110
                            timer: parent.modelData.timer
                        }
                    }
                }

                Rectangle {
                    objectName: "fxDeEsserMeter"
                    visible: tab.fxType === FXDriverHolder.DE_ESSER
                    width: 90
                    height: tab.rowHeight
                    radius: Theme.radius
                    antialiasing: false
                    color: Theme.panel
                    border.color: Theme.outline
                    Caption {
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 4 }
                        text: "Reduction"
                    }
                    Meter {
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; bottom: parent.bottom
                                  topMargin: 30; bottomMargin: Theme.spacing }
                        width: 22
                        driver: tab.holder ? tab.holder.deEsserMeterDriver : null
                    }
                }
            }
        }
    }

    // --- back panel ---------------------------------------------------------
    // The pickers, each paging its own rows, beside the levels.  On a short
    // page the levels page in two: the buttons, then the faders with their
    // values, each page whole.
    Item {
        id: backPanelView
        objectName: "fxBackPanel"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom
                  topMargin: Theme.spacing }
        visible: tab.backPanelShown

        Item {
            id: backPanel
            width: backPanelView.width
            height: backPanelView.height

            readonly property real levelsWidth: 3 * 84 + 2 * Theme.spacing + levelsCue.lane

            component PickerColumn: Column {
                property string title: ""
                property var menu: null
                signal picked(int row)
                width: (backPanel.width - backPanel.levelsWidth - 4 * Theme.spacing) / 4
                spacing: 6
                Caption { width: parent.width; text: parent.title }
                Picker {
                    objectName: parent.objectName + "Picker"
                    width: parent.width
                    height: Math.min(implicitHeight, backPanel.height - Theme.fontSmall - 6)
                    menuModel: parent.menu
                    // Four columns beside the levels leave a name
                    // ("Ip Direct Out") narrow at 1024: it wraps.
                    wrapText: true
                    selectOnTap: false
                    onPicked: row => parent.picked(row)
                }
            }

            Row {
                id: pickers
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                spacing: Theme.spacing
                PickerColumn {
                    objectName: "fxRoutingMode"
                    title: "Routing"
                    menu: tab.panel ? tab.panel.routingModeModel : null
                    onPicked: row => tab.panel.setRouteMode(row)
                }
                PickerColumn {
                    objectName: "fxInsertType"
                    title: "Insert source"
                    menu: tab.panel ? tab.panel.insertTypeModel : null
                    onPicked: row => tab.panel.setInsertSourceTypeIndex(row)
                }
                PickerColumn {
                    objectName: "fxDirectOut"
                    title: "Mix source"
                    menu: tab.panel ? tab.panel.directOutModel : null
                    onPicked: row => tab.panel.setDirectOutSourceTypeIndex(row)
                }
                PickerColumn {
                    objectName: "fxSourceChannel"
                    title: "Channel"
                    menu: tab.panel ? tab.panel.channelModel : null
                    onPicked: row => tab.panel.setSourceModelIndex(row)
                }
            }

            Flickable {
                id: levelsView
                objectName: "fxLevels"
                property Item scrollCue: levelsCue
                ScrollCue {
                    id: levelsCue
                    parent: levelsView
                    target: levelsView
                    rows: levels
                    gap: levels.spacing
                }
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                width: backPanel.levelsWidth
                contentHeight: levels.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The buttons, and the faders under them where they keep a
                // useful travel there; else each a page of the view's height.
                Column {
                    id: levels
                    readonly property real faderLeast: 200
                    readonly property bool paged: buttons.implicitHeight + spacing + faderLeast > levelsView.height
                    width: backPanel.levelsWidth - levelsCue.lane
                    spacing: Theme.spacing / 2

                    Column {
                        id: buttons
                        width: parent.width
                        height: levels.paged ? levelsView.height - levels.spacing : implicitHeight
                        spacing: Theme.spacing / 2

                        Text {
                            objectName: "fxInsertInfo"
                            width: parent.width
                            text: tab.panel ? tab.panel.insertInfoText : ""
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontNormal
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        // Placed by hand: shown and hidden together, they never stand
                        // on one another while a row positioner catches up.
                        Item {
                            width: parent.width
                            height: Theme.touch
                            TextButton {
                                objectName: "fxApply"
                                width: (buttons.width - Theme.spacing) / 2
                                height: Theme.touch
                                visible: tab.panel !== null && tab.panel.showApplyCancel
                                enabled: tab.panel !== null && tab.panel.applyEnabled
                                text: "Apply"
                                onClicked: tab.panel.applyChanges()
                            }
                            TextButton {
                                objectName: "fxCancel"
                                x: (buttons.width + Theme.spacing) / 2
                                width: (buttons.width - Theme.spacing) / 2
                                height: Theme.touch
                                visible: tab.panel !== null && tab.panel.showApplyCancel
                                text: "Cancel"
                                onClicked: tab.panel.cancelChanges()
                            }
                        }
                        // What Apply waits for: a channel of the source chosen.
                        Text {
                            objectName: "fxApplyHint"
                            width: parent.width
                            visible: tab.panel !== null && tab.panel.showApplyCancel && !tab.panel.applyEnabled
                            text: tab.panel && tab.panel.channelModel.items.count === 0
                                  ? "No channel of this kind is configured" : "Choose a channel"
                            color: Theme.warning
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                            wrapMode: Text.WordWrap
                        }
                        Row {
                            spacing: Theme.spacing
                            ValueButton {
                                objectName: "fxInsertIn"
                                width: (buttons.width - Theme.spacing) / 2
                                text: "Insert in"
                                driver: tab.panel ? tab.panel.insertInDriver : null
                            }
                            ValueButton {
                                objectName: "fxReturnPeqIn"
                                width: (buttons.width - Theme.spacing) / 2
                                text: "Return PEQ"
                                driver: tab.panel ? tab.panel.returnPeqInDriver : null
                            }
                        }
                    }
                    Row {
                        id: faders
                        spacing: Theme.spacing
                        height: levels.paged ? levelsView.height : levelsView.height - buttons.height - levels.spacing
                        Repeater {
                            model: [{ name: "Source", face: tab.panel ? tab.panel.sourceTrimCCDriver : null,
                                      plain: tab.panel ? tab.panel.sourceTrimDriver : null },
                                    { name: "Src LR", face: tab.panel ? tab.panel.sourceSendCCDriver : null,
                                      plain: tab.panel ? tab.panel.sourceSendDriver : null },
                                    { name: "Rtn LR", face: tab.panel ? tab.panel.returnSendCCDriver : null,
                                      plain: tab.panel ? tab.panel.returnSendDriver : null }]
                            delegate: Fader {
                                required property var modelData
                                objectName: "fxLevel" + index
                                required property int index
                                width: (levels.width - 2 * Theme.spacing) / 3
                                height: faders.height
                                label: modelData.name
                                driver: modelData.face
                                valueText: !modelData.plain ? "" : modelData.plain.value === 0 ? "-Inf"
                                                                                                : tab.dbText(modelData.plain)
                            }
                        }
                    }
                }
            }
        }
    }
}
