// A page of the page bar built the first time it is shown and kept from then
// on, so what the user left on it (a scrolled strip area, a chosen bank) is
// there on coming back; a page never opened costs nothing.
import QtQuick

Loader {
    // The page is the one chosen.
    property bool shown: false

    visible: shown
    active: false
    onShownChanged: if (shown) active = true
    Component.onCompleted: if (shown) active = true
}
