// The input section of the selected input or mix ("Preamp" / "Mix Ext In"):
// the socket that feeds it, its gain, pad and phantom power when the socket
// has a preamp (else the channel's digital trim), the sample-rate-converter
// bypass of a digital socket, polarity, delay with its in switch, the stereo
// mode and width of an input pair (on its odd-numbered input), a mix's output
// (the signal generator's feed, the balance of a stereo mix), the preamp
// meters and, on inputs, the valve preamp model.
import QtQuick
import TDQml 1.0
import controls
import metering
import "units.js" as Units

Item {
    id: tab

    property QtObject channel: null
    property QtObject holder: null
    property QtObject modelHolder: null
    readonly property QtObject source: holder ? holder.preampControls : null
    readonly property bool pairInput: channel !== null && channel.uiChannelType === Channel.INPUT
                                      && channel.channelIndex % 2 === 0
    // The socket, e.g. "Local 1" or "USB 5/6".
    readonly property string sourceText: {
        if (!source)
            return "";
        const name = source.shortRoutingNameForRoutingType(source.sourceType);
        if (!source.indexVisibleForRoutingType(source.sourceType))
            return name;
        return name + " " + source.stringFromSocketIndex(source.sourceIndex, source.sourceType,
                                                         channel !== null && channel.isStereo);
    }

    readonly property bool mix: channel !== null && channel.isMixChannel === true

    // A balance as the strips read a pan: "L 5", "0", "R 5".
    function balanceText(v) {
        return v === 37 ? "0" : v > 37 ? "R " + (v - 37) : "L " + (37 - v);
    }

    function gainText(code) {
        const db = (code - 0x8000) / 256;
        return (db > 0 ? "+" : "") + db.toFixed(1) + " dB";
    }

    // Where the panels do not all fit (the preamp model beyond the right
    // edge), the arrows beside them show that more lie that way and page
    // there, whole panels at a time.
    ScrollArrow {
        id: panelsBack
        objectName: "preampBack"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        target: panels
        direction: -1
        turn: panels.turn
    }
    ScrollArrow {
        id: panelsForward
        objectName: "preampForward"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        target: panels
        direction: 1
        turn: panels.turn
    }

    Flickable {
        id: panels
        objectName: "preampPanels"
        property Item scrollCue: panelsForward
        // The room between the arrows, kept whether they show or not.
        readonly property real room: Math.max(0, tab.width - 2 * (Theme.touch + 6))
        readonly property bool paged: row.width > room + 1
        // The left and right edges of the panels shown, left to right.
        function edges() {
            const found = []
            for (let i = 0; i < row.children.length; ++i) {
                const panel = row.children[i]
                if (panel.visible && panel.width > 0)
                    found.push([panel.x, panel.x + panel.width])
            }
            return found.sort((a, b) => a[0] - b[0])
        }
        // The first panel shown where the panels page; the view ends with
        // the last panel that fits whole after it (one wider than the room
        // is shown as far as it goes).
        property int first: 0
        function wholeWidth() {
            const e = edges()
            if (first >= e.length)
                return room
            let w = 0
            for (let i = first; i < e.length && e[i][1] - e[first][0] <= room + 0.5; ++i)
                w = e[i][1] - e[first][0]
            return w > 0 ? w : room
        }
        function show(f) {
            const e = edges()
            first = Math.max(0, Math.min(f, e.length - 1))
            contentX = paged && e.length > 0 ? e[first][0] : 0
        }
        // The arrows turn a page: forward the first panel not shown whole
        // comes first; back the panels before the first fill the view.
        function turn(direction) {
            const e = edges()
            if (direction > 0) {
                let next = first
                while (next < e.length && e[next][1] - e[first][0] <= room + 0.5)
                    ++next
                if (next < e.length)
                    show(Math.max(first + 1, next))
                return
            }
            if (first <= 0)
                return
            let f = first - 1
            while (f > 0 && e[first - 1][1] - e[f - 1][0] <= room + 0.5)
                --f
            show(f)
        }
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; leftMargin: Theme.touch + 6 }
        width: paged ? wholeWidth() : room
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        // Moved by the arrows only where it pages, a page of whole panels
        // at a time, so that no panel (nor its title) is shown cut.
        interactive: !paged
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onRoomChanged: show(0)
        onPagedChanged: show(0)
        Connections {
            target: row
            function onWidthChanged() { panels.show(0) }
        }

        Row {
            id: row
            height: parent.height
            spacing: Theme.spacing

            Panel {
                objectName: "sourcePanel"
                title: tab.source && tab.channel ? tab.source.stringFromUIChannelType(tab.channel.uiChannelType) : ""
                width: 200
                Column {
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
                    anchors.topMargin: 44
                    spacing: Theme.spacing
                    Text {
                        objectName: "sourceName"
                        width: parent.width
                        text: tab.sourceText.length > 0 ? tab.sourceText : "Unassigned"
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLarge
                        elide: Text.ElideRight
                    }
                    ValueButton {
                        objectName: "srcBypassButton"
                        width: parent.width
                        visible: tab.source !== null && tab.source.showSrcBypass
                        text: "SRC Bypass"
                        driver: tab.source ? tab.source.digitalSrcBypassDriver : null
                    }
                    ValueButton {
                        objectName: "polarityButton"
                        width: parent.width
                        text: "Ø Polarity"
                        driver: tab.holder ? tab.holder.polDriver : null
                        litColor: Theme.warning
                    }
                }
            }

            PreampPanel {
                objectName: "preampPanel"
                width: 240
                height: row.height
                visible: tab.source !== null && tab.source.showPreampControls
                gainDriver: tab.source ? tab.source.gainDriver : null
                padDriver: tab.source ? tab.source.padDriver : null
                phantomDriver: tab.source ? tab.source.phantomPwrDriver : null
            }

            Panel {
                objectName: "trimPanel"
                title: "Trim"
                width: 160
                visible: tab.source !== null && !tab.source.showPreampControls
                Rotary {
                    objectName: "trimRotary"
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 44 }
                    driver: tab.holder ? tab.holder.trimDriver : null
                    // Gain codes, -24 dB to +24 dB.
                    min: 0x6800
                    max: 0x9800
                    valueText: driver ? tab.gainText(driver.value) : ""
                }
            }

            Panel {
                objectName: "delayPanel"
                title: "Delay"
                width: 260
                Column {
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 44 }
                    spacing: Theme.spacing
                    // The knob over the whole range, and a tenth of a
                    // millisecond down and up either side of it.
                    Row {
                        spacing: 6
                        TextButton {
                            objectName: "delayDown"
                            autoRepeat: true
                            anchors.verticalCenter: parent.verticalCenter
                            width: Theme.touch
                            height: Theme.touch
                            text: "\u22120.1"
                            enabled: delayRotary.driver !== null && delayRotary.driver.value > 0
                            onClicked: delayRotary.driver.value = Units.delayStep(delayRotary.driver.value, -1,
                                                                                  delayRotary.max)
                        }
                        Rotary {
                            id: delayRotary
                            objectName: "delayRotary"
                            driver: tab.holder ? tab.holder.delayDriver : null
                            // Samples at 96 kHz, up to the channel's longest delay.
                            min: 0
                            max: tab.channel ? Units.delaySamples(tab.channel.delayMax) : 0
                            valueText: driver ? Units.delayText(driver.value) : ""
                        }
                        TextButton {
                            objectName: "delayUp"
                            autoRepeat: true
                            anchors.verticalCenter: parent.verticalCenter
                            width: Theme.touch
                            height: Theme.touch
                            text: "+0.1"
                            enabled: delayRotary.driver !== null && delayRotary.driver.value < delayRotary.max
                            onClicked: delayRotary.driver.value = Units.delayStep(delayRotary.driver.value, 1,
                                                                                  delayRotary.max)
                        }
                    }
                    ValueButton {
                        objectName: "delayInButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 120
                        text: "In"
                        driver: tab.holder ? tab.holder.delayInDriver : null
                    }
                }
            }

            // A mix's own output: the signal generator's feed into it and,
            // for a stereo mix, its balance (0 to 74, centre 37).
            Panel {
                objectName: "mixOutputPanel"
                title: "Output"
                width: 160
                visible: tab.mix
                Column {
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 44 }
                    spacing: Theme.spacing
                    ValueButton {
                        objectName: "mixSigGenButton"
                        width: 140
                        text: "Sig Gen"
                        litColor: Theme.warning
                        driver: tab.mix && tab.channel.sigGenInDriver ? tab.channel.sigGenInDriver : null
                    }
                    Rotary {
                        objectName: "outputBalanceRotary"
                        visible: tab.channel !== null && tab.channel.isStereo
                        label: "Balance"
                        driver: tab.mix && tab.channel.outputBalanceDriver ? tab.channel.outputBalanceDriver : null
                        min: 0
                        max: 74
                        valueText: driver ? tab.balanceText(driver.value) : ""
                    }
                }
            }

            Panel {
                objectName: "stereoPanel"
                title: "Stereo"
                width: 264
                visible: tab.pairInput && tab.holder !== null && tab.holder.stereoModeDriver !== null
                Row {
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 44 }
                    spacing: Theme.spacing
                    // The stereo mode: the console keeps a mode number (a
                    // link sets mode 0) and names none, so the modes are
                    // stepped through by number, one at a time.
                    Rectangle {
                        id: stereoMode
                        objectName: "stereoMode"
                        readonly property QtObject driver: tab.holder ? tab.holder.stereoModeDriver : null
                        readonly property int mode: driver ? driver.value : 0
                        function step(by) { driver.value = Math.max(0, Math.min(255, mode + by)) }
                        width: 120
                        height: 170
                        color: Theme.panelRaised
                        border.color: Theme.outline
                        Column {
                            anchors { fill: parent; margins: Theme.spacing / 2 }
                            spacing: 4
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: "Mode"
                                color: Theme.textDim
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSmall
                            }
                            TextButton {
                                objectName: "stereoModeUp"
                                autoRepeat: true
                                width: parent.width
                                height: 48
                                text: "+"
                                enabled: stereoMode.driver !== null && stereoMode.mode < 255
                                onClicked: stereoMode.step(1)
                            }
                            Text {
                                objectName: "stereoModeText"
                                width: parent.width
                                height: 28
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: stereoMode.driver ? "Mode " + stereoMode.mode : ""
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontNormal
                            }
                            TextButton {
                                objectName: "stereoModeDown"
                                autoRepeat: true
                                width: parent.width
                                height: 48
                                text: "−"
                                enabled: stereoMode.driver !== null && stereoMode.mode > 0
                                onClicked: stereoMode.step(-1)
                            }
                        }
                    }
                    Rotary {
                        objectName: "stereoWidthRotary"
                        label: "Width"
                        driver: tab.holder ? tab.holder.stereoWidthDriver : null
                        min: 0
                        max: 100
                        valueText: driver ? driver.value + " %" : ""
                    }
                }
            }

            Panel {
                objectName: "preampMeters"
                title: "Level"
                width: 80
                Row {
                    anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter
                              topMargin: 44; bottomMargin: Theme.spacing }
                    spacing: 6
                    Meter {
                        objectName: "preampLMeter"
                        width: 18
                        height: parent.height
                        driver: tab.holder ? tab.holder.preampLMeterDriver : null
                    }
                    Meter {
                        objectName: "preampRMeter"
                        width: 18
                        height: parent.height
                        visible: driver !== null
                        driver: tab.holder ? tab.holder.preampRMeterDriver : null
                    }
                }
            }

            PreampModelPanel {
                objectName: "preampModelPanel"
                height: row.height
                visible: tab.channel !== null && tab.channel.canPreampModel
                holder: visible ? tab.modelHolder : null
            }
        }
    }

    component Panel: Rectangle {
        property string title
        height: row.height
        radius: Theme.radius
        antialiasing: false
        color: Theme.panel
        border.color: Theme.outline
        Text {
            anchors { left: parent.left; top: parent.top; margins: Theme.spacing }
            text: parent.title
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
    }
}
