import QtQuick
import "../../../../../qml/pages"

SigGenPage {
    model: setup.sigGen
}
