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

        // The strip at a row of the strip area (while it is built).
        function strip(row) {
            var place = findChild(processing, "stripArea").itemAtIndex(row)
            verify(place !== null, "row " + row)
            return place.children[0]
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
            compare(strip(0).children[0].channel.faderDriver, manager.configuredInputChannels.get(0).faderDriver)
            var count = manager.configuredInputChannels.count
            verify(count > 40)
            for (var i = 0; i < count; ++i) {
                var channel = manager.configuredInputChannels.get(i)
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
            manager.configuredInputChannels.get(0).faderDriver.floatValue = 0.7
            hub.tickA()
            compare(frameFields(hub.frames()[0]).mix, 32)
        }

        // Where the mix column scrolls, a tap on its arrow pages it and
        // selects no mix: the buttons keep clear of the arrows' lane.
        function test_mixColumnArrowPagesIt() {
            world.height = 400
            const column = findChild(processing, "mixColumn")
            const cue = findChild(processing, "mixScrollCue")
            tryVerify(() => cue.needed)
            const mix = processing.selection.mix
            compare(column.contentY, 0)
            const below = findChild(cue, "moreBelow")
            mouseClick(below, below.width / 2, below.height / 2)
            compare(processing.selection.mix, mix)
            verify(column.contentY > 0, column.contentY)
            const above = findChild(cue, "moreAbove")
            tryVerify(() => above.visible)
            mouseClick(above, above.width / 2, above.height / 2)
            compare(processing.selection.mix, mix)
            compare(column.contentY, 0)
            // Paged to the end and back as far: the column is at its first
            // row again, the arrow above gone, nothing selected on the way.
            let taps = 0
            for (; below.visible && taps < 20; ++taps)
                mouseClick(below, below.width / 2, below.height / 2)
            verify(column.atYEnd)
            // Each tap back rests on a whole row at the top, none cut.
            const grid = findChild(processing, "mixButtons")
            const pitch = findChild(processing, "mixButton_MainLR").height + grid.spacing
            for (let back = 0; back < taps; ++back) {
                mouseClick(above, above.width / 2, above.height / 2)
                const off = column.contentY % pitch
                verify(off < 0.5 || off > pitch - 0.5, "row cut by " + off + " px at " + column.contentY)
            }
            compare(column.contentY, 0)
            verify(!above.visible)
            compare(processing.selection.mix, mix)
            world.height = 680
        }

        function test_tapSelectsTheChannel() {
            var third = strip(2)
            compare(third.objectName, "strip_Ip3")
            mouseClick(third, third.width / 2, 20)
            compare(processing.selection.channel, manager.configuredInputChannels.get(2))
            verify(third.children[0].channel.selected)
        }

        // Only the strips in view are built; scrolled
        // to the end, the FX strips follow the last input.
        function test_stripsBuiltInView() {
            var area = findChild(processing, "stripArea")
            var inputs = manager.configuredInputChannels.count
            compare(processing.stripList.length, inputs + manager.fxChannels.count)
            compare(strip(0).objectName, "strip_Ip1")
            var built = 0
            for (var i = 0; i < area.count; ++i)
                built += area.itemAtIndex(i) !== null ? 1 : 0
            verify(built <= 6, built + " strips built")
            area.positionViewAtEnd()
            waitForRendering(processing)
            var last = manager.fxChannels.get(manager.fxChannels.count - 1)
            compare(strip(area.count - 1).objectName, "strip_" + last.shortDesignator)
            compare(area.itemAtIndex(0), null)
            area.positionViewAtBeginning()
            waitForRendering(processing)
        }

        // The strip area shows whole strips (four at 1280 px: 822 px of
        // room, each place a fourth of it), and its arrows and a flick move
        // it by whole strips: the first strip in view starts at its left
        // edge and the last ends at its right edge.
        function test_wholeStripsInView() {
            var area = findChild(processing, "stripArea")
            area.positionViewAtBeginning()
            waitForRendering(processing)
            compare(Math.round(area.width / processing.stripPitch), 4)
            verify(strip(0).width >= 168)
            function whole() {
                var first = area.itemAtIndex(area.indexAt(area.contentX + 2, 2))
                verify(first !== null)
                compare(Math.round(first.x - area.contentX), 0)
                var last = area.itemAtIndex(area.indexAt(area.contentX + area.width - 2, 2))
                compare(Math.round(last.x + last.width - area.contentX - area.width), 0)
            }
            whole()
            mouseClick(findChild(processing, "stripsForward"))
            waitForRendering(processing)
            compare(area.indexAt(area.contentX + 2, 2), 4)
            whole()
            // A flick that ends 130 px on, past half a strip: the next
            // whole strip.
            var paged = area.contentX
            area.contentX = paged + 130
            area.movementEnded()
            waitForRendering(processing)
            compare(area.indexAt(area.contentX + 2, 2), 5)
            whole()
            mouseClick(findChild(processing, "stripsBack"))
            area.positionViewAtBeginning()
            waitForRendering(processing)
        }

        // On a page too short for a whole strip (228 px of view under the
        // strip selector) the strips page up and down on whole controls:
        // first the names, the send row and the pan, then the faders (168
        // px, the view less the mute and PAFL under them) with the buttons;
        // the view is as high as the whole controls it shows, and paging
        // back up rests where it started.
        function test_shortPagePagesTheStripsOnWholeControls() {
            world.height = 300
            const cue = findChild(processing, "stripScrollCue")
            const view = findChild(processing, "stripScroller")
            tryCompare(cue, "room", 228)
            compare(cue.stops(), [0, 168])
            compare(findChild(strip(0), "fader").height, 168)
            tryCompare(view, "height", 168)
            cue.page(1)
            compare(view.contentY, 168)
            tryCompare(view, "height", 228)
            cue.page(-1)
            compare(view.contentY, 0)
            tryCompare(view, "height", 168)
            world.height = 680
        }

        // A group of the strip selector scrolls its first strip to the left
        // edge of the strip area; the FX groups come after the inputs.
        function test_groupScrollsToItsStrips_data() {
            return [{ "tag": "inputs", "group": "group_Ip 9-16", "row": 8 },
                    { "tag": "fx", "group": "group_FXRtn 1-8", "row": -1 }]
        }
        function test_groupScrollsToItsStrips(data) {
            var area = findChild(processing, "stripArea")
            var group = findChild(processing, data.group)
            verify(group !== null, data.group)
            mouseClick(group)
            waitForRendering(processing)
            var row = data.row >= 0 ? data.row : manager.configuredInputChannels.count
            var first = area.indexAt(area.contentX + 2, 2)
            // At the end of the list the view stops at its bounds instead.
            verify(first === row || area.atXEnd, first + " " + row)
            verify(strip(row) !== null)
            area.positionViewAtBeginning()
            waitForRendering(processing)
        }

        function test_mixerConfigurationRelaysTheRows() {
            // Start from four groups and no linked inputs.
            hub.deliver("01 01 0C 04 00 00 00")
            hub.deliver("01 01 0D 00 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") !== null })
            verify(findChild(processing, "strip_Ip2") !== null)
            var inputs = processing.stripList.length
            // The console: two groups, inputs 1 and 2 linked, then its
            // mixer-configuration update.
            hub.deliver("01 01 0C 02 00 00 00")
            hub.deliver("01 01 0D 01 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") === null })
            verify(findChild(processing, "mixButton_Grp2") !== null)
            tryVerify(function () { return findChild(processing, "strip_Ip1/2") !== null })
            verify(findChild(processing, "strip_Ip2") === null)
            compare(processing.stripList.length, inputs - 1)
            verify(findChild(processing, "group_Grp1-Aux6") !== null)
            // And back.
            hub.deliver("01 01 0C 04 00 00 00")
            hub.deliver("01 01 0D 00 00 00 00")
            hub.deliver("00 00 13 03 00 00 00")
            tryVerify(function () { return findChild(processing, "mixButton_Grp3") !== null })
            compare(processing.stripList.length, inputs)
        }
    }
}
