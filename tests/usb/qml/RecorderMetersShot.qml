import QtQuick
import "../../../qml/pages"

// The lower part of the page (data rate, playback mode, USB meters) of
// a ready drive with twenty recordings, a playlist, multitrack files, the
// stereo player playing, the multitrack recorder recording, routed names
// and moving meters.
Item {
    id: shot
    RecorderPage {
        id: recorder
        anchors.fill: parent
        manager: usbConfigManager
        Component.onCompleted: {
            bench.ready(true)
            bench.recordings(20)
            bench.playlist(6)
            bench.multitrack(8)
            bench.report(18, 3, "Show 02 Doors", 125, 1830)
            bench.report(19, 1, "", 0, 0)
            bench.report(24, 3, "MT004", 754, 754)
            bench.loads(21000, 0, 9000, 30000)
            var inputs = [], outputs = []
            for (var i = 0; i < 32; ++i) {
                inputs.push(["Kick", "Snare", "Hat", "Tom", "Bass", "Gtr", "Keys", "Vox"][i % 8])
                outputs.push("Mix " + (i + 1))
            }
            bench.routedNames(true, inputs)
            bench.routedNames(false, outputs)
            bench.meters(0)
            var flick = findFlick(recorder)
            flick.contentY = flick.contentHeight - flick.height
        }
        function findFlick(item) {
            if (item.objectName === "recorderFlick")
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = findFlick(item.children[i])
                if (found)
                    return found
            }
            return null
        }
        Timer {
            property int phase: 0
            interval: 40
            running: true
            repeat: true
            onTriggered: bench.meters(++phase)
        }
    }
}
