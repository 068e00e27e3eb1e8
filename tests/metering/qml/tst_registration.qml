// The meter types as QML sees them: the clip items are creatable, the
// drivers, the render base and the point list are not, each with its reason.
import QtQuick
import QtTest
import TDQml 1.0

Item {
    TestCase {
        name: "MeterRegistration"

        function create(type) {
            return Qt.createQmlObject("import TDQml 1.0\n" + type + " {}", parent, "created")
        }

        function test_creatable_data() {
            return [{ tag: "MeterClipItem" }, { tag: "FaderMeterClipItem" }]
        }
        function test_creatable(data) {
            const item = create(data.tag)
            verify(item !== null)
            compare(item.minDb, -7680)
            compare(item.maxDb, 4608)
            item.destroy()
        }

        function test_uncreatable_data() {
            return [
                { tag: "MeteringDriver", reason: "Cannot instantiate MeteringDriver objects from qml" },
                { tag: "HistoryMeteringDriver", reason: "This type should not be created in qml" },
                { tag: "QSGRenderBaseItem", reason: "Cannot instantiate QSGRenderBaseItem objects from qml" },
                { tag: "MBCPointList", reason: "Cannot instantiate MBCPointList objects from qml" }
            ]
        }
        function test_uncreatable(data) {
            let message = ""
            try {
                create(data.tag)
            } catch (e) {
                message = e.qmlErrors.map(function (q) { return q.message }).join("\n")
            }
            verify(message.indexOf(data.reason) >= 0, message)
        }

        function test_historyDriver() {
            compare(meters.history.gain, -32767)
        }
    }
}
