import QtQuick
import "../../../../../qml/pages"

// The Listen page with USB 5 chosen for the external input, not yet applied.
ListenPage {
    model: setup.pafl
    Component.onCompleted: {
        setup.pafl.extInSourceTypeMenuModel.currentIndex = 3
        setup.pafl.extInSourceMenuModel.currentIndex = 4
    }
}
