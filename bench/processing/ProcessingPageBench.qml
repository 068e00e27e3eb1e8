// The Processing page of bench_processingpage: the editor on the tab the
// program chose, over the strips.
import QtQuick
import "../../qml/pages"

Item {
    width: 1280
    height: 800
    ProcessingPage {
        anchors.fill: parent
        channelManager: manager
        menu: pageMenu
    }
}
