/*
 * Builds a cIndicatorManager on top of a DriverFixture and checks the flash timer and the two PAFL
 * meter drivers it hands out, then what observers see while it is destroyed. The fixture is
 * declared first in each test, so it outlives the manager. The two teardown tests write down the
 * state from inside change signals and compare the notes after the delete, because the passing
 * states cannot be seen any more by then. One listens from C++, the other through a QML binding.
 */
#include "support/driverfixture.h"

#include "metering/indicators/indicatormanager.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Notes what a QML property bound to the left PAFL meter holds each time it
// changes, and whether the driver still exists then.
class sBindingWatch : public QObject
{
    Q_OBJECT
public:
    QObject* object = nullptr;
    // A QPointer turns null by itself when its object is destroyed, so the slot can ask about the
    // driver without touching freed memory.
    QPointer<cMeteringDriver> left;
    QStringList seen;

public slots:
    void meterChanged()
    {
        const bool empty = object->property("meter").value<QObject*>() == nullptr;
        seen.append(QStringLiteral("%1, driver %2").arg(empty ? "empty" : "set", left.isNull() ? "gone" : "alive"));
    }
};

class tst_indicatormanager : public QObject
{
    Q_OBJECT

private slots:
    void flashTimerIsAChild()
    {
        DriverFixture fx;
        QObject root;
        // The manager has a parent but is deleted by hand below; its destructor takes it out of
        // the root's child list, so the root does not delete it again.
        auto* indicators = new cIndicatorManager(&root);
        cQtGlobalFlashTimer* timer = indicators->globalFlashTimer();
        QVERIFY(timer);
        QCOMPARE(timer->parent(), indicators);
        QVERIFY(timer->shortFlashOn());
        QVERIFY(timer->longFlashOn());
        const QMetaObject* meta = indicators->metaObject();
        // QML does not watch a constant property for changes, so the timer pointer has to stay the
        // same for the manager's whole life.
        QVERIFY(meta->property(meta->indexOfProperty("globalFlashTimer")).isConstant());
        // It blinks: the short flash falls after 150 ms (every phase noted,
        // so a busy machine cannot make the check miss the short off phase).
        QList<bool> shortFlash;
        connect(timer, &cQtGlobalFlashTimer::shortFlashOnChanged, this,
                [&] { shortFlash.append(timer->shortFlashOn()); });
        // The wait runs the event loop, and ends as soon as an off phase has been noted; 3000 ms
        // is only the upper limit.
        QTRY_VERIFY_WITH_TIMEOUT(shortFlash.contains(false), 3000);
        QPointer<cQtGlobalFlashTimer> watch(timer);
        delete indicators;
        QVERIFY(watch.isNull());
    }

    void paflMetersDifferOnlyInTheirSide()
    {
        DriverFixture fx;
        cIndicatorManager indicators(nullptr);
        const cMeteringDriver* left = indicators.leftPAFLMeterDriver();
        const cMeteringDriver* right = indicators.rightPAFLMeterDriver();
        QVERIFY(left && right && left != right);
        for (const cMeteringDriver* meter : {left, right})
        {
            QCOMPARE(int(meter->MeterSource()), 8);
            QCOMPARE(meter->ChannelIndex(), 0);
            QCOMPARE(meter->MeteringPoint(), 12);
            QCOMPARE(meter->parent()->objectName(), QStringLiteral("MeteringDriverDummyParent"));
        }
        QCOMPARE(int(left->Side()), 2);
        QCOMPARE(int(right->Side()), 3);
        // The side plays no part in the registrations: both meters must be listed for the same
        // messages.
        QCOMPARE(fx.Listings(left), fx.Listings(right));
        // The LED driver's class is not here yet.
        QCOMPARE(indicators.paflSoftKeyLedDriver(), nullptr);
    }

    void destructionAnnouncesEachShownDriverBeforeDeletingIt()
    {
        DriverFixture fx;
        fx.StartThreads();  // the dispatch thread competes for the global lock
        auto* indicators = new cIndicatorManager(nullptr);
        QPointer<cMeteringDriver> left(indicators->leftPAFLMeterDriver());
        QPointer<cMeteringDriver> right(indicators->rightPAFLMeterDriver());
        QStringList order;
        // These lambdas run while the manager is being destroyed, so each getter must already
        // return null when its signal goes out.
        connect(indicators, &cIndicatorManager::paflSoftKeyLedDriverChanged, this,
                [&] { order.append(indicators->paflSoftKeyLedDriver() ? "led=set" : "led=null"); });
        connect(indicators, &cIndicatorManager::leftPAFLMeterDriverChanged, this,
                [&]
                {
                    order.append(QStringLiteral("left=%1 alive=%2")
                                     .arg(indicators->leftPAFLMeterDriver() ? "set" : "null")
                                     .arg(left.isNull() ? "false" : "true"));
                });
        connect(indicators, &cIndicatorManager::rightPAFLMeterDriverChanged, this,
                [&]
                {
                    order.append(QStringLiteral("right=%1 alive=%2 left alive=%3")
                                     .arg(indicators->rightPAFLMeterDriver() ? "set" : "null")
                                     .arg(right.isNull() ? "false" : "true")
                                     .arg(left.isNull() ? "false" : "true"));
                });
        delete indicators;
        // The LED signal comes even though that driver was null from the start. The left driver is
        // still alive at its own signal but gone at the right one's, so each driver is announced
        // and deleted before the next is announced.
        QCOMPARE(order, (QStringList{"led=null", "left=null alive=true", "right=null alive=true left alive=false"}));
        QVERIFY(left.isNull());
        QVERIFY(right.isNull());
        fx.StopThreads();
    }

    void qmlBindingSeesNullBeforeTheDriverGoes()
    {
        DriverFixture fx;
        auto* indicators = new cIndicatorManager(nullptr);
        sBindingWatch watch;
        watch.left = indicators->leftPAFLMeterDriver();
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("indicators"), indicators);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nQtObject {\n"
                          "  property QtObject meter: indicators ? indicators.leftPAFLMeterDriver : null\n"
                          "  property int gain: meter ? meter.gain : -1 }\n",
                          QUrl(QStringLiteral("binding.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("meter").value<QObject*>(), watch.left.data());
        watch.object = object.get();
        // The signal belongs to a property declared in QML and has no C++ member to point to, so
        // only the string form of connect can name it.
        QVERIFY(QObject::connect(object.get(), SIGNAL(meterChanged()), &watch, SLOT(meterChanged())));
        delete indicators;
        // Exactly one entry: the binding is evaluated again once, to null, while the driver still
        // exists. An entry with "gone" would mean QML had held a dangling meter.
        QCOMPARE(watch.seen, (QStringList{"empty, driver alive"}));
        QVERIFY(watch.left.isNull());
        QCOMPARE(object->property("gain").toInt(), -1);
        // The watch is cut off before the locals are destroyed, so nothing the object does on its
        // way out reaches the slot.
        QObject::disconnect(object.get(), nullptr, &watch, nullptr);
    }
};

QTEST_MAIN(tst_indicatormanager)
#include "tst_indicatormanager.moc"
