import QtQuick
import "../../../../../qml/pages"

// The output patch of the Local outputs: output 3 fed by input 4's direct output.
IOPatchPage {
    manager: patch
    Component.onCompleted: patch.setOutputPatchQml(2, 3, 1, 1)
}
