import QtQuick
import "../../../../qml/pages"

// The global filter with the input patch, the DCA faders and ganging set.
Item {
    GlobalFilterPage {
        anchors.fill: parent
        holder: filters.globalFilterDrivers
        Component.onCompleted: {
            holder.ipPatchDriver.value = 1
            holder.dcaFaderDriver.value = 1
            holder.gangingDriver.value = 1
            hub.tickA()
        }
    }
}
