// A picker over a menu model (cMenuModel / cMenuItemInterfaceModel): one
// large row per item with its button text and subtext, the model's current
// item lit.  A row of a channel names it as the strips do ("Kick (Ip1)"),
// following a rename.  Tapping an enabled row makes it the model's current index (unless
// selectOnTap is false: then only `picked` tells the owner, who moves the
// light itself); the owner moves the light by setting the index itself.
import QtQuick

Rectangle {
    id: picker

    // A row tapped by the user (after it became the current index, when
    // selectOnTap).
    signal picked(int row)

    // The menu model behind the picker.
    property var menuModel: null
    // False: a tap only reports `picked`; the owner moves the light.
    property bool selectOnTap: true
    // How a subtext too long for its row is cut (a path: in the middle).
    property int subtextElide: Text.ElideRight
    // True: a text too long for its row wraps onto further lines (the row
    // grows) rather than being cut.
    property bool wrapText: false
    // True: the lit row is kept in the middle of the view (a long list
    // whose choice matters, such as a socket list).
    property bool centreCurrent: false
    // Said in the picker while it has no rows ("No scene files").
    property string emptyText: ""
    readonly property int currentIndex: menuModel ? menuModel.currentIndex : -1
    readonly property alias count: list.count
    // The row delegate at a row (null while it is not created).
    function rowAt(row) { return list.itemAtIndex(row) }

    implicitWidth: 360
    implicitHeight: Math.min(list.contentHeight, listCue.fit(6 * Theme.touch, list.pitch)) + 2 * frame
    readonly property int frame: 6

    color: Theme.panel
    radius: Theme.radius
    antialiasing: false
    border.color: Theme.outline
    border.width: 1

    ListView {
        id: list
        // The cue at its right edge says more rows lie below (or above) and
        // pages them by whole rows; the rows keep clear of its lane.
        property Item scrollCue: listCue
        ScrollCue { id: listCue; parent: list; target: list; snap: list.pitch }
        // Every row is as high as the highest made so far (one whose names
        // wrap, or with a second line): rows of one height page and fit
        // whole, on the same rows up as down (the layout check's walk finds
        // each whole at rest).
        property real tallest: Theme.touch
        // From one row's top to the next.
        readonly property real pitch: tallest + spacing
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: picker.frame }
        // Whole rows: its cue pages them, and none is cut at its edges.
        // Every row where all of them fit.
        readonly property real room: picker.height - 2 * picker.frame
        height: contentHeight <= room + 0.5 ? room : listCue.fit(room, pitch)
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: picker.menuModel ? picker.menuModel.items : null
        currentIndex: picker.currentIndex
        highlightFollowsCurrentItem: false
        // The lit row stays in view when the owner moves it; with
        // `centreCurrent`, in the middle of the rows around it, also when the
        // list is filled again or the picker resized.
        // Else the view rests on a place a page rests on, the one holding
        // the lit row where it is not in view there: paging from it lands on
        // the same rows either way.
        function showCurrent() {
            const lit = picker.currentIndex >= 0 && picker.currentIndex < count
            if (picker.centreCurrent) {
                if (lit)
                    positionViewAtIndex(picker.currentIndex, ListView.Center)
                return
            }
            const top = picker.currentIndex * pitch
            const shown = contentY - originY
            if (lit && (top < shown - 0.5 || top + pitch - spacing > shown + height + 0.5))
                positionViewAtIndex(picker.currentIndex, ListView.Beginning)
            const at = contentY - originY
            const to = listCue.placeHolding(at)
            if (Math.abs(to - at) > 0.5)
                contentY = originY + to
        }
        onCurrentIndexChanged: showCurrent()
        onCountChanged: if (picker.centreCurrent) showCurrent()
        onHeightChanged: if (picker.centreCurrent) showCurrent()

        delegate: Rectangle {
            id: row

            readonly property bool selected: index === picker.currentIndex
            // The channel of a channel item (null for any other row).
            readonly property QtObject channel: model.qtObject && model.qtObject.channel ? model.qtObject.channel
                                                                                     : null
            readonly property bool usable: model.enabled === true
            readonly property alias text: label.text
            readonly property alias subtext: sublabel.text
            // A text of the row is cut short.
            readonly property bool truncated: label.truncated || sublabel.truncated

            width: ListView.view.width - listCue.lane
            readonly property real natural: Math.max(Theme.touch, texts.implicitHeight + 2 * Theme.spacing)
            onNaturalChanged: if (natural > list.tallest) list.tallest = natural
            height: Math.max(natural, list.tallest)
            radius: Theme.radius
            antialiasing: false
            color: selected ? Theme.accent : tap.pressed ? Theme.panelRaised : "transparent"
            opacity: usable ? 1.0 : 0.4

            Image {
                id: icon
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? Theme.touch - Theme.spacing : 0
                height: width
                fillMode: Image.PreserveAspectFit
                // A row on its way out has no model data any more.
                source: (row.selected && model.selectedImageSource ? model.selectedImageSource : model.imageSource) || ""
                visible: source != ""
            }

            Column {
                id: texts
                // Without an icon the texts take its room too.
                anchors.left: icon.visible ? icon.right : parent.left
                anchors.leftMargin: Theme.spacing
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    id: label
                    // A channel's name is the user's: any length.
                    readonly property bool mayElide: row.channel !== null
                    width: parent.width
                    text: row.channel ? Theme.channelLabel(row.channel) : model.buttonText || ""
                    color: row.selected ? Theme.track : Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: row.selected
                    elide: Text.ElideRight
                    wrapMode: picker.wrapText ? Text.Wrap : Text.NoWrap
                }
                Text {
                    id: sublabel
                    width: parent.width
                    text: model.subtext || ""
                    visible: text !== ""
                    color: row.selected ? Theme.track : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    elide: picker.subtextElide
                    wrapMode: picker.wrapText ? Text.Wrap : Text.NoWrap
                }
            }

            MouseArea {
                id: tap
                anchors.fill: parent
                enabled: row.usable
                onClicked: {
                    if (picker.selectOnTap)
                        picker.menuModel.currentIndex = index
                    picker.picked(index)
                }
            }
        }
    }
    Text {
        objectName: "emptyText"
        anchors.centerIn: list
        width: list.width - 2 * Theme.spacing
        visible: list.count === 0 && text !== ""
        text: picker.emptyText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
    }
}
