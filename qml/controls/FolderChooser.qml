// Asks the user for a folder.  Each open() makes a new dialog that starts in
// currentFolder: a dialog kept between openings could keep the folder picked
// last time as its answer while it highlights another (one made since sorts
// before it), so that Open returned a folder the user never saw chosen.
import QtQuick
import QtQuick.Dialogs

Item {
    id: chooser

    property string title: ""
    // Where the dialog starts.
    property url currentFolder
    // The dialog while it is open; null else.
    readonly property var dialog: current
    property var current: null

    signal chosen(url folder)

    function open() {
        if (current)
            current.destroy();
        current = maker.createObject(chooser, {title: chooser.title, currentFolder: chooser.currentFolder});
        current.open();
    }

    Component {
        id: maker
        FolderDialog {
            onAccepted: {
                chooser.chosen(selectedFolder);
                chooser.finished(this);
            }
            onRejected: chooser.finished(this)
        }
    }

    function finished(which) {
        if (current === which)
            current = null;
        which.destroy();
    }
}
