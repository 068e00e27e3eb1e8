// The gate of the selected channel: its in switch, threshold, depth, attack,
// hold and release, the key and gate meters, the gate's curve and the side
// chain.
import QtQuick
import TDQml 1.0
import controls
import metering
import "units.js" as Units

Item {
    id: tab

    property QtObject holder: null
    // The channel edited: its gate in switch is a driver of the strip.
    property QtObject channel: null

    function dbText(driver) {
        return driver ? Units.gainText(driver.value) : ""
    }
    function timeText(driver) {
        return driver ? Units.timeText(driver.value) : ""
    }

    // Scrolls when the editor shares the page with the strips.
    Flickable {
        id: scroll
        objectName: "gateScroll"
        // The cue at its right edge says more lies below (or above).  It
        // rests and pages on whole controls, as high as those that fit.
        property Item scrollCue: scrollCue
        ScrollCue { id: scrollCue; parent: scroll; target: scroll; room: tab.height }
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: scrollCue.shown
        contentWidth: width
        contentHeight: Math.max(tab.height, content.needed)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: content
            // The meters keep room to be read: 160 px, or down to 100 px
            // where that keeps the graph and the meters in view under the
            // knobs (beside the strips).
            readonly property real needed: Math.max(knobs.y + knobs.height + Theme.spacing
                                                    + Math.max(100, Math.min(160, tab.height - knobs.y - knobs.height
                                                                                  - Theme.spacing)),
                                                    sideChain.implicitHeight)
            // Clear of the cue's lane.
            width: scroll.width - scrollCue.lane
            height: scroll.contentHeight

            Flow {
                id: knobs
                objectName: "gateControls"
                // The knobs narrow (down to 92 px, where "Threshold" still
                // reads whole, the In button first down to 76 px) to stand in
                // one row beside the In button where a second row would fall
                // below the editor's fold, its readouts out of sight while
                // the knobs turn.
                readonly property real inWidth: Math.max(76, Math.min(100, width - 5 * spacing - 5 * 92))
                readonly property real knobWidth: Math.max(92, Math.min(120, Math.floor((width - inWidth - 5 * spacing) / 5)))
                anchors { left: parent.left; right: sideChain.left; top: parent.top; rightMargin: Theme.spacing }
                spacing: Theme.spacing
                ValueButton {
                    objectName: "gateInButton"
                    width: knobs.inWidth
                    text: "In"
                    driver: tab.channel && tab.channel.gateInDriver ? tab.channel.gateInDriver : null
                }
                Rotary {
                    objectName: "gateThreshold"
                    width: knobs.knobWidth
                    label: "Threshold"
                    driver: tab.holder ? tab.holder.thresholdDriver : null
                    valueText: tab.dbText(driver)
                }
                Rotary {
                    objectName: "gateDepth"
                    width: knobs.knobWidth
                    label: "Depth"
                    driver: tab.holder ? tab.holder.depthDriver : null
                    valueText: driver ? Units.depthText(driver.value) : ""
                }
                Rotary {
                    objectName: "gateAttack"
                    width: knobs.knobWidth
                    label: "Attack"
                    driver: tab.holder ? tab.holder.attackDriver : null
                    valueText: tab.timeText(driver)
                }
                Rotary {
                    objectName: "gateHold"
                    width: knobs.knobWidth
                    label: "Hold"
                    driver: tab.holder ? tab.holder.holdDriver : null
                    valueText: tab.timeText(driver)
                }
                Rotary {
                    objectName: "gateRelease"
                    width: knobs.knobWidth
                    label: "Release"
                    driver: tab.holder ? tab.holder.releaseDriver : null
                    valueText: tab.timeText(driver)
                }
            }

            Row {
                id: meters
                objectName: "gateMeters"
                anchors { left: parent.left; top: knobs.bottom; bottom: parent.bottom; topMargin: Theme.spacing }
                spacing: 6
                Repeater {
                    // A mono channel's one meter is its level, not a left side.
                    model: [{ name: "Key", driver: tab.holder ? tab.holder.gateSCMeterDriver : null },
                            { name: tab.holder && tab.holder.gateRMeterDriver ? "L" : "Level",
                              driver: tab.holder ? tab.holder.gateLMeterDriver : null },
                            { name: "R", driver: tab.holder ? tab.holder.gateRMeterDriver : null },
                            { name: "Out", driver: tab.holder ? tab.holder.gateHighestMeterDriver : null }]
                    delegate: Column {
                        required property var modelData
                        visible: modelData.driver !== null
                        height: meters.height
                        spacing: 4
                        Meter {
                            width: 22
                            height: parent.height - caption.height - 4
                            driver: modelData.driver
                        }
                        Text {
                            id: caption
                            text: modelData.name
                            color: Theme.textDim
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }

            // The gate's curve fills the room beside the meters.
            GateGraph {
                id: curve
                objectName: "gateGraph"
                anchors { left: meters.right; right: sideChain.left; top: knobs.bottom; bottom: parent.bottom
                          leftMargin: Theme.spacing; rightMargin: Theme.spacing; topMargin: Theme.spacing }
                holder: tab.holder
            }

            SideChainPanel {
                id: sideChain
                objectName: "gateSideChain"
                anchors { right: parent.right; top: parent.top }
                sideChain: tab.holder ? tab.holder.gateSideChainDriverPackage : null
            }
        }
    }
}
