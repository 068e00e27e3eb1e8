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
            const strips = child(processing, "inputStrips")
            compare(strips.count, manager.configuredInputChannels.count)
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
                compare(strips.count, bank.channelList.count, bank.buttonText)
                compare(child(processing, "fxStrips").count, 0)
            }
            processing.shownBank = null
            child(processing, "bankSelector").positionViewAtIndex(7, ListView.Contain)
            child(child(processing, "bankSelector"), "bank_Layer B").clicked()
            compare(processing.shownBank, layers.layerStripTypeList.get(1))
            compare(strips.count, 3)
            waitForRendering(processing)
            verify(child(processing, "strip_Ip1").visible)
            // A second tap goes back to the inputs and FX strips.
            child(child(processing, "bankSelector"), "bank_Layer B").clicked()
            compare(processing.shownBank, null)
            compare(strips.count, manager.configuredInputChannels.count)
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
