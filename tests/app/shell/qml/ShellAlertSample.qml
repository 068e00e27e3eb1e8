import QtQuick
import "../../../../qml"

// The placeholder page with an error alert up.
ShellPage {
    width: 1280
    height: 800
    applicationName: "KX-Norvik V1.6.1 - Rev. 92418"
    errorSource: source

    QtObject {
        id: source
        signal errorMessage(string titleText, string messageText)
    }

    Component.onCompleted: source.errorMessage("Show could not be loaded",
                                               "The file NVDATA.DAT of SHOW0003 is damaged and was not recalled. The current state is unchanged.")
}
