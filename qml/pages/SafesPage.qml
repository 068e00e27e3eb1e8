// The channel safes, over the Scenes page: a safe channel is never touched
// by a scene recall.  One touch toggle per configured channel (inputs, FX
// returns and sends, mixes, Main LR, matrices), lit while it is safe, sent at
// once.
import QtQuick
import controls

Rectangle {
    id: page

    // cChannelManager.
    property var channelManager: null
    signal closed()

    // Each channel once: the mixes are the groups, auxes and Main LR, the
    // matrices their own section.
    readonly property var sections: channelManager ? [
        { title: "Inputs", list: channelManager.configuredInputChannels },
        { title: "FX Returns", list: channelManager.fxReturns },
        { title: "FX Sends", list: channelManager.fxSends },
        { title: "Mixes", list: channelManager.configuredGroupAuxChannels },
        { title: "Main", list: channelManager.mainLRChannels },
        { title: "Matrices", list: channelManager.configuredMatrixChannels }
    ] : []

    color: Theme.background
    MouseArea { anchors.fill: parent }

    Text {
        id: title
        anchors { left: parent.left; right: closeButton.left; top: parent.top; margins: Theme.spacing }
        height: Theme.touch
        text: "Safes"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    TextButton {
        id: closeButton
        objectName: "safesClose"
        anchors { right: parent.right; top: parent.top; margins: Theme.spacing }
        text: "Close"
        highlighted: true
        onClicked: page.closed()
    }
    Flickable {
        id: flick
        // The cue at its right edge says more lies below (or above).
        property Item scrollCue: flickCue
        // It rests and pages on whole controls, as high as those that fit.
        ScrollCue { id: flickCue; parent: flick; target: flick
                    room: Math.max(0, page.height - title.y - title.height - 2 * Theme.spacing) }
        anchors { left: parent.left; right: parent.right; top: title.bottom; margins: Theme.spacing }
        height: flickCue.shown
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: flick.width
            spacing: Theme.spacing
            Repeater {
                model: page.sections
                delegate: Row {
                    id: section
                    required property var modelData
                    width: column.width
                    spacing: Theme.spacing
                    visible: section.modelData.list && section.modelData.list.count > 0
                    Text {
                        objectName: "safesSection_" + section.modelData.title
                        width: 150
                        height: Theme.touch
                        text: section.modelData.title
                        color: Theme.textDim
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    Flow {
                        width: section.width - 150 - Theme.spacing
                        spacing: Theme.spacing / 2
                        Repeater {
                            model: section.modelData.list
                            delegate: TextButton {
                                required property QtObject qtObject
                                readonly property var driver: qtObject.safeDriver !== undefined ? qtObject.safeDriver
                                                                                                 : null
                                objectName: "safe_" + qtObject.channelIndex
                                visible: driver !== null
                                text: qtObject.displayName
                                highlighted: driver !== null && driver.value === 1
                                color: highlighted ? Qt.darker(Theme.warning, 1.8) : Theme.panel
                                onClicked: driver.value = highlighted ? 0 : 1
                            }
                        }
                    }
                }
            }
        }
    }
}
