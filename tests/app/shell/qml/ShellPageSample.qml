import QtQuick
import "../../../../qml"

// The placeholder page as start-up shows it.
ShellPage {
    width: 1280
    height: 800
    applicationName: "KX-Norvik V1.6.1 - Rev. 92418"
}
