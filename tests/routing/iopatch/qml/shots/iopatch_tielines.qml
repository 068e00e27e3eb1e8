import QtQuick
import "../../../../../qml/pages"

// Tie lines: Local outputs fed from Local inputs, "Talk" on output 5.
IOPatchPage {
    manager: patch
    patchPage: 2
    Component.onCompleted: patch.setTieLineQml(5, 38, 1, 1)
}
