import QtQuick
import controls

// The error alert up over a page.
ErrorAlert {
    width: 1280
    height: 800
    errorSource: source

    QtObject {
        id: source
        signal errorMessage(string titleText, string messageText)
    }

    Component.onCompleted: source.errorMessage("Show could not be loaded",
                                               "The file NVDATA.DAT of SHOW0003 is damaged and was not recalled. The current state is unchanged.")
}
