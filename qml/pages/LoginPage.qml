// The login page: the picker of found consoles with its "Offline" and
// "Other..." rows, Connect, Refresh and Help (the page says where the help
// opens, or where it belongs when none is installed).  The help panel holds
// the web view, hidden.
import QtQuick
import IOSWebView 1.0
import MainActivitySingleton 1.0
import PersistentLocalSettingsSingleton 1.0
import controls

Rectangle {
    id: page

    property var connection: null
    property var root: null
    readonly property var finder: connection ? connection.unitFinderModel : null

    // Connect with the row now selected.
    function connectSelected() {
        var row = finder.model.currentIndex
        if (row === finder.offlineModeIndex)
            connection.connectToDemoUnit()
        else if (row === finder.otherIndex)
            openAddress()
        else if (row >= 0)
            connection.connectToUnit(row)
    }

    // The address field opens on the address last typed (or tried), also
    // in an earlier run (the console last connected to), all of it
    // selected: typing replaces it.
    function openAddress() {
        if (addressInput.text === "")
            addressInput.text = PersistentLocalSettings.lastConnectedHost.value
        if (addressInput.text === "" && connection)
            addressInput.text = connection.hostIPAddress
        addressDialog.visible = true
        addressInput.forceActiveFocus()
        addressInput.selectAll()
    }
    // A console is reached at an IPv4 address: four numbers 0-255 with dots.
    function validAddress(text) {
        var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(text)
        if (!m)
            return false
        for (var i = 1; i <= 4; ++i)
            if (parseInt(m[i], 10) > 255)
                return false
        return true
    }
    function connectAddress() {
        var address = addressInput.text.trim()
        if (!validAddress(address)) {
            addressError.text = "\"" + address + "\" is not an address such as 192.168.1.20"
            return
        }
        addressDialog.visible = false
        page.connection.connectToHostByIpAddress(address, true)
    }

    color: Theme.background
    // What Help said belongs to the visit it was asked in: gone once the
    // page is left (a session, a logout).
    onVisibleChanged: if (!visible) helpText.text = ""

    Text {
        id: heading
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 2 * Theme.spacing
        text: "Connect to a console"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        font.bold: true
    }

    Picker {
        id: picker
        objectName: "unitPicker"
        anchors.top: heading.bottom
        anchors.topMargin: 2 * Theme.spacing
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.touch, 640)
        // As high as it grows with consoles found (six rows, then it
        // scrolls), from the start: Connect below it stays where it was
        // drawn, so a tap aimed at it never lands on a console that has just
        // appeared.
        height: 6 * Theme.touch + 2 * frame
        menuModel: page.finder ? page.finder.model : null
    }

    Row {
        id: buttonRow
        anchors.top: picker.bottom
        anchors.topMargin: 2 * Theme.spacing
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spacing
        TextButton {
            objectName: "connectButton"
            text: "Connect"
            highlighted: true
            enabled: page.finder !== null && page.finder.model.currentIndex >= 0
            onClicked: page.connectSelected()
        }
        TextButton {
            objectName: "refreshButton"
            text: "Refresh"
            onClicked: page.root.refreshUnitFinder()
        }
        TextButton {
            objectName: "helpButton"
            text: "Help"
            onClicked: {
                if (!MainActivity.helpInstalled()) {
                    helpText.text = "No help is installed. It belongs in " + MainActivity.helpPageLocation()
                    return
                }
                helpPanel.visible = true
                // Says what happened: opened, or where the page is when no
                // browser took it.
                helpText.text = MainActivity.openHelp(helpPanel.x, helpPanel.y, helpPanel.width, helpPanel.height)
                        ? "Opened in your browser: " + MainActivity.helpPageLocation()
                        : "No browser could open the help. Open it yourself: " + MainActivity.helpPageLocation()
            }
        }
    }
    // Where the help went, or where it belongs when none is installed.
    Text {
        id: helpText
        objectName: "helpText"
        anchors { top: buttonRow.bottom; topMargin: 2 * Theme.spacing; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 2 * Theme.touch, 720)
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    // The help panel: the help opens in the desktop browser; the web view is
    // for platforms that show it in place.
    Rectangle {
        id: helpPanel
        objectName: "helpPanel"
        visible: false
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing
        width: 3 * Theme.touch
        height: Theme.touch
        color: "transparent"
        IOSWebView {
            objectName: "helpWebView"
            anchors.fill: parent
            visible: false
        }
    }

    // "Other...": the console's address, typed.
    Rectangle {
        id: addressDialog
        objectName: "addressDialog"
        visible: false
        anchors.fill: parent
        color: "#b0000000"
        MouseArea { anchors.fill: parent }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.touch, 560)
            height: dialogColumn.implicitHeight + 2 * Theme.spacing
            color: Theme.panel
            radius: Theme.radius
            antialiasing: false
            border.color: Theme.outline

            Column {
                id: dialogColumn
                anchors.fill: parent
                anchors.margins: Theme.spacing
                spacing: Theme.spacing
                Text {
                    text: "Console address"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                }
                Rectangle {
                    width: parent.width
                    height: Theme.touch
                    color: Theme.track
                    radius: Theme.radius
                    antialiasing: false
                    border.color: Theme.outline
                    TextInput {
                        id: addressInput
                        objectName: "addressInput"
                        anchors.fill: parent
                        anchors.margins: Theme.spacing
                        verticalAlignment: TextInput.AlignVCenter
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        inputMethodHints: Qt.ImhPreferNumbers
                        maximumLength: 64
                        onAccepted: page.connectAddress()
                        onTextChanged: addressError.text = ""
                        Keys.onEscapePressed: addressDialog.visible = false
                    }
                }
                Text {
                    id: addressError
                    objectName: "addressError"
                    width: parent.width
                    visible: text !== ""
                    wrapMode: Text.Wrap
                    color: Theme.warning
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                }
                Row {
                    anchors.right: parent.right
                    spacing: Theme.spacing
                    TextButton {
                        objectName: "addressCancel"
                        text: "Cancel"
                        onClicked: addressDialog.visible = false
                    }
                    TextButton {
                        id: okAddress
                        objectName: "addressOk"
                        text: "Connect"
                        highlighted: true
                        enabled: addressInput.text.length > 0
                        onClicked: page.connectAddress()
                    }
                }
            }
        }
    }
}
