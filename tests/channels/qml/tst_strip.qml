import QtQuick
import QtTest
import TDQml 1.0
import controls
import channels

Item {
    id: page
    width: 1400
    height: 800

    Row {
        Strip { id: inputStrip; channel: input }
        Strip { id: pairStrip; channel: pair }
        Strip { id: groupStrip; channel: group }
        Strip { id: dcaStrip; channel: dca }
        Strip { id: midiStrip; channel: midi }
        Strip { id: muteGroupStrip; channel: muteGroup }
    }

    TestCase {
        name: "Strip"
        when: windowShown

        function child(strip, name) {
            return findChild(strip, name)
        }

        function init() {
            bench.selectMix(mainLR)
            hub.clearFrames()
        }

        function test_consoleFaderMovesFaderAndText() {
            const fader = child(inputStrip, "fader")
            hub.deliver("07 07 0E 05 20 00 00")
            compare(fader.valueText, "-Inf")
            compare(fader.position, 0)
            hub.deliver("07 07 0E 05 20 00 70")
            compare(input.faderValueString, "-16.0dB")
            compare(fader.valueText, "-16.0dB")
            verify(fader.position > 0.3 && fader.position < 0.8, "position " + fader.position)
            hub.deliver("07 07 0E 05 20 00 80")
            compare(fader.valueText, "0.0dB")
            fuzzyCompare(fader.position, input.faderDriver.getFloatValueForDBValue(0), 1e-6)
        }

        function test_faderSendsAtTheNextTick() {
            hub.deliver("07 07 0E 05 20 00 00")
            child(inputStrip, "fader").moveTo(input.faderDriver.getFloatValueForDBValue(0))
            compare(hub.frameCount(), 0)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0E 05 20 00 80"])
        }

        function test_muteBothWays() {
            const mute = child(inputStrip, "mute")
            hub.deliver("07 07 0C 05 00 00 00")
            verify(!mute.on)
            mouseClick(mute)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0C 05 00 01 00"])
            verify(mute.on)
            hub.deliver("07 07 0C 05 00 00 00")
            verify(!mute.on)
        }

        function test_panShowsItsText() {
            const pan = child(inputStrip, "pan")
            compare(pan.driver, input.panDriver)
            hub.deliver("07 07 10 05 20 24 00")
            compare(pan.valueText, "L 1")
            hub.deliver("07 07 10 05 20 4A 00")
            compare(pan.valueText, "R 37")
        }

        function test_selectingAMixRebindsAssignPreAndPan() {
            const assign = child(inputStrip, "assign")
            const pre = child(inputStrip, "pre")
            const pan = child(inputStrip, "pan")
            // Main LR: assign and pan, no pre.
            verify(assign.visible)
            verify(!pre.visible)
            compare(pan.driver, input.panDriver)
            verify(pan.driver !== null)

            bench.selectMix(aux)  // mono aux 3: assign and pre on mix 18, no pan
            compare(assign.driver, input.assignDriver)
            verify(assign.visible)
            compare(pre.driver, input.preDriver)
            verify(pre.visible)
            compare(pan.driver, null)
            compare(pan.opacity, 0)

            bench.selectMix(stereoAux)  // stereo aux 5: the pan comes back on mix 20
            compare(pan.driver, input.panDriver)
            verify(pan.driver !== null)
            hub.deliver("07 07 0D 05 14 00 00")
            tryVerify(() => pre.x >= assign.width, 2000, "the buttons are laid out side by side")
            mouseClick(assign)
            hub.tickA()
            compare(hub.frames(), ["F7 07 07 0D 05 14 01 00"])

            // A group strip shows neither while a group is the mix.
            bench.selectMix(group)
            verify(!child(groupStrip, "assign").visible)
            verify(!child(groupStrip, "pre").visible)
            verify(child(inputStrip, "assign").visible)
        }

        // The buttons held the old drivers; the strip let them go only after
        // clearing the properties (ASan would stop on any later access).
        function test_oldDriversAreNotTouchedAfterDeletion() {
            const assign = child(inputStrip, "assign")
            for (let i = 0; i < 6; ++i) {
                bench.selectMix(i % 2 ? aux : stereoAux)
                verify(assign.driver !== null)
                compare(assign.on, assign.driver.value !== 0)
            }
            bench.selectMix(null)
            compare(assign.driver, null)
            verify(!assign.visible)
        }

        function test_stereoStripShowsTwoMeters() {
            verify(child(pairStrip, "stereoMeters").visible)
            verify(!child(inputStrip, "stereoMeters").visible)
            verify(child(groupStrip, "stereoMeters").visible)
            compare(child(pairStrip, "leftMeter").driver, pair.leftMeterDriver)
            compare(child(inputStrip, "faderMeter").driver, input.meterDriver)
            compare(child(pairStrip, "name").text, "Keys")
            compare(pair.designator, "Ip7/8")
        }

        function test_dcaAndMidiShowWhatTheyOwn() {
            compare(child(dcaStrip, "fader").driver, dca.faderDriver)
            compare(child(dcaStrip, "mute").driver, dca.muteDriver)
            verify(child(dcaStrip, "pafl").visible)
            verify(!child(dcaStrip, "assign").visible)
            hub.deliver("07 07 1E 00 00 00 80")
            compare(child(dcaStrip, "fader").valueText, "0.0dB")

            compare(child(midiStrip, "fader").driver, midi.faderDriver)
            verify(child(midiStrip, "sel").visible)
            hub.deliver("1F 1F 10 00 00 FF 00")
            compare(child(midiStrip, "fader").valueText, "127")
            hub.deliver("1F 1F 12 00 00 01 00")
            verify(child(midiStrip, "mute").lit)

            verify(!child(muteGroupStrip, "fader").visible)
            compare(child(muteGroupStrip, "mute").driver, muteGroup.muteDriver)
        }

        function test_enumReachesQml() {
            compare(input.uiChannelType, Channel.INPUT)
            compare(midi.uiChannelType, Channel.MIDI)
            compare(Channel.UNUSED, 17)
        }
    }
}
