// The nine strip colours as large swatches; the strip's colour is ringed.
// Tapping a swatch writes its index to the colour driver; the console's
// changes move the ring.  The colours come from the application's colour
// table (a ChannelColorPalette), never from a copy here.  "No colour" is
// the table's last swatch, struck through; a strip without a colour shows
// its kind's own (an input green, Main LR yellow), so where the picker knows
// that one (`noneShows`) the struck swatch is drawn in it: the ringed swatch
// then always looks as the strip does.
import QtQuick
import controls

Item {
    id: root

    // A colour driver: value is the colour index, 8 meaning none.
    property QtObject driver: null
    // The colour table: count and color(index, dim).
    property QtObject colours: null
    // The index of the colour a strip without a colour shows; -1: the
    // table's own "no colour".
    property int noneShows: -1
    readonly property int currentIndex: driver ? driver.value : -1
    property int columns: 9
    readonly property int swatchSize: Theme.touch
    readonly property int spacing: Theme.spacing + 6

    implicitWidth: columns * swatchSize + (columns - 1) * spacing
    implicitHeight: Math.ceil((colours ? colours.count : 0) / columns) * (swatchSize + spacing) - spacing

    Grid {
        columns: root.columns
        spacing: root.spacing

        Repeater {
            id: swatches
            model: root.colours ? root.colours.count : 0

            Rectangle {
                id: swatch
                objectName: "swatch" + index
                readonly property bool selected: index === root.currentIndex
                readonly property bool none: index === root.colours.count - 1
                width: root.swatchSize
                height: root.swatchSize
                radius: Theme.radius
                antialiasing: false
                color: root.colours.color(swatch.none && root.noneShows >= 0 ? root.noneShows : index, false)
                border.width: 1
                border.color: Theme.outline

                // The selection: a light ring around the swatch, clear of it,
                // so that it reads on every colour.
                Rectangle {
                    visible: swatch.selected
                    anchors.fill: parent
                    anchors.margins: -6
                    radius: Theme.radius + 4
                    antialiasing: false
                    color: "transparent"
                    border.width: 3
                    border.color: Theme.text
                }

                // "No colour": a diagonal stroke through the grey swatch.
                Rectangle {
                    visible: swatch.none
                    anchors.centerIn: parent
                    width: parent.width * 1.1
                    height: 3
                    rotation: -45
                    color: Theme.textDim
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: if (root.driver) root.driver.value = index
                }
            }
        }
    }
}
