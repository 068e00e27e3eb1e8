import QtQuick
import QtTest
import IOSWebView 1.0

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: viewComponent
        IOSWebView {}
    }

    TestCase {
        name: "WebViewPlaceholder"
        when: windowShown

        function test_createShowHideResize() {
            var view = createTemporaryObject(viewComponent, root, { "visible": false })
            verify(view !== null)
            compare(view.childrenRect.width, 0)
            view.visible = true
            verify(view.visible)
            view.width = 320
            view.height = 200
            compare(view.width, 320)
            compare(view.height, 200)
            view.visible = false
            verify(!view.visible)
            view.x = 10
            view.width = 0
            compare(view.children.length, 0)
            view.parent = null
            view.parent = root
            wait(0)
            compare(view.children.length, 0)
        }
    }
}
