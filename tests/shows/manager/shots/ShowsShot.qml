// The Shows page with twelve shows, one picked and being exported: the
// page reads the real list and templates, the busy state is held at 42 %
// (a stand-in with the show manager's properties, so that the picture is
// the same on every run).
import QtQuick
import TDQml 1.0
import controls
import "../../../../qml/pages"

Rectangle {
    id: shot
    // The show manager (the context's "shows", which the page's own
    // property of that name would hide).
    readonly property QtObject real: shows
    readonly property QtObject folder: workingFolder
    width: 1280
    height: 800
    color: Theme.background

    QtObject {
        id: exporting
        readonly property QtObject shows: shot.real.shows
        readonly property QtObject defaultShowTypes: shot.real.defaultShowTypes
        readonly property bool busy: true
        readonly property string busyReason: "Exporting show"
        readonly property real busyProgress: 0.42
        readonly property string exportPath: ""
        readonly property bool exportFolderOpened: false
        function stringFromShowResult(result) { return shot.real.stringFromShowResult(result) }
    }

    ShowsPage {
        anchors.fill: parent
        offline: true
        sceneManager: scenes
        libraryManager: libraries
        manager: exporting
        workingFolder: shot.folder
        status: "Exported to /home/engineer/Norvik/Main Stage.zip"
        Component.onCompleted: {
            var names = ["Sunday Service", "Jazz Trio", "Main Stage", "Panel Talk", "Musical Act 1",
                         "Musical Act 2", "Rehearsal", "Choir", "Big Band", "Theatre Matinee", "Corporate AGM",
                         "Wedding"]
            for (var i = 0; i < names.length; ++i)
                shot.real.saveCurrentShowToWorkingFolder(names[i])
            bench.relist()
            shot.real.shows.currentIndex = 3
        }
    }
}
