// The EQ graph in a real window on Mesa OpenGL (run under xvfb-run with the
// threaded render loop): a +12 dB bell at 1 kHz, read back from the window.
// The combined curve passes the bell's column near y(+12 dB), the white
// 0 dB line lies on zeroYPos, the handle's change signal arrives on the GUI
// thread, and idle frames leave the picture as it was.
#include <QtTest>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QThread>

#include "processing/eq/peqgraphitem.h"

namespace
{
const char* const kDocument = R"(
import QtQuick
import NorvikEqTest 1.0
Item {
    width: 800
    height: 400
    PEQQmlBackEnd {
        objectName: "graph"
        anchors.fill: parent
        allowSizeChanges: true
        combinedColor: "#ffff00"
        combinedFillColor: "#80ffff00"
        thickLineWidth: 3
        bandList: [ PEQQmlBand { objectName: "bell"; bandLineColor: "#00ff00"; bandFillColor: "#4000ff00" } ]
        Component.onCompleted: setQMLPEQObjectAndStart(null)
    }
}
)";
}  // namespace

class tst_peqwindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qmlRegisterType<cPEQQmlBackEnd>("NorvikEqTest", 1, 0, "PEQQmlBackEnd");
        qmlRegisterType<cPEQQmlBand>("NorvikEqTest", 1, 0, "PEQQmlBand");
        qmlRegisterUncreatableType<cPEQQmlBandBase>("NorvikEqTest", 1, 0, "PEQQmlBandBase", "base");
    }

    void bellDrawsOnTheGpu()
    {
        QTemporaryDir documents;
        QFile file(documents.filePath("graph.qml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kDocument);
        file.close();
        QQuickView view;
        view.setSource(QUrl::fromLocalFile(file.fileName()));
        QCOMPARE(view.status(), QQuickView::Ready);
        QQuickItem* root = view.rootObject();
        auto* graph = root->findChild<cPEQQmlBackEnd*>("graph");
        auto* bell = root->findChild<cPEQQmlBand*>("bell");
        QVERIFY(graph && bell);

        QThread* gui = QThread::currentThread();
        int handlerCalls = 0;
        bool handlerOnGui = true;
        connect(
            bell, &cPEQQmlBandBase::graphDragPointChanged, this,
            [&]
            {
                ++handlerCalls;
                handlerOnGui = handlerOnGui && QThread::currentThread() == gui;
            },
            Qt::DirectConnection);

        bell->SetFrequency(36706);  // 1 kHz
        bell->SetGain(UWORD(12 * 256));
        bell->SetWidth(16 << 8);
        view.setColor(Qt::black);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY2(view.rendererInterface()->graphicsApi() != QSGRendererInterface::Software,
                 "the software scene graph draws no custom geometry");
        QTRY_VERIFY(handlerCalls > 0);
        QVERIFY(handlerOnGui);
        QCOMPARE(graph->zeroYPos(), 200.5);
        QCOMPARE(bell->graphDragPoint(), QPointF(453, 80.5));

        for (int n = 0; n < 3; ++n)
        {
            QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
            view.update();
            QVERIFY(swapped.wait(2000));
        }
        const QImage image = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        QCOMPARE(image.devicePixelRatio(), 1.0);
        const QString dir = QString::fromLocal8Bit(qgetenv("NORVIK_SCREENSHOT_DIR"));
        if (!dir.isEmpty())
            image.save(dir + "/eq_graph_gpu.png");

        // The combined line near y(+12 dB) = 80.5 at the bell's column.
        bool yellow = false;
        for (int y = 76; y <= 85 && !yellow; ++y)
        {
            const QRgb p = image.pixel(453, y);
            yellow = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
        }
        QVERIFY2(yellow, "no combined colour at the bell's column near +12 dB");
        // Above the curve nothing is drawn.
        QCOMPARE(image.pixel(453, 40), qRgb(0, 0, 0));
        // The white 0 dB line on row 200, far from the bell.
        const QRgb zero = image.pixel(30, 200);
        QVERIFY2(qRed(zero) > 230 && qGreen(zero) > 230 && qBlue(zero) > 230, qPrintable(QString::number(zero, 16)));
        QCOMPARE(image.pixel(30, 190), qRgb(0, 0, 0));

        // Idle ticks: no frame is built and the picture stays.
        const int frames = graph->frames();
        const int calls = handlerCalls;
        QTest::qWait(200);  // five update ticks
        QCOMPARE(graph->frames(), frames);
        QCOMPARE(handlerCalls, calls);
        QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
        view.update();
        QVERIFY(swapped.wait(2000));
        QCOMPARE(view.grabWindow().convertToFormat(QImage::Format_RGB32), image);
    }
};

QTEST_MAIN(tst_peqwindow)
#include "tst_peqwindow.moc"
