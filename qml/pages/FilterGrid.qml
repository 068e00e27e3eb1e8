// The 80 items of a recall filter, grouped by the part of the console they
// leave alone, one touch toggle each, lit while the item is filtered (the
// recall leaves it as it is).  A toggle writes its item driver's value; the
// holder decides whether that is sent at once (global filter) or kept until
// the pop-up commits (a scene's filter).
import QtQuick
import controls

Flickable {
    id: grid
    // The cue at its right edge says more lies below (or above).
    property Item scrollCue: gridCue
    ScrollCue { id: gridCue; parent: grid; target: grid; room: grid.room }
    // The height it may take: it rests and pages on whole rows of items,
    // as high as those that fit.
    property real room: 0
    height: gridCue.shown

    // cSceneFilterDriverHolder.
    property var holder: null
    // What a lit item means for this filter, above the items.
    property string legend: ""

    readonly property var sections: [
        { title: "Inputs", items: [["ipPatchDriver", "Patch"], ["ipPreampsDriver", "Preamps"],
                                   ["ipProcInsertDriver", "Insert"], ["ipProcEQDriver", "EQ"],
                                   ["ipProcDynamicsDriver", "Dynamics"], ["ipProcOtherDriver", "Other"],
                                   ["ipNamesColoursDriver", "Names"], ["ipFadersDriver", "Faders"],
                                   ["ipPanDriver", "Pan"], ["ipMutesDriver", "Mutes"], ["ipAmmDriver", "AMM"]] },
        { title: "FX", items: [["fxPatchDriver", "Patch"], ["fxParamDriver", "Parameters"],
                               ["fxNamesColoursDriver", "Names"], ["fxFadersDriver", "Faders"],
                               ["fxPanDriver", "Pan"], ["fxMutesDriver", "Mutes"], ["fxSendsDriver", "Sends"]] },
        { title: "Groups", items: [["grpPatchDriver", "Patch"], ["grpPreampsDriver", "Preamps"],
                                   ["grpProcInsertDriver", "Insert"], ["grpProcEQDriver", "EQ"],
                                   ["grpProcDynamicsDriver", "Dynamics"], ["grpProcOtherDriver", "Other"],
                                   ["grpNamesColoursDriver", "Names"], ["grpFadersDriver", "Faders"],
                                   ["grpPanDriver", "Pan"], ["grpMutesDriver", "Mutes"], ["grpSendsDriver", "Sends"]] },
        { title: "Aux Mixes", items: [["auxPatchDriver", "Patch"], ["auxPreampsDriver", "Preamps"],
                                      ["auxProcInsertDriver", "Insert"], ["auxProcEQDriver", "EQ"],
                                      ["auxProcDynamicsDriver", "Dynamics"], ["auxProcOtherDriver", "Other"],
                                      ["auxNamesColoursDriver", "Names"], ["auxFadersDriver", "Faders"],
                                      ["auxMutesDriver", "Mutes"], ["auxSendsDriver", "Sends"]] },
        { title: "Main", items: [["mainPatchDriver", "Patch"], ["mainPreampsDriver", "Preamps"],
                                 ["mainProcInsertDriver", "Insert"], ["mainProcEQDriver", "EQ"],
                                 ["mainProcDynamicsDriver", "Dynamics"], ["mainProcOtherDriver", "Other"],
                                 ["mainNamesColoursDriver", "Names"], ["mainFadersDriver", "Faders"],
                                 ["mainMutesDriver", "Mutes"]] },
        { title: "Matrices", items: [["mtxPatchDriver", "Patch"], ["mtxPreampsDriver", "Preamps"],
                                     ["mtxProcInsertDriver", "Insert"], ["mtxProcEQDriver", "EQ"],
                                     ["mtxProcDynamicsDriver", "Dynamics"], ["mtxProcOtherDriver", "Other"],
                                     ["mtxNamesColoursDriver", "Names"], ["mtxFadersDriver", "Faders"],
                                     ["mtxMutesDriver", "Mutes"], ["mtxSendsDriver", "Sends"]] },
        { title: "DCAs", items: [["dcaNamesColoursDriver", "Names"], ["dcaFaderDriver", "Faders"],
                                 ["dcaMuteDriver", "Mutes"], ["dcaAssignDriver", "Assign"]] },
        { title: "Mute Groups", items: [["mutegrpNamesColoursDriver", "Names"], ["mutegrpMuteDriver", "Mutes"],
                                        ["mutegrpAssignDriver", "Assign"]] },
        { title: "Console", items: [["tielinePreampsDriver", "Tieline Preamps"], ["opSocketsLocalDriver", "Local Outputs"],
                                    ["opSocketsTovelDriver", "Tovel Outputs"], ["opSocketsLuDriver", "LU Outputs"],
                                    ["opSocketsUsbDriver", "USB Outputs"], ["opSocketsIoportDriver", "I/O Port Outputs"],
                                    ["softKeysDriver", "Soft Keys"], ["layerConfigDriver", "Layers"],
                                    ["softEncodersDriver", "Soft Rotaries"], ["gangingDriver", "Ganging"],
                                    ["footswitchDriver", "Footswitch"], ["kxControlDriver", "KX Control"],
                                    ["inputStereoDriver", "Input Stereo"], ["mixStereoDriver", "Mix Stereo"]] },
        { title: "Everything", items: [["allDriver", "All"]] }
    ]

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: grid.width
        spacing: Theme.spacing

        Row {
            width: column.width
            height: Theme.touch * 0.75
            spacing: Theme.spacing
            visible: grid.legend !== ""
            Rectangle {
                width: 2 * Theme.touch
                height: parent.height
                color: Qt.darker(Theme.accent, 1.7)
                border.color: Theme.accent
                Text {
                    anchors.centerIn: parent
                    text: "Lit"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
            }
            Text {
                objectName: "filterLegend"
                width: parent.width - 2 * Theme.touch - Theme.spacing
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: grid.legend
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }

        Repeater {
            model: grid.sections
            delegate: Row {
                id: section
                required property var modelData
                width: column.width
                spacing: Theme.spacing

                Text {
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
                        model: section.modelData.items
                        delegate: TextButton {
                            id: toggle
                            required property var modelData
                            readonly property var driver: grid.holder ? grid.holder[modelData[0]] : null
                            objectName: modelData[0]
                            text: modelData[1]
                            enabled: driver !== null
                            highlighted: driver !== null && driver.value === 1
                            color: highlighted ? Qt.darker(Theme.accent, 1.7) : Theme.panel
                            onClicked: driver.value = highlighted ? 0 : 1
                        }
                    }
                }
            }
        }
    }
}
