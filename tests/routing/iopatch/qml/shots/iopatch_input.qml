import QtQuick
import "../../../../../qml/pages"

// The input patch: Local sockets against the input channels, opened on the
// gain pop-up of socket 1.
IOPatchPage {
    id: page
    manager: patch
    patchPage: 0
}
