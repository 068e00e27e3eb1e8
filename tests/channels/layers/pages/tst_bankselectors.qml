import QtQuick
import QtTest
import TDQml 1.0
import "../../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 800

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
        layerManager: layers
    }
    MetersPage {
        id: meters
        anchors.fill: parent
        visible: false
        channelManager: manager
        layerManager: layers
    }

    TestCase {
        name: "BankSelectors"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize_data() {
            return [{ "tag": "processing", "shown": processing }, { "tag": "meters", "shown": meters }]
        }
        function test_layoutAtEachSize(data) {
            processing.visible = data.shown === processing
            meters.visible = data.shown === meters
            compare(layoutCheck.atSizes(world), "")
            processing.visible = true
            meters.visible = false
        }

        function child(page, name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }

        function test_processingShowsTheChosenBank() {
            const all = manager.configuredInputChannels.count + manager.fxChannels.count
            compare(processing.stripList.length, all)
            const names = []
            for (var i = 0; i < processing.bankChoices.length; ++i)
                names.push(processing.bankChoices[i].buttonText)
            compare(names, ["Inputs", "Mix", "FX", "DCAs", "Mute Groups", "Soft Keys",
                            "Layer A", "Layer B", "Layer C", "Layer D", "Layer E", "Layer F",
                            "Custom 1", "Custom 2", "Custom 3", "Custom 4", "Custom 5", "Custom 6"])
            // Every choice shows its own list.
            for (var c = 0; c < processing.bankChoices.length; ++c) {
                const bank = processing.bankChoices[c]
                processing.shownBank = bank
                compare(processing.stripList.length, bank.channelList.count, bank.buttonText)
            }
            processing.shownBank = null
            child(processing, "bankSelector").positionViewAtIndex(7, ListView.Contain)
            child(child(processing, "bankSelector"), "bank_Layer B").clicked()
            compare(processing.shownBank, layers.layerStripTypeList.get(1))
            compare(processing.stripList.length, 3)
            layoutCheck.waitForLayout(processing)
            verify(child(processing, "strip_Ip1").visible)
            // A second tap goes back to the inputs and FX strips.
            child(child(processing, "bankSelector"), "bank_Layer B").clicked()
            compare(processing.shownBank, null)
            compare(processing.stripList.length, all)
        }

        // Paged with the arrows, every bank tab comes into view whole, at
        // each window width; no tab is ever shown cut.
        function test_everyBankTabReachableAndWhole_data() {
            return [{ "tag": "1024", "width": 1024 }, { "tag": "1280", "width": 1280 }, { "tag": "1920", "width": 1920 }]
        }
        function test_everyBankTabReachableAndWhole(data) {
            world.width = data.width
            const bar = child(processing, "bankSelector")
            const forward = child(processing, "bankForward")
            layoutCheck.waitForLayout(processing)
            bar.positionViewAtBeginning()
            layoutCheck.waitForLayout(processing)
            const seen = {}
            for (var turn = 0; turn < 20; ++turn) {
                for (var i = 0; i < bar.count; ++i) {
                    const tab = bar.itemAtIndex(i)
                    if (!tab || tab.x + tab.width <= bar.contentX || tab.x >= bar.contentX + bar.width)
                        continue
                    verify(tab.x >= bar.contentX - 0.5 && tab.x + tab.width <= bar.contentX + bar.width + 0.5,
                           tab.text + " cut at " + (tab.x - bar.contentX))
                    verify(tab.width >= 150, tab.text)
                    seen[tab.text] = true
                }
                if (!forward.visible || !forward.enabled)
                    break
                mouseClick(forward)
                layoutCheck.waitForLayout(processing)
            }
            compare(Object.keys(seen).length, 18)
            verify(seen["Custom 6"])
            // Back to the start with the other arrow.
            const back = child(processing, "bankBack")
            for (turn = 0; turn < 20 && back.enabled; ++turn)
                mouseClick(back)
            compare(bar.indexAt(bar.contentX + 1, 1), 0)
            verify(!back.enabled)
            world.width = 1280
        }

        // A custom strip holding inputs 1 and 2: once they are linked it
        // shows the one Ip1/2 strip, not also the hidden Ip2; unlinked, both.
        function test_customStripFollowsStereoLinks() {
            const ip1 = manager.inputChannels.get(0)
            const ip2 = manager.inputChannels.get(1)
            // Both edits answer false, as the console's layer calls do.
            layers.insertChannelIntoLayer(0, 0, ip1, true)
            layers.insertChannelIntoLayer(0, 1, ip2, true)
            processing.shownBank = layers.customStripTypeList.get(0)
            compare(processing.stripList.length, 2)
            layoutCheck.waitForLayout(processing)
            verify(child(processing, "strip_Ip1").visible)
            verify(child(processing, "strip_Ip2").visible)
            // The console links inputs 1 and 2.
            hub.deliver("01 01 0D 01 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "strip_Ip1/2") !== null })
            layoutCheck.waitForLayout(processing)
            verify(child(processing, "strip_Ip1/2").visible)
            verify(!child(processing, "strip_Ip2").visible)
            compare(child(processing, "strip_Ip2").parent.width, 0)
            compare(layoutCheck.atSizes(world), "")
            // And apart again.
            hub.deliver("01 01 0D 00 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "strip_Ip1") !== null })
            layoutCheck.waitForLayout(processing)
            verify(child(processing, "strip_Ip2").visible)
            processing.shownBank = null
            layers.clearLayer(0, true)
            compare(layers.customStripTypeList.get(0).channelList.count, 0)
        }

        // On a page too short for a whole strip the strips scroll up and
        // down with their cue; a bank without strips (the FX returns of a
        // console with none, an empty custom bank) has nothing to scroll
        // to, and no cue is drawn over its empty area.
        function test_stripCueOnlyOverStrips_data() {
            return [{ "tag": "inputs", "bank": null, "strips": true },
                    { "tag": "empty bank", "bank": layers.customStripTypeList.get(0), "strips": false }]
        }
        function test_stripCueOnlyOverStrips(data) {
            world.height = 400
            processing.shownBank = data.bank
            compare(processing.stripList.length > 0, data.strips)
            layoutCheck.waitForLayout(processing)
            const cue = child(processing, "stripScrollCue")
            compare(cue.visible, data.strips)
            compare(child(processing, "stripScroller").contentHeight > child(processing, "stripScroller").height,
                    data.strips)
            processing.shownBank = null
            world.height = 800
        }

        function test_metersShowTheChosenBank() {
            meters.visible = true
            compare(child(meters, "bankSelector").visible, true)
            const titles = ["Inputs", "Mix", "FX", "DCAs", "Mute Groups"]
            for (var i = 0; i < titles.length; ++i) {
                child(meters, "bank_" + titles[i]).clicked()
                compare(meters.sections.length, 1)
                compare(meters.sections[0].title, titles[i])
                verify(child(meters, "section_" + titles[i]).visible)
            }
            child(meters, "bank_Mute Groups").clicked()
            compare(meters.sections.length, 3)
            meters.visible = false
        }
    }
}
