// The I/O patch: three grids (input patch, output patch, tie lines), each a
// set of destination rows against source columns.  A lit cell is the
// destination's current source; tapping a cell patches it (or clears it when
// it is lit).  The sockets' own settings open from the headers: gain, pad and
// phantom power of a Local input socket, polarity of an output socket.
// While the input patch shows the input channels, "Library" opens the input
// patch libraries, recalled and stored for the whole input patch.  A tap that
// would take an output socket from the source feeding it asks first, naming
// that source.
import QtQuick
import TDQml 1.0
import controls

Item {
    id: page
    property QtObject manager: null
    // The library manager (the input patch libraries).
    property QtObject libraryManager: null

    // 0 input, 1 output, 2 tie lines (IOPatchManager.ePatchPage).
    property int patchPage: manager ? manager.defaultPatchPage : 1
    property int sourceChoice: 0
    property int destinationChoice: 0

    readonly property var socketTypes: [QtIOPatchDriver.LOCAL, QtIOPatchDriver.TOVEL, QtIOPatchDriver.USB,
                                        QtIOPatchDriver.IOPORT]
    readonly property var outputTypes: [QtIOPatchDriver.LOCAL, QtIOPatchDriver.TOVEL, QtIOPatchDriver.LU,
                                        QtIOPatchDriver.USB, QtIOPatchDriver.IOPORT]
    readonly property var channelTypes: [QtIOPatchDriver.INPUT, QtIOPatchDriver.MIX, QtIOPatchDriver.FX,
                                         QtIOPatchDriver.MONITOR]

    function inputSockets() {
        return manager ? [manager.inputPatchSrcModelLocal, manager.inputPatchSrcModelTovel,
                          manager.inputPatchSrcModelUSB, manager.inputPatchSrcModelIOPort] : []
    }
    function outputSockets() {
        return manager ? [manager.outputPatchDstSocketModelLocal, manager.outputPatchDstSocketModelTovel,
                          manager.outputPatchDstSocketModelLu, manager.outputPatchDstSocketModelUSB,
                          manager.outputPatchDstSocketModelIOPort] : []
    }
    function channelOutputs() {
        return manager ? [manager.outputPatchSrcInputModel, manager.outputPatchSrcMixModel,
                          manager.outputPatchSrcFxModel, manager.outputPatchSrcMonitorModel] : []
    }
    function tieSources() {
        return manager ? [manager.tieLineSrcSocketModelLocal, manager.tieLineSrcSocketModelTovel,
                          manager.tieLineSrcSocketModelUSB, manager.tieLineSrcSocketModelIOPort] : []
    }
    function channelInputs() {
        return manager ? [manager.inputPatchDstInputModel, manager.inputPatchDstMixModel] : []
    }

    readonly property var sourceTabs: patchPage === 0 ? ["Local", "Tovel", "USB", "I/O Port"]
                                    : patchPage === 1 ? ["IP Direct", "Mix Out", "Rack FX", "Monitor"]
                                                      : ["Local", "Tovel", "USB", "I/O Port"]
    readonly property var destinationTabs: patchPage === 0 ? ["Input Channel", "Mix Ext In"]
                                                          : ["Local", "Tovel", "LU", "USB", "I/O Port"]
    readonly property QtObject sourceModel: patchPage === 0 ? inputSockets()[sourceChoice] || null
                                          : patchPage === 1 ? channelOutputs()[sourceChoice] || null
                                                            : tieSources()[sourceChoice] || null
    readonly property QtObject destinationModel: patchPage === 0 ? channelInputs()[destinationChoice] || null
                                                                 : outputSockets()[destinationChoice] || null

    // Whether destination `d` (its source) is fed by source column `column`.
    function lit(d, column) {
        if (!d || d.index !== column)
            return false
        if (patchPage === 0)
            return d.socketType === socketTypes[sourceChoice]
        if (patchPage === 1)
            return d.socketType === 0 && d.channelType === channelTypes[sourceChoice]
        return d.channelType === 0 && d.socketType === socketTypes[sourceChoice]
    }
    // The name of what feeds output socket `d` now, when it is fed and not
    // by column `column` of this tab: the output patch and the tie lines
    // give each output one source, so patching another takes the socket
    // from it.  Empty when the tap takes nothing away (and on the input
    // patch, where one socket feeds any number of channels).
    function takenFrom(d, column) {
        if (patchPage === 0 || !d || d.index < 0 || lit(d, column))
            return ""
        var model = null
        if (patchPage === 1 && d.socketType === 0)
            model = channelOutputs()[channelTypes.indexOf(d.channelType)]
        else if (patchPage === 2 && d.channelType === 0)
            model = tieSources()[socketTypes.indexOf(d.socketType)]
        var element = model && d.index < model.elements.count ? model.elements.get(d.index) : null
        return element ? element.text.replace("\n", " ") : "its present source"
    }
    function tap(row, column) {
        if (!manager || !destinationModel || !sourceModel)
            return
        var socket = destinationModel.elements.get(row)
        var taken = takenFrom(socket.source, column)
        if (taken !== "") {
            confirm.ask("Patch " + sourceModel.elements.get(column).text.replace("\n", " ") + " to "
                        + destinationTabs[destinationChoice] + " " + socket.text.replace("\n", " ") + "? "
                        + taken + " loses it.", function () { page.route(row, column) }, null)
            return
        }
        route(row, column)
    }
    function route(row, column) {
        if (patchPage === 0)
            manager.setInputPatchQml(column, row, socketTypes[sourceChoice], channelTypes[destinationChoice])
        else if (patchPage === 1)
            manager.setOutputPatchQml(row, column, outputTypes[destinationChoice], channelTypes[sourceChoice])
        else
            manager.setTieLineQml(row, column, outputTypes[destinationChoice], socketTypes[sourceChoice])
    }

    // The input patch library is offered while the input page shows the
    // input channels, whichever of the two changed last.
    readonly property bool offersLibrary: patchPage === 0 && destinationChoice === 0
    function updateHasLib() {
        if (manager)
            manager.hasLib = offersLibrary
    }
    onPatchPageChanged: { sourceChoice = 0; destinationChoice = 0 }
    onOffersLibraryChanged: updateHasLib()
    onManagerChanged: updateHasLib()
    Component.onCompleted: updateHasLib()

    Column {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        spacing: Theme.spacing / 2

        Row {
            spacing: Theme.spacing / 2
            Repeater {
                model: ["Input Patch", "Output Patch", "Tie Lines"]
                TextButton {
                    required property int index
                    required property string modelData
                    objectName: "patchPage" + index
                    width: 200
                    text: modelData
                    highlighted: page.patchPage === index
                    onClicked: page.patchPage = index
                }
            }
            TextButton {
                objectName: "patchLibraryButton"
                width: 200
                text: "Library"
                visible: page.manager !== null && page.manager.hasLib && page.libraryManager !== null
                onClicked: libraryPopup.open(MenuManager.IOPatch, 0, null, true)
            }
        }
        Row {
            spacing: Theme.spacing / 2
            Text {
                width: 140
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                text: page.patchPage === 0 ? "Sockets" : page.patchPage === 1 ? "Channels" : "Sockets"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Repeater {
                model: page.sourceTabs
                TextButton {
                    required property int index
                    required property string modelData
                    objectName: "source" + index
                    width: 150
                    text: modelData
                    highlighted: page.sourceChoice === index
                    onClicked: page.sourceChoice = index
                }
            }
        }
        Row {
            spacing: Theme.spacing / 2
            Text {
                width: 140
                height: Theme.touch
                verticalAlignment: Text.AlignVCenter
                text: page.patchPage === 0 ? "Channels" : "Outputs"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Repeater {
                model: page.destinationTabs
                TextButton {
                    required property int index
                    required property string modelData
                    objectName: "destination" + index
                    // All tabs in the row, up to 180 each.
                    width: Math.min(180, (bar.width - 140 - page.destinationTabs.length * Theme.spacing / 2)
                                    / page.destinationTabs.length)
                    text: modelData
                    highlighted: page.destinationChoice === index
                    onClicked: page.destinationChoice = index
                }
            }
        }
        Text {
            objectName: "cardText"
            visible: text.length > 0
            text: {
                const models = [page.sourceModel, page.destinationModel]
                for (let m of models)
                    if (m && m.subscriptCentre.length > 0)
                        return m.subscriptCentre + (m.subscriptCentreOn ? "" : " (no card)")
                if (page.destinationModel && page.patchPage !== 0 && page.destinationChoice === 2)
                    return "LU on " + (page.destinationModel.subscriptLeftOn ? "Tovel" : "")
                           + (page.destinationModel.subscriptRightOn ? " I/O Port" : "")
                           + (!page.destinationModel.subscriptLeftOn && !page.destinationModel.subscriptRightOn
                              ? "no port" : "")
                return ""
            }
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }

    // Rows: destinations; columns: sources.  The output names stand in a
    // column of their own left of the cells, which scrolls up and down with
    // the rows but never sideways, and the source names in a row of their
    // own above them, which scrolls sideways with the columns but never up
    // or down: every cell in view has its row and its column named.  The
    // cells' view is a whole number of columns wide and rows high, and
    // paging (the arrows at its ends, the cue beside it) and flicks come to
    // rest on whole columns and rows, so that none is shown cut.
    readonly property int cell: Theme.touch
    readonly property int nameWidth: 180
    readonly property int headHeight: cell + Theme.spacing
    // An arrow at an end of the cells and its gap.
    readonly property real arrowRoom: Theme.touch + Theme.spacing / 2
    // Nothing is built while the page is hidden.
    readonly property int columnCount: visible && sourceModel ? sourceModel.elements.count : 0
    readonly property int rowCount: visible && destinationModel ? destinationModel.elements.count : 0
    // Beside the names, less the up-and-down cue's lane.
    readonly property real cellRoom: page.width - 2 * Theme.spacing - nameWidth - gridDown.lane
    // Paged sideways where the columns are wider than that room.
    readonly property bool gridPaged: columnCount * cell > cellRoom + 1
    readonly property int columnsInView: Math.max(1, Math.min(columnCount,
                                                              Math.floor((cellRoom - (gridPaged ? 2 * arrowRoom : 0)) / cell)))
    readonly property int rowsInView: Math.max(1, Math.min(rowCount, Math.floor((page.height - bar.y - bar.height
                                                                                  - 2 * Theme.spacing - headHeight) / cell)))
    // Brings a flicked grid to rest on whole columns and rows.
    function settle() {
        const lastX = Math.max(0, grid.contentWidth - grid.width)
        const lastY = Math.max(0, grid.contentHeight - grid.height)
        grid.contentX = Math.max(0, Math.min(lastX, Math.round(grid.contentX / cell) * cell))
        grid.contentY = Math.max(0, Math.min(lastY, Math.round(grid.contentY / cell) * cell))
    }

    ScrollArrow {
        id: gridBack
        objectName: "patchGridBack"
        x: Theme.spacing
        y: heads.y
        height: page.headHeight + grid.height
        visible: page.gridPaged
        target: grid
        direction: -1
        step: grid.width
    }
    // The source names over the columns.
    ListView {
        id: heads
        objectName: "patchColumns"
        property Item scrollCue: gridForward
        x: grid.x
        y: bar.y + bar.height + Theme.spacing
        width: grid.width
        height: page.headHeight
        clip: true
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        model: page.visible && page.sourceModel ? page.sourceModel.elements : null
        onContentXChanged: if (grid.contentX !== contentX) grid.contentX = contentX
        onMovementEnded: page.settle()
        delegate: Rectangle {
            required property int index
            required property QtObject qtObject
            objectName: "column" + index
            width: page.cell
            height: page.headHeight
            color: Theme.panelRaised
            border.color: Theme.outline
            opacity: qtObject.enabled ? 1 : 0.4
            Text {
                anchors.fill: parent
                anchors.margins: 2
                text: qtObject.text
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 10
            }
            MouseArea {
                anchors.fill: parent
                enabled: page.patchPage !== 1 && page.sourceChoice === 0 && qtObject.source.driverIndex >= 0
                         && qtObject.source.driverIndex < 59
                onClicked: socketPopup.openFor(qtObject.text, qtObject.source.driverIndex, -1)
            }
        }
    }
    // The output names beside the rows.
    ListView {
        id: names
        objectName: "patchRows"
        property Item scrollCue: gridDown
        x: Theme.spacing + (page.gridPaged ? page.arrowRoom : 0)
        y: grid.y
        width: page.nameWidth
        height: grid.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.visible && page.destinationModel ? page.destinationModel.elements : null
        onContentYChanged: if (grid.contentY !== contentY) grid.contentY = contentY
        onMovementEnded: page.settle()
        delegate: Rectangle {
            id: name
            required property int index
            required property QtObject qtObject
            objectName: "rowHeader" + index
            width: page.nameWidth
            height: page.cell
            color: Theme.panelRaised
            border.color: Theme.outline
            opacity: qtObject.enabled ? 1 : 0.4
            Text {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacing / 2
                text: name.qtObject.text
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            MouseArea {
                anchors.fill: parent
                enabled: page.patchPage !== 0 && [0, 1, 4].indexOf(page.destinationChoice) >= 0
                onClicked: socketPopup.openFor(name.qtObject.text, -1, name.qtObject.source.driverIndex)
            }
        }
    }
    ListView {
        id: grid
        objectName: "patchGrid"
        property Item scrollCue: gridForward
        // Rows below (or above) the view: the cue at its right edge.
        property Item verticalScrollCue: gridDown
        x: names.x + page.nameWidth
        y: heads.y + page.headHeight
        width: page.columnsInView * page.cell
        height: page.rowsInView * page.cell
        clip: true
        readonly property int cell: page.cell
        readonly property int columns: page.columnCount
        contentWidth: columns * cell
        flickableDirection: Flickable.AutoFlickDirection
        boundsBehavior: Flickable.StopAtBounds
        model: page.visible && page.destinationModel ? page.destinationModel.elements : null
        onContentXChanged: if (heads.contentX !== contentX) heads.contentX = contentX
        onContentYChanged: if (names.contentY !== contentY) names.contentY = contentY
        onMovementEnded: page.settle()

        delegate: Row {
            id: line
            required property int index
            required property QtObject qtObject
            readonly property int row: index
            objectName: "row" + index
            height: grid.cell
            opacity: qtObject.enabled ? 1 : 0.4

            Repeater {
                model: grid.columns
                Rectangle {
                    required property int index
                    readonly property bool on: page.lit(line.qtObject.source, index)
                    objectName: "cell" + index
                    width: grid.cell
                    height: grid.cell
                    color: on ? Theme.active : Theme.panel
                    border.color: Theme.outline
                    MouseArea {
                        anchors.fill: parent
                        enabled: line.qtObject.enabled
                        onClicked: page.tap(line.row, parent.index)
                    }
                }
            }
        }
    }
    ScrollArrow {
        id: gridForward
        objectName: "patchGridForward"
        x: grid.x + grid.width + Theme.spacing / 2
        y: heads.y
        height: page.headHeight + grid.height
        visible: page.gridPaged
        target: grid
        direction: 1
        step: grid.width
    }

    ScrollCue {
        id: gridDown
        objectName: "patchGridCue"
        target: grid
        // Beside the grid (and its arrow), not over its last column.
        x: (page.gridPaged ? gridForward.x + gridForward.width : grid.x + grid.width) + 2
        // Pages by the rows in view.
        step: grid.height
        snap: page.cell
    }

    // The socket pop-up: the preamp of a Local input socket, or the
    // polarity of an output socket.
    Rectangle {
        id: socketPopup
        objectName: "socketPopup"
        property string title: ""
        property int preampSocket: -1
        property int outputSocket: -1
        function openFor(text, preamp, output) {
            title = text
            preampSocket = preamp
            outputSocket = output
            visible = true
        }
        readonly property QtObject invertDriver: {
            if (!page.manager || outputSocket < 0)
                return null
            const lists = [page.manager.ioInvertDrivers, page.manager.ioTovelInvertDrivers, null, null,
                           page.manager.ioPortInvertDrivers]
            const list = lists[page.destinationChoice]
            return list && outputSocket < list.count ? list.get(outputSocket) : null
        }
        visible: false
        anchors.centerIn: parent
        width: 520
        height: popupColumn.implicitHeight + 2 * Theme.spacing
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.accent
        border.width: 2
        z: 10

        Column {
            id: popupColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
            spacing: Theme.spacing
            Text {
                text: "Socket " + socketPopup.title
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
            }
            PreampPanel {
                objectName: "socketPreamp"
                visible: socketPopup.preampSocket >= 0
                width: parent.width
                gainDriver: page.manager && socketPopup.preampSocket >= 0 ? page.manager.ioGainDrivers.get(socketPopup.preampSocket) : null
                padDriver: page.manager && socketPopup.preampSocket >= 0 ? page.manager.ioPadDrivers.get(socketPopup.preampSocket) : null
                phantomDriver: page.manager && socketPopup.preampSocket >= 0 ? page.manager.ioPPDrivers.get(socketPopup.preampSocket) : null
                title: "Local " + socketPopup.title
            }
            ValueButton {
                objectName: "socketPolarity"
                visible: socketPopup.invertDriver !== null
                width: 240
                height: Theme.touch
                driver: socketPopup.invertDriver
                text: "Polarity \u00d8"
            }
            TextButton {
                objectName: "socketPopupClose"
                text: "Close"
                onClicked: socketPopup.visible = false
            }
        }
    }

    // The input patch libraries.
    LibraryPopup {
        id: libraryPopup
        objectName: "patchLibraryPopup"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.spacing)
        height: Math.min(implicitHeight, parent.height - 2 * Theme.spacing)
        z: 20
        manager: page.libraryManager
    }

    ConfirmPanel {
        id: confirm
        objectName: "confirm"
        anchors.fill: parent
        z: 30
    }
}
