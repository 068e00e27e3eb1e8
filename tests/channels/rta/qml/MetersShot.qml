// The Meters page fed with synthetic type-6, type-7 and type-22 streams.
import QtQuick
import "../../../../qml/pages"

Item {
    id: shot
    readonly property QtObject channels: channelManager
    readonly property QtObject analyser0: rtaManager
    readonly property QtObject analyser1: rtaPEQManager
    width: 1280
    height: 800
    MetersPage {
        anchors.fill: parent
        channelManager: shot.channels
        rtaManager: shot.analyser0
        rtaPEQManager: shot.analyser1
    }
    Component.onCompleted: {
        for (let n = 0; n < 5; ++n)
            feed.step(n);
        feed.start();
    }
}
