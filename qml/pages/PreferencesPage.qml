// Setup's preferences: the switches of this application kept on this
// computer.  Each is written the moment it changes and read again at the
// next start.  Following the console's selections catches up with the
// console's last selection as it is switched on; the analyser's "follow me"
// goes through the analyser, which asks the console to follow this client.
// A preference's name is the one the store gives it when it could not be
// saved, so that the notice of unsaved preferences names it as here.
import QtQuick
import PersistentLocalSettingsSingleton 1.0
import controls

Item {
    id: page
    property var root: null
    // The analyser of the PEQ page, which follows the selected channel.
    readonly property var rtaCore: root && root.rtaPEQManager ? root.rtaPEQManager.rtaCoreDriver : null

    // The strips in one view of the mixing page: at least this many and
    // at most that many.
    readonly property int leastStrips: 4
    readonly property int mostStrips: 16

    component Heading: Text {
        // A section's title: it stays on the page of the first control under it.
        readonly property bool heading: true
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
    }
    // One preference: its switch ("On" lit as every On is, or "Off"), its
    // name and what it does, wrapped beside it.
    component Preference: Row {
        id: row
        property string label: ""
        property string detail: ""
        property bool on: false
        signal toggled()
        width: column.width
        spacing: 2 * Theme.spacing
        TextButton {
            id: toggle
            objectName: row.objectName + "Switch"
            width: 2 * Theme.touch
            anchors.verticalCenter: parent.verticalCenter
            text: row.on ? "On" : "Off"
            lit: row.on
            onClicked: row.toggled()
        }
        Column {
            width: row.width - toggle.width - row.spacing
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                text: row.label
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Text {
                width: parent.width
                text: row.detail
                wrapMode: Text.Wrap
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }

    Flickable {
        id: scroll
        objectName: "preferencesScroll"
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: scrollCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: scrollCue; parent: scroll; target: scroll
                    room: Math.max(0, page.height - 4 * Theme.spacing) }
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 * Theme.spacing }
        height: scrollCue.shown
        contentHeight: column.implicitHeight
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: scroll.width - 2 * Theme.spacing
            spacing: 2 * Theme.spacing

            Heading { text: "Console selection" }
            Preference {
                objectName: "prefFollowChannel"
                label: PersistentLocalSettings.followSelectChannel.label
                detail: "The editor shows the channel selected on the console's surface."
                on: PersistentLocalSettings.followSelectChannel.value
                onToggled: PersistentLocalSettings.followSelectChannel.value = !on
            }
            Preference {
                objectName: "prefFollowMix"
                label: PersistentLocalSettings.followSelectMix.label
                detail: "The strips show the mix selected on the console's surface."
                on: PersistentLocalSettings.followSelectMix.value
                onToggled: PersistentLocalSettings.followSelectMix.value = !on
            }
            Preference {
                objectName: "prefRtaFollowMe"
                label: PersistentLocalSettings.rtaFollowMe.label
                detail: "The console's analyser listens to the channel selected here."
                on: page.rtaCore ? page.rtaCore.rtaFollowingMe : PersistentLocalSettings.rtaFollowMe.value
                onToggled: {
                    if (page.rtaCore)
                        page.rtaCore.rtaFollowingMe = !on
                    else
                        PersistentLocalSettings.rtaFollowMe.value = !on
                }
            }

            Heading { text: "Strips" }
            Preference {
                objectName: "prefLockBankScroll"
                label: PersistentLocalSettings.lockBankScrolling.label
                detail: "A finger on the strips does not move them; the arrows and the bank tabs still page them."
                on: PersistentLocalSettings.lockBankScrolling.value
                onToggled: PersistentLocalSettings.lockBankScrolling.value = !on
            }
            Row {
                id: stripsRow
                objectName: "prefStripsInView"
                width: column.width
                spacing: 2 * Theme.spacing
                readonly property int count: PersistentLocalSettings.numberOfChannelsInTray.value
                Row {
                    id: stepper
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spacing
                    TextButton {
                        objectName: "prefStripsFewer"
                        autoRepeat: true
                        width: Theme.touch
                        text: "−"
                        enabled: stripsRow.count > page.leastStrips
                        onClicked: PersistentLocalSettings.numberOfChannelsInTray.value =
                                   Math.max(page.leastStrips, Math.min(page.mostStrips, stripsRow.count - 1))
                    }
                    Text {
                        objectName: "prefStripsCount"
                        width: Theme.touch
                        height: Theme.touch
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: stripsRow.count
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLarge
                    }
                    TextButton {
                        objectName: "prefStripsMore"
                        autoRepeat: true
                        width: Theme.touch
                        text: "+"
                        enabled: stripsRow.count < page.mostStrips
                        onClicked: PersistentLocalSettings.numberOfChannelsInTray.value =
                                   Math.min(page.mostStrips, Math.max(page.leastStrips, stripsRow.count + 1))
                    }
                }
                Column {
                    width: parent.width - stepper.width - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: PersistentLocalSettings.numberOfChannelsInTray.label
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                    }
                    Text {
                        width: parent.width
                        text: "The mixing page shows this many strips side by side, fewer where they do not fit."
                        wrapMode: Text.Wrap
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
            Preference {
                objectName: "prefDisplayMixName"
                label: PersistentLocalSettings.displayMixName.label
                detail: "A named mix's button reads its name instead of its designator."
                on: PersistentLocalSettings.displayMixName.value
                onToggled: PersistentLocalSettings.displayMixName.value = !on
            }

            Heading { text: "Meters and analyser" }
            Preference {
                objectName: "prefOfflineMetering"
                label: PersistentLocalSettings.offlineMetering.label
                detail: "Without a console the input meters show a test signal."
                on: PersistentLocalSettings.offlineMetering.value
                onToggled: PersistentLocalSettings.offlineMetering.value = !on
            }
            Preference {
                objectName: "prefShowRTA"
                label: PersistentLocalSettings.showRTA.label
                detail: "The Meters page's analysers draw their bars, and the PEQ's curves and the GEQ's faders have the analyser's bands behind them."
                on: PersistentLocalSettings.showRTA.value
                onToggled: PersistentLocalSettings.showRTA.value = !on
            }
            Preference {
                objectName: "prefShowLineRTA"
                label: PersistentLocalSettings.showLineRTA.label
                detail: "The analyser behind the PEQ curves draws a line instead of bars, on this computer only; "
                        + "each analyser of the Meters page has its own \u201cAs a line\u201d, a setting of the console's."
                on: PersistentLocalSettings.showLineRTA.value
                onToggled: PersistentLocalSettings.showLineRTA.value = !on
            }

            Heading { text: "Pages" }
            Preference {
                objectName: "prefDoubleClickMenu"
                label: PersistentLocalSettings.doubleClickMenu.label
                detail: "A double tap on a PEQ or compressor graph opens its block's menu; off, a right click does."
                on: PersistentLocalSettings.doubleClickMenu.value
                onToggled: PersistentLocalSettings.doubleClickMenu.value = !on
            }
            Preference {
                objectName: "prefTips"
                label: "Tips"
                detail: "A tip heads the Setup page, another at each visit, until tips are switched off here."
                on: PersistentLocalSettings.showTips
                onToggled: PersistentLocalSettings.showTips = !on
            }
        }
    }
}
