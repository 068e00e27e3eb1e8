// The balance scale over a strip's pan (the strip bench of ../qml): the
// artwork through the "TDImageFX" provider, plain at rest and lit while the
// pan is dragged.
import QtQuick
import QtTest
import TDQml 1.0
import channels

Item {
    id: page
    width: 400
    height: 800

    Strip { id: inputStrip; channel: input }

    TestCase {
        name: "PanScale"
        when: windowShown

        function child(strip, name) {
            return findChild(strip, name)
        }

        function init() {
            bench.selectMix(mainLR)
            hub.clearFrames()
        }

        // The balance scale over the pan: grey at rest, lit yellow while the
        // pan is dragged, back at release; loaded and drawn either way, and
        // clear of the pan's bar and value.
        function test_panScaleLightsWhileDragging() {
            const pan = child(inputStrip, "pan")
            const scale = child(inputStrip, "panScale")
            // The url property keeps the provider id as a URL host, in lower
            // case.
            const rest = "image://tdimagefx/OverlayFromRGBAVector(RadialBalanceMeter,0,0,0,255)"
            const lit = "image://tdimagefx/OverlayFromRGBAVector(RadialBalanceMeter,223,223,0,255)"
            // The centre mark of the artwork (x 80, y 6..20 of 160 x 40), in
            // a grab of the whole page (a grab of an item crops the window at
            // the item's place in its parent, not in the window).
            const mark = scale.mapToItem(page, Math.round(scale.width / 2), Math.round(scale.height * 13 / 40))
            const markX = Math.round(mark.x)
            const markY = Math.round(mark.y)
            verify(scale.width > 100, "width " + scale.width)
            compare(scale.height, 14)
            compare(scale.sourceSize, Qt.size(scale.width, scale.height))
            verify(scale.y + scale.height <= pan.y + pan.barTop, "the scale stays above the bar")

            compare(String(scale.source), rest)
            tryCompare(scale, "status", Image.Ready)
            let shot = grabImage(page)
            verify(shot.red(markX, markY) > 90 && shot.red(markX, markY) < 130, "grey " + shot.pixel(markX, markY))
            compare(shot.red(markX, markY), shot.blue(markX, markY))

            hub.deliver("07 07 10 05 20 40 00")
            const before = pan.position
            mousePress(pan, pan.width / 2, 10)
            verify(pan.dragging)
            compare(String(scale.source), lit)
            tryCompare(scale, "status", Image.Ready)
            mouseMove(pan, pan.width / 2 + 40, 10, -1, Qt.LeftButton)
            verify(pan.position > before, "position " + pan.position)
            compare(String(scale.source), lit)
            shot = grabImage(page)
            verify(shot.red(markX, markY) > 200 && shot.green(markX, markY) > 200 && shot.blue(markX, markY) < 140,
                   "yellow " + shot.pixel(markX, markY))

            mouseRelease(pan, pan.width / 2 + 40, 10)
            verify(!pan.dragging)
            compare(String(scale.source), rest)
            tryCompare(scale, "status", Image.Ready)
            hub.tickA()
            compare(hub.frameCount(), 1)
            verify(hub.frames()[0].startsWith("F7 07 07 10 05 20 "), hub.frames()[0])
        }

        // A mix without a pan for the strip hides the scale with the pan.
        function test_noPanNoScale() {
            const scale = child(inputStrip, "panScale")
            compare(scale.opacity, 1)
            bench.selectMix(aux)
            compare(child(inputStrip, "pan").driver, null)
            compare(scale.opacity, 0)
        }
    }
}
