import QtQuick
import "../../../../qml/pages"

MixerConfigPage {
    width: 1280
    height: 800
    manager: mixerConfig
}
