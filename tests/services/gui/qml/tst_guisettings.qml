import QtQuick
import QtTest
import GuiSettingsSingleton 1.0

Item {
    id: root
    width: 400
    height: 300

    // A page's button, sized and lettered from the shared settings.
    Rectangle {
        id: button
        width: GuiSettings.buttonWidth
        height: GuiSettings.buttonHeight
        color: GuiSettings.panelColor
        Text {
            id: label
            text: "Scenes"
            font.pixelSize: GuiSettings.fontSettings.normalPixelSize
            font.family: GuiSettings.fontSettings.normalFamily
        }
    }

    TestCase {
        name: "GuiSettingsBindings"

        function cleanup() {
            GuiSettings.widthScalingFactor = 1.0
            GuiSettings.heightScalingFactor = 1.0
        }

        function test_bindingsFollowTheFactors() {
            compare(button.width, 200)
            compare(button.height, 70)
            compare(label.font.pixelSize, 28)
            GuiSettings.widthScalingFactor = 0.85
            GuiSettings.heightScalingFactor = 0.9
            compare(button.width, 170)
            compare(button.height, 63)
            compare(label.font.pixelSize, 23)
            compare(GuiSettings.fixedGap, 9)
        }

        function test_constants() {
            compare(GuiSettings.desktopMode, true)
            compare(GuiSettings.stateTransitionTime, 0.25)
            compare(GuiSettings.fontSettings.normalFamily, "Arial")
            var margins = GuiSettings.safeAreaMargins(null)
            compare(margins.left + margins.top + margins.right + margins.bottom, 0)
        }
    }
}
