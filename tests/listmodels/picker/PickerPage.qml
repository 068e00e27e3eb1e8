import QtQuick
import controls

Rectangle {
    width: 480
    height: 360
    color: Theme.background

    Component.onCompleted: {
        owner.select(1)
        owner.renameChannel("Lead Vocal")
    }

    Picker {
        anchors.centerIn: parent
        width: 400
        menuModel: owner.menu
    }
}
