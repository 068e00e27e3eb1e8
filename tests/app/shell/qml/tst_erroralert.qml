import QtQuick
import QtTest
import controls

// The error alert fed by errorMessage(title, text), one error at a time in
// order.
Item {
    id: root
    width: 1280
    height: 800

    QtObject {
        id: source
        signal errorMessage(string titleText, string messageText)
    }

    ErrorAlert {
        id: page
        anchors.fill: parent
        errorSource: source
    }

    TestCase {
        name: "ErrorAlert"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function init() {
            while (page.alertShown)
                page.acknowledge()
        }

        function test_alertShowsTitleThenText() {
            source.errorMessage("Scene store failed", "The scene folder is read-only")
            verify(page.alertShown)
            compare(findNamed(page, "alertTitle").text, "Scene store failed")
            compare(findNamed(page, "alertText").text, "The scene folder is read-only")
            var title = findNamed(page, "alertTitle")
            var text = findNamed(page, "alertText")
            verify(title.visible && text.visible)
            verify(text.y > title.y)
        }

        function test_errorsShownInOrderAndOkClosesThem() {
            source.errorMessage("First", "one")
            source.errorMessage("Second", "two")
            compare(page.pendingErrors, 2)
            compare(page.alertTitle, "First")
            var ok = findNamed(page, "alertOk")
            verify(ok.width >= 56 && ok.height >= 56)
            mouseClick(ok)
            compare(page.alertTitle, "Second")
            compare(page.alertText, "two")
            mouseClick(ok)
            verify(!page.alertShown)
            verify(!findNamed(page, "alertPanel").visible)
        }

        function test_touchOutsideThePanelDoesNotClose() {
            source.errorMessage("Title", "text")
            mouseClick(root, 5, 5)
            verify(page.alertShown)
        }
    }
}
