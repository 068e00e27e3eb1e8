// The library pop-up: the libraries of one processing block (or of a whole
// channel, or the input patch) for the page and channel it is opened with.
// Tabs choose between the channel's library and the block's; "Factory" and
// "User" choose the list (FX libraries: a category first, then its
// libraries).  The recall options of the library type sit beside the list.
// A library picked is recalled onto the channel; the channel's settings are
// stored as a new user library under a name, or overwrite the picked one;
// a user library is renamed or deleted (after a question).  The last library
// picked is picked again when the pop-up reopens.  On the I/O Patch page it
// lists the input patch libraries, which belong to no channel.
import QtQuick
import TDQml 1.0
import controls

Rectangle {
    id: popup

    // The library manager (its qmlHelper answers every question).
    property QtObject manager: null
    readonly property QtObject helper: manager ? manager.qmlHelper : null
    property int page: 0
    property int processingType: 0
    property QtObject channel: null
    property bool ioPatchEn: false
    // The "Channel Input" tab: the channel's library instead of the block's.
    property bool altOption: false
    property bool userLib: false
    // FX libraries: the category shown, -1 the list of categories.
    property int fxCategory: -1
    // "store" or "rename" while the name field is open.
    property string nameMode: ""
    property alias nameText: nameInput.text
    // The user library the rename names (slot, name and type), held while
    // the name field is open.
    property int renameSlot: -1
    property string renameFrom: ""
    property int renameType: 0
    // Why the last command did nothing ("" after one that went).
    property string status: ""

    signal closed()

    function open(newPage, newType, newChannel, newIOPatchEn) {
        page = newPage
        processingType = newType
        channel = newChannel
        ioPatchEn = newIOPatchEn
        altOption = false
        nameMode = ""
        status = ""
        restoreSelection()
        visible = true
    }
    function close() {
        visible = false
        confirm.visible = false
        nameMode = ""
        closed()
    }

    readonly property int libType: helper ? helper.libraryTypeFromProcessingType(processingType, page, channel,
                                                                                 ioPatchEn, altOption) : 0
    readonly property QtObject typeModel: helper
        ? helper.modelForProcessingTypePageAndChannel(processingType, page, channel, ioPatchEn, altOption, userLib)
        : null
    readonly property QtObject fxModel: helper
        ? helper.typeModelForProcessingTypeAndChannel(processingType, page, channel, altOption, userLib) : null
    readonly property bool isFx: fxModel !== null && !altOption
    // Asked without the channel option, so that both tabs keep their names.
    readonly property QtObject tabs: helper ? helper.tabModel(page, processingType, channel, false) : null
    readonly property int filter: helper ? helper.filterTypeForTypePageAndChannel(processingType, page, channel,
                                                                                  ioPatchEn, altOption) : 0
    readonly property QtObject fxCategoryModel: isFx && fxCategory >= 0 && fxCategory < fxModel.items.count
                                                ? fxModel.items.get(fxCategory).childObject : null
    // The list the picker shows.
    readonly property QtObject listModel: isFx ? (fxCategoryModel ? fxCategoryModel : fxModel) : typeModel
    readonly property bool showsLibraries: listModel !== null && (!isFx || fxCategoryModel !== null)
    readonly property QtObject picked: showsLibraries && listModel.currentIndex >= 0
                                       && listModel.currentIndex < listModel.items.count
                                       ? listModel.items.get(listModel.currentIndex) : null
    readonly property string title: isFx ? "FX Library" + (fxCategoryModel ? " \u203a " + fxCategoryModel.modelName : "")
                                         : (typeModel ? typeModel.modelName : "Library")

    // The last library picked, when it is of this list's type.
    function restoreSelection() {
        if (!helper)
            return
        userLib = helper.lastSelectedLibIsUser
        var selection = userLib ? helper.lastUserLibSelection : helper.lastFactoryLibSelection
        fxCategory = -1
        if (selection.type !== libType)
            return
        if (isFx)
            fxCategory = selection.subType
        if (listModel && showsLibraries)
            listModel.currentIndex = listModel.indexForValue(selection.index)
    }
    function showUser(user) {
        userLib = user
        fxCategory = -1
        nameMode = ""
    }
    function remember(row) {
        if (!showsLibraries) {
            fxCategory = row  // a category: its libraries next
            return
        }
        var item = listModel.items.get(row)
        helper.setlastSelectedLib(userLib, libType, isFx ? fxCategory : 0, item.value)
    }
    function recall() {
        if (picked)
            helper.recallLibraryForChannel(picked.value, libType, channel, userLib)
    }
    // A library as a question names it: its name, and its number too when
    // another library of the list has that name ('"Vox" (004)').
    function label(item) {
        var shared = false
        for (var i = 0; listModel && i < listModel.items.count; ++i) {
            var other = listModel.items.get(i)
            if (other && other.value !== item.value && other.buttonText === item.buttonText)
                shared = true
        }
        return "\"" + item.buttonText + "\"" + (shared ? " (" + ("00" + item.value).slice(-3) + ")" : "")
    }
    // The commands act on the user library they named (its slot and name,
    // looked up when the answer comes) or on nothing, and say so.
    function overwrite() {
        if (!picked)
            return
        status = helper.overwriteLibraryNamed(channel, libType, picked.value, picked.buttonText) ? ""
                                                                                                : helper.lastChange()
    }
    function remove() {
        if (!picked)
            return
        var value = picked.value, type = libType, name = picked.buttonText
        status = ""
        confirm.ask("Delete the user library " + label(picked) + "?", function () {
            popup.status = popup.helper.deleteLibraryNamed(value, type, name) ? "" : popup.helper.lastChange()
            popup.helper.resetlastSelectedLib()
        }, null)
    }
    function askName(mode) {
        nameMode = mode
        status = ""
        renameType = libType
        renameSlot = mode === "rename" && picked ? picked.value : -1
        renameFrom = mode === "rename" && picked ? picked.buttonText : ""
        nameInput.text = renameFrom
        nameInput.forceActiveFocus()
    }
    function commitName() {
        if (nameInput.text.length === 0)
            return
        status = ""
        if (nameMode === "store")
            helper.storeLibraryFromChannel(channel, libType, nameInput.text)
        else if (nameMode === "rename" && !helper.renameLibraryNamed(renameSlot, renameType, renameFrom,
                                                                      nameInput.text))
            status = helper.lastChange()
        helper.resetlastSelectedLib()
        nameMode = ""
        nameInput.focus = false
    }

    visible: false
    color: Theme.background
    radius: Theme.radius
    antialiasing: false
    border.color: Theme.outline
    border.width: 2
    implicitWidth: 960
    implicitHeight: 640

    // Taps outside the controls do not reach the page below.
    MouseArea { anchors.fill: parent }

    Row {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.spacing }
        height: Theme.touch
        spacing: Theme.spacing
        Text {
            objectName: "libraryTitle"
            // The channel's name is the user's: of any length.
            readonly property bool mayElide: true
            width: parent.width - closeButton.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: popup.title + (popup.channel ? "  \u2013  " + Theme.channelLabel(popup.channel) : "")
            color: Theme.text
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
        }
        TextButton {
            id: closeButton
            objectName: "closeButton"
            text: "Close"
            onClicked: popup.close()
        }
    }

    // The channel's library or the block's.
    Row {
        id: tabRow
        anchors { left: parent.left; top: header.bottom; margins: Theme.spacing }
        height: popup.tabs ? Theme.touch : 0
        visible: popup.tabs !== null
        spacing: Theme.spacing
        Repeater {
            model: popup.tabs ? popup.tabs.items : null
            TextButton {
                required property QtObject qtObject
                required property int index
                objectName: "tab_" + index
                width: 260
                text: qtObject.buttonText
                highlighted: popup.altOption === (index === 0)
                onClicked: {
                    popup.altOption = index === 0
                    popup.fxCategory = -1
                    popup.nameMode = ""
                }
            }
        }
    }

    Row {
        id: sourceRow
        anchors { left: parent.left; top: tabRow.bottom; margins: Theme.spacing }
        height: Theme.touch
        spacing: Theme.spacing
        TextButton {
            objectName: "factoryButton"
            width: 200
            text: "Factory"
            highlighted: !popup.userLib
            onClicked: popup.showUser(false)
        }
        TextButton {
            objectName: "userButton"
            width: 200
            text: "User"
            highlighted: popup.userLib
            onClicked: popup.showUser(true)
        }
        TextButton {
            objectName: "categoriesButton"
            width: 200
            visible: popup.isFx && popup.fxCategory >= 0
            text: "\u2039 Categories"
            onClicked: popup.fxCategory = -1
        }
    }

    Picker {
        id: picker
        objectName: "libraryList"
        anchors { left: parent.left; top: sourceRow.bottom; bottom: parent.bottom; margins: Theme.spacing }
        width: 480
        menuModel: popup.listModel
        onPicked: function (row) { popup.remember(row) }
    }
    Text {
        objectName: "emptyText"
        anchors.centerIn: picker
        visible: picker.count === 0
        text: popup.userLib ? "No user libraries" : "No libraries"
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }

    Column {
        id: actions
        anchors { left: picker.right; right: parent.right; top: sourceRow.bottom; margins: Theme.spacing }
        spacing: Theme.spacing

        Text {
            text: "Recall options"
            visible: popup.filter !== KXLibraryQmlHelper.LFNullFilter
            color: Theme.textDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        Flow {
            width: parent.width
            spacing: Theme.spacing
            Repeater {
                model: popup.filter === KXLibraryQmlHelper.LFChannelFilter
                       ? [{ "text": "Recall Preamp", "driver": popup.manager.optionPreampDriver },
                          { "text": "Recall Name", "driver": popup.manager.optionNameDriver },
                          { "text": "Recall Colour", "driver": popup.manager.optionColourDriver }]
                       : popup.filter === KXLibraryQmlHelper.LFPEQFilter
                         ? [{ "text": "Recall HPF", "driver": popup.manager.optionHpfDriver }] : []
                ValueButton {
                    required property var modelData
                    objectName: "option_" + modelData.text
                    width: 200
                    text: modelData.text
                    driver: modelData.driver
                }
            }
        }

        Item { width: 1; height: Theme.spacing }

        TextButton {
            objectName: "recallButton"
            width: parent.width
            visible: popup.nameMode === ""
            text: "Recall"
            enabled: popup.picked !== null && (popup.channel !== null || popup.ioPatchEn)
            onClicked: popup.recall()
        }
        Row {
            spacing: Theme.spacing
            visible: popup.nameMode === ""
            TextButton {
                objectName: "storeButton"
                width: (actions.width - Theme.spacing) / 2
                text: "Store"
                enabled: popup.userLib && popup.libType !== 0 && (popup.channel !== null || popup.ioPatchEn)
                onClicked: popup.askName("store")
            }
            TextButton {
                objectName: "overwriteButton"
                width: (actions.width - Theme.spacing) / 2
                text: "Overwrite"
                enabled: popup.userLib && popup.picked !== null
                onClicked: popup.overwrite()
            }
        }
        Row {
            spacing: Theme.spacing
            visible: popup.nameMode === ""
            TextButton {
                objectName: "renameButton"
                width: (actions.width - Theme.spacing) / 2
                text: "Rename"
                enabled: popup.userLib && popup.picked !== null
                onClicked: popup.askName("rename")
            }
            TextButton {
                objectName: "deleteButton"
                width: (actions.width - Theme.spacing) / 2
                text: "Delete"
                enabled: popup.userLib && popup.picked !== null
                onClicked: popup.remove()
            }
        }

        // The name of a new library, or the new name of the picked one.
        Column {
            objectName: "namePanel"
            visible: popup.nameMode !== ""
            width: parent.width
            spacing: Theme.spacing / 2
            Text {
                text: popup.nameMode === "rename" ? "New name" : "Name of the new library"
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Rectangle {
                width: parent.width
                height: Theme.touch
                radius: Theme.radius
                antialiasing: false
                color: Theme.panelRaised
                border.width: 2
                border.color: nameInput.activeFocus ? Theme.accent : Theme.outline
                TextInput {
                    id: nameInput
                    objectName: "nameInput"
                    anchors { fill: parent; leftMargin: Theme.spacing; rightMargin: Theme.spacing }
                    verticalAlignment: TextInput.AlignVCenter
                    maximumLength: 16
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    onAccepted: popup.commitName()
                    Keys.onEscapePressed: popup.nameMode = ""
                }
            }
            Row {
                spacing: Theme.spacing
                TextButton {
                    objectName: "nameOkButton"
                    width: (actions.width - Theme.spacing) / 2
                    text: popup.nameMode === "rename" ? "Rename" : "Store"
                    enabled: nameInput.text.length > 0
                    onClicked: popup.commitName()
                }
                TextButton {
                    objectName: "nameCancelButton"
                    width: (actions.width - Theme.spacing) / 2
                    text: "Cancel"
                    onClicked: popup.nameMode = ""
                }
            }
        }

        // Why the last command did nothing.
        Text {
            objectName: "popupStatus"
            width: parent.width
            visible: popup.status !== ""
            text: popup.status
            wrapMode: Text.Wrap
            color: Theme.warning
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }

    ConfirmPanel {
        id: confirm
        objectName: "libraryConfirm"
        anchors.fill: parent
    }
}
