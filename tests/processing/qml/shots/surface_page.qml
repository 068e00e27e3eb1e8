import QtQuick
import "../../../../qml/pages"

// The Surface page with two options set.
SurfacePage {
    holder: surface
    Component.onCompleted: {
        surface.ledBrightness.value = 0.8
        surface.barBalance.value = 0.5
    }
}
