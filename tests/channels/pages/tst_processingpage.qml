import QtQuick
import QtTest
import TDQml 1.0
import "../../../qml/pages"

Item {
    id: world
    width: 1280
    height: 680

    ProcessingPage {
        id: processing
        anchors.fill: parent
        channelManager: manager
    }

    TestCase {
        name: "ProcessingPage"
        when: windowShown

        // Nothing overlaps, is cut off or cut short at any standard size.
        function test_layoutAtEachSize() {
            compare(layoutCheck.atSizes(world), "")
        }

        function strips() {
            var repeater = findChild(processing, "inputStrips")
            var result = []
            for (var i = 0; i < repeater.count; ++i)
                result.push(repeater.itemAt(i))
            return result
        }
        function frameFields(frame) {
            // "F7 dd dd pp ch mx vl vh"
            var b = frame.split(" ")
            return { "channel": parseInt(b[4], 16), "mix": parseInt(b[5], 16) }
        }

        function cleanup() {
            processing.selection.mix = manager.mainLRChannel
        }

        function test_mixButtonRetargetsEveryFader() {
            var aux3 = findChild(processing, "mixButton_Aux3")
            verify(aux3)
            mouseClick(aux3)
            compare(processing.selection.mix.shortDesignator, "Aux3")
            compare(findChild(processing, "masterStrip").contentItem.children[0].channel.shortDesignator, "Aux3")
            var all = strips()
            compare(all.length, manager.configuredInputChannels.count)
            verify(all.length > 40)
            for (var i = 0; i < all.length; ++i) {
                var channel = all[i].children[0].channel
                verify(channel.faderDriver !== null, channel.shortDesignator + " " + i)
                hub.clearFrames()
                channel.faderDriver.floatValue = 0.25 + (i % 3) * 0.1
                hub.tickA()
                var frames = hub.frames()
                compare(frames.length, 1, channel.shortDesignator)
                var f = frameFields(frames[0])
                compare(f.channel, channel.channelIndex)
                compare(f.mix, 90 - 72)  // aux 3's mix number
            }
            // Main LR again: the strips' own faders (mix byte 32).
            mouseClick(findChild(processing, "mixButton_MainLR"))
            hub.clearFrames()
            all[0].children[0].channel.faderDriver.floatValue = 0.7
            hub.tickA()
            compare(frameFields(hub.frames()[0]).mix, 32)
        }

        function test_tapSelectsTheChannel() {
            var strip = strips()[4]
            mouseClick(strip, strip.width / 2, 20)
            compare(processing.selection.channel, strip.children[0].channel)
            verify(strip.children[0].channel.selected)
        }

        function test_mixerConfigurationRelaysTheRows() {
            // Start from four groups and no linked inputs.
            hub.deliver("01 01 0C 04 00 00 00")
            hub.deliver("01 01 0D 00 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") !== null })
            verify(findChild(processing, "strip_Ip2") !== null)
            var inputs = findChild(processing, "inputStrips").count
            // The console: two groups, inputs 1 and 2 linked, then its
            // mixer-configuration update.
            hub.deliver("01 01 0C 02 00 00 00")
            hub.deliver("01 01 0D 01 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") === null })
            verify(findChild(processing, "mixButton_Grp2") !== null)
            tryVerify(function () { return findChild(processing, "strip_Ip1/2") !== null })
            verify(findChild(processing, "strip_Ip2") === null)
            compare(findChild(processing, "inputStrips").count, inputs - 1)
            verify(findChild(processing, "group_Grp1-Aux6") !== null)
            // And back.
            hub.deliver("01 01 0C 04 00 00 00")
            hub.deliver("01 01 0D 00 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") !== null })
            compare(findChild(processing, "inputStrips").count, inputs)
        }
    }
}
