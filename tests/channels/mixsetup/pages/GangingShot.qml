import QtQuick
import "../../../../qml/pages"

GangingPage {
    width: 1280
    height: 800
    manager: gang
}
