// The meter bridge in a real window (run under xvfb-run): 48 input meters fed
// by the synthetic meter source through the hub and the dispatch thread,
// drawn by a hardware-style scene graph (the software one draws no custom
// geometry).  Reads back a mask at half height and the colour-texture
// material's arithmetic, and saves a screenshot to look at.
#include <QtTest>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include "meterbench.h"
#include "metering/offline/dummymetersource.h"
#include "metering/preferencestore.h"
#include "metering/quaditem.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

namespace
{

// The colour-texture material over the white texture, vertex colour
// (255, 0, 0, 128): the shader gives red x min(1, 0.5 + 0.2).
class cTexturedProbe : public meteringtest::cQuadItem
{
public:
    explicit cTexturedProbe(QQuickItem* parent = nullptr) : cQuadItem(false, qRgba(255, 0, 0, 128), parent) {}
};

// The visual descendant of that name (Repeater delegates have no QObject
// parent, so findChild does not see them).
QQuickItem* FindItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = FindItem(child, name))
            return found;
    return nullptr;
}

QRect SceneRect(QQuickItem* item)
{
    const QPointF p = item->mapToScene(QPointF(0, 0));
    return QRect(qRound(p.x()), qRound(p.y()), qRound(item->width()), qRound(item->height()));
}

}  // namespace

void QmlTestSetup(QQmlEngine& engine) { cMeterBench::Install(engine); }

class tst_meterwindow : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        meteringtest::UsePreferenceStore(mConfig, QStringLiteral("tst_meterwindow"));
        qmlRegisterType<cTexturedProbe>(qmltypes::kModule, 1, 0, "TexturedProbe");
    }

    void bridgeMovesAndDraws()
    {
        cPersistentLocalSettings::Instance()->offlineMetering()->setValue(true);
        QQuickView view;
        qmltest::WatchEngine(*view.engine());
        QmlTestSetup(*view.engine());
        auto* bench = view.engine()->rootContext()->contextProperty(QStringLiteral("meters")).value<cMeterBench*>();
        QVERIFY(bench);
        bench->Hub()->startDispatch();
        SetCMNetRunning(true);

        int call = 0;
        cDummyMeterSourceDriver source(nullptr, [&call] { return (call += 41); });
        source.SetEnabled(true);

        view.setSource(QUrl::fromLocalFile(QStringLiteral(NORVIK_METER_BRIDGE)));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.setColor(Qt::black);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const auto api = view.rendererInterface()->graphicsApi();
        QVERIFY2(api != QSGRendererInterface::Software, "the software scene graph draws no custom geometry");

        // Every input meter has moved off "no signal".
        const QVariantList inputs = bench->inputs();
        QCOMPARE(inputs.size(), 48);
        for (const QVariant& v : inputs)
            QTRY_VERIFY_WITH_TIMEOUT(v.value<QObject*>()->property("gain").toInt() > -32767, 5000);
        auto* meter0 = FindItem(view.rootObject(), QStringLiteral("input0"));
        QVERIFY(meter0);
        QTRY_VERIFY_WITH_TIMEOUT(meter0->property("currentDb").toInt() > -7680, 2000);

        // A few frames, so that every item has drawn its latest mask.
        for (int n = 0; n < 3; ++n)
        {
            QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
            view.update();
            QVERIFY(swapped.wait(2000));
        }
        const QImage image = view.grabWindow();
        QVERIFY(!image.isNull());

        // The half-height probe: black above the middle, the white back below.
        auto* half = FindItem(view.rootObject(), QStringLiteral("halfProbe"));
        QVERIFY(half);
        QCOMPARE(half->property("clipHeight").toFloat(), 50.0f);
        const QRect r = SceneRect(half);
        const qreal dpr = image.devicePixelRatio();
        auto pixel = [&](int x, int y) { return image.pixel(int(x * dpr), int(y * dpr)); };
        for (int y = r.top() + 2; y < r.bottom() - 1; y += 3)
            for (int x = r.left() + 2; x < r.right() - 1; x += 6)
            {
                const QRgb p = pixel(x, y);
                const bool top = y < r.top() + r.height() / 2 - 1;
                const bool bottom = y > r.top() + r.height() / 2 + 1;
                if (top)
                    QVERIFY2(qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16,
                             qPrintable(QStringLiteral("(%1,%2) not black").arg(x).arg(y)));
                if (bottom)
                    QVERIFY2(qRed(p) > 239 && qGreen(p) > 239 && qBlue(p) > 239,
                             qPrintable(QStringLiteral("(%1,%2) not white").arg(x).arg(y)));
            }

        // The texture probe: red x min(1, 128/255 + 0.2) = 0.70 of 255.
        auto* textured = FindItem(view.rootObject(), QStringLiteral("textureProbe"));
        QVERIFY(textured);
        const QRect t = SceneRect(textured);
        const QRgb p = pixel(t.center().x(), t.center().y());
        QVERIFY2(qAbs(qRed(p) - 179) <= 3 && qGreen(p) < 4 && qBlue(p) < 4,
                 qPrintable(QStringLiteral("texture probe %1,%2,%3").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p))));

        QVERIFY(image.save(QStringLiteral(NORVIK_SCREENSHOT_DIR "/metering_bridge.png")));

        source.SetEnabled(false);
        SetCMNetRunning(false);
        QVERIFY(bench->Hub()->waitDispatched());
    }
};

int main(int argc, char** argv)
{
    qmltest::PrepareEnvironment();
    QGuiApplication app(argc, argv);
    qmltest::InstallMessageHandler();
    tst_meterwindow test;
    return qmltest::Finish(QTest::qExec(&test, argc, argv));
}
#include "tst_meterwindow.moc"
