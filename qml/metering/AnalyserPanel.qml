// One of the console's two analysers: its bars (the standard item, or the
// PEQ item on a logarithmic frequency scale), its source (mode buttons, the
// channel picker and the "follow me" switch) and its eight settings.  The
// console gives the settings no unit: the four levels show as a percentage
// of their range, the peak mode as its number (1 to 4).
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: panel

    // The analyser's cRTAManager.
    property QtObject manager: null
    // The PEQ analyser (analyser 1): 61 bands on a logarithmic axis.
    property bool peq: false
    property string title: ""
    // The window is being resized: the bars are not repainted meanwhile.
    property bool resizing: false
    // No console: no bands arrive (offline meters play only the strips).
    property bool offline: false
    // The bars are drawn (the user's preference); off, the graph reads no
    // bands and its place says where to switch them on: `barsSwitch` names
    // that switch as Setup's Preferences page does.
    property bool barsShown: true
    property string barsSwitch: ""

    readonly property QtObject core: manager ? manager.rtaCoreDriver : null
    readonly property Item graphItem: peq ? peqLoader.item : stdLoader.item
    readonly property alias canvas: canvas
    readonly property alias channelPicker: channelPicker

    color: Theme.panel
    radius: Theme.radius
    border.color: Theme.outline
    // Opaque (no smoothed edge): the renderer draws it in its opaque pass
    // instead of blending every pixel of it on every frame.
    antialiasing: false

    // ISO third-octave labels of the standard analyser (band, text).
    readonly property var stdLabels: [[2, "31"], [5, "63"], [8, "125"], [11, "250"], [14, "500"], [17, "1k"],
        [20, "2k"], [23, "4k"], [26, "8k"], [29, "16k"]]
    readonly property var peqLabels: [[20, "20"], [50, "50"], [100, "100"], [200, "200"], [500, "500"],
        [1000, "1k"], [2000, "2k"], [5000, "5k"], [10000, "10k"], [20000, "20k"]]
    // The x of a frequency on the PEQ item's axis (frequency codes, 20 Hz to
    // 20 kHz).
    // The console keeps the levels in 16 bits and the opacity in 8.
    readonly property int wordRange: 65535
    readonly property int byteRange: 255
    function percentText(driver, range) {
        return driver ? Math.round(100 * Math.min(driver.value, range) / range) + " %" : "";
    }
    function peqX(hz, w) {
        const code = function (f) { return Math.floor(Math.log2(f / 4) * 4608) };
        return w * (code(hz) - 10699) / (56621 - 10699);
    }

    Column {
        anchors { fill: parent; margins: Theme.spacing / 2 }
        spacing: Theme.spacing / 2

        // Source: title, mode, channel, follow me.
        Row {
            id: header
            width: parent.width
            height: Theme.touch
            spacing: Theme.spacing / 2
            readonly property real cell: (width - 3 * spacing) / 4
            Repeater {
                model: panel.manager ? panel.manager.rtaModeModel.items : null
                TextButton {
                    required property int index
                    required property string buttonText
                    objectName: "modeButton_" + index
                    text: buttonText
                    width: header.cell
                    highlighted: panel.manager !== null && panel.manager.rtaModeModel.currentIndex === index
                    onClicked: panel.manager.setFollowMode(index)
                }
            }
            TextButton {
                objectName: "channelButton"
                width: header.cell
                // The channel as the strips name it ("Kick (Ip1)").
                readonly property QtObject item: panel.manager ? panel.manager.rtaChannelModel.itemAtCurrentIndex : null
                text: !item ? "None" : item.channel ? Theme.channelLabel(item.channel) : item.buttonText
                // Lit while the analyser listens to the selected strip.
                highlighted: panel.core !== null && panel.core.selectedIsCurrent
                onClicked: channelPicker.visible = !channelPicker.visible
            }
            TextButton {
                objectName: "followMeButton"
                width: header.cell
                text: "Follow me"
                highlighted: panel.core !== null && panel.core.rtaFollowingMe
                onClicked: panel.core.rtaFollowingMe = !panel.core.rtaFollowingMe
            }
        }

        // The bars.
        Rectangle {
            id: graph
            width: parent.width
            height: parent.height - header.height - settings.height - freqScale.height - 3 * parent.spacing
            color: Theme.track
            radius: 4
            antialiasing: false

            Loader {
                id: stdLoader
                active: !panel.peq
                anchors.fill: parent
                sourceComponent: RTAGraphItemSTD {
                    objectName: "graphItem"
                    showRTA: panel.barsShown
                    stereoMode: panel.manager !== null && panel.manager.rtaStereoModeDriver.value !== 0
                    lineMode: canvas.lineMode
                    bandHeight: stereoMode ? height / 2 - 4 : height - 4
                    leftBase: stereoMode ? height / 2 - 2 : height - 2
                    rightBase: height - 2
                    bandWidth: Math.max(2, width * (stereoMode ? 0.0285 : 0.0142) - 3)
                }
            }
            Loader {
                id: peqLoader
                active: panel.peq
                anchors.fill: parent
                sourceComponent: RTAGraphItemPEQ {
                    objectName: "graphItem"
                    showRTA: panel.barsShown
                    lineMode: canvas.lineMode
                    bandHeight: height - 4
                    leftBase: height - 2
                    bandWidth: Math.max(2, width / 61 - 2)
                }
            }
            Text {
                objectName: "offlineNote"
                visible: panel.offline && panel.barsShown
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacing
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "The analysers need a console: offline no bands arrive."
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Text {
                objectName: "barsOffNote"
                visible: !panel.barsShown
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacing
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Analyser bars are off: switch on \u201c" + panel.barsSwitch
                      + "\u201d in Setup \u2192 Preferences..."
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Text {
                anchors { left: parent.left; top: parent.top; margins: 6 }
                text: panel.title
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            RTACanvas {
                id: canvas
                objectName: "rtaCanvas"
                anchors.fill: parent
                visible: panel.barsShown
                graphItem: panel.graphItem
                resizing: panel.resizing
                lineMode: panel.manager !== null && panel.manager.rtaBarLineDriver.value !== 0
            }
            Picker {
                id: channelPicker
                objectName: "channelPicker"
                visible: false
                anchors { right: parent.right; top: parent.top }
                width: Math.min(parent.width, 320)
                height: parent.height
                menuModel: panel.manager ? panel.manager.rtaChannelModel : null
                onPicked: row => {
                    panel.manager.setFixedChannel(row);
                    visible = false;
                }
            }
        }

        // Frequency scale.
        Item {
            id: freqScale
            width: parent.width
            height: Theme.fontSmall + 4
            Repeater {
                model: panel.peq ? panel.peqLabels : panel.stdLabels
                Text {
                    required property var modelData
                    readonly property real at: panel.peq ? panel.peqX(modelData[0], freqScale.width)
                        : (panel.graphItem ? freqScale.width * panel.graphItem.getBandXPosition(
                               panel.graphItem.stereoMode ? modelData[0] : 2 * modelData[0]) : 0)
                    x: Math.max(0, Math.min(freqScale.width - width, at - width / 2))
                    text: modelData[1]
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
            }
        }

        // The eight settings.
        Row {
            id: settings
            // Five rotaries, then three wider buttons for their words.
            readonly property real cell: Math.min(74, (width - 7 * spacing) / 8)
            readonly property real buttonCell: (width - 7 * spacing - 5 * cell) / 3
            width: parent.width
            height: 116
            spacing: 3
            Rotary {
                objectName: "biasRotary"
                width: settings.cell; height: settings.height
                label: "Bias"
                min: 0
                max: panel.wordRange
                driver: panel.manager ? panel.manager.rtaBiasDriver : null
                valueText: panel.percentText(driver, max)
            }
            Rotary {
                objectName: "avgRotary"
                width: settings.cell; height: settings.height
                label: "Avg"
                min: 0
                max: panel.wordRange
                driver: panel.manager ? panel.manager.rtaAvgDriver : null
                valueText: panel.percentText(driver, max)
            }
            Rotary {
                objectName: "maxRotary"
                width: settings.cell; height: settings.height
                label: "Max"
                min: 0
                max: panel.wordRange
                driver: panel.manager ? panel.manager.rtaMaxDriver : null
                valueText: panel.percentText(driver, max)
            }
            Rotary {
                objectName: "opacityRotary"
                width: settings.cell; height: settings.height
                label: "Opacity"
                min: 0
                max: panel.byteRange
                driver: panel.manager ? panel.manager.rtaOpacityDriver : null
                valueText: panel.percentText(driver, max)
            }
            Rotary {
                objectName: "peakModeRotary"
                width: settings.cell; height: settings.height
                label: "Peak"
                min: 0
                max: 3
                step: 1
                driver: panel.manager ? panel.manager.rtaPeakModeDriver : null
                valueText: driver ? String(driver.value + 1) : ""
            }
            // This analyser's bars or line, the console's setting (kept with
            // the show); the PEQ page's analyser has a preference of its own
            // ("Analyser on the PEQ page as a line").
            ValueButton {
                objectName: "lineButton"
                width: settings.buttonCell; height: settings.height
                fontSize: Theme.fontSmall
                wrap: true
                text: "As a line"
                driver: panel.manager ? panel.manager.rtaBarLineDriver : null
            }
            ValueButton {
                objectName: "weightButton"
                width: settings.buttonCell; height: settings.height
                fontSize: Theme.fontSmall
                text: "Weight"
                driver: panel.manager ? panel.manager.rtaFreqWeightDriver : null
            }
            ValueButton {
                objectName: "stereoButton"
                width: settings.buttonCell; height: settings.height
                fontSize: Theme.fontSmall
                text: "Stereo"
                driver: panel.manager ? panel.manager.rtaStereoModeDriver : null
            }
        }
    }
}
