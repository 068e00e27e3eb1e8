// The user selection after a connection: the active users, the password,
// "Remember", and the checks of the right and the password (through the
// user manager's passwordMatches only).
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: page

    property var ui: null
    property var users: null
    readonly property var chosenRow: users && users.userNameModel.currentIndex >= 0
                                     && users.userNameModel.currentIndex < users.userNameModel.items.count
                                     ? users.userNameModel.items.get(users.userNameModel.currentIndex) : null
    readonly property int chosenUserId: chosenRow ? chosenRow.value : -1
    property bool remember: true

    function logIn() {
        if (chosenUserId < 0)
            return
        if (!users.isAllowed(chosenUserId, [users.appPermission])) {
            alert.show("Access Denied", "This user may not use " + right.permissionString + ".")
            return
        }
        if (!users.passwordMatches(chosenUserId, password.text)) {
            alert.show(password.text.length === 0 ? "Password Required" : "Invalid Password", "")
            return
        }
        var connections = ui.manager
        if (remember)
            connections.remembered.init(ui.connection.hostIPAddress, chosenRow.buttonText, chosenUserId, password.text)
        password.text = ""
        ui.logIn(chosenUserId)
    }

    color: Theme.background

    QmlUserPermission {
        id: right
        manager: page.users
        enabled: page.chosenUserId >= 0
        userId: Math.max(0, page.chosenUserId)
        permission: page.users ? page.users.appPermission : 0
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.touch, 640)
        spacing: 2 * Theme.spacing

        Text {
            text: "Log in"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
        }
        Picker {
            objectName: "userPicker"
            width: parent.width
            menuModel: page.users ? page.users.userNameModel : null
        }
        Rectangle {
            width: parent.width
            height: Theme.touch
            color: Theme.track
            radius: Theme.radius
            antialiasing: false
            border.color: Theme.outline
            TextInput {
                id: password
                objectName: "passwordInput"
                anchors.fill: parent
                anchors.margins: Theme.spacing
                verticalAlignment: TextInput.AlignVCenter
                echoMode: TextInput.Password
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                onAccepted: page.logIn()
            }
        }
        Row {
            spacing: Theme.spacing
            TextButton {
                objectName: "rememberButton"
                text: page.remember ? "Remember: on" : "Remember: off"
                highlighted: page.remember
                onClicked: page.remember = !page.remember
            }
            TextButton {
                objectName: "logInButton"
                text: "Log in"
                highlighted: true
                enabled: page.chosenUserId >= 0
                onClicked: page.logIn()
            }
            TextButton {
                text: "Cancel"
                onClicked: page.ui.connection.logoutSignal()
            }
        }
    }

    ErrorAlert {
        id: alert
        objectName: "userAlert"
        anchors.fill: parent
    }
}
