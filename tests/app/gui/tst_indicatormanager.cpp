/*
 * Tests the indicator manager's ownership and its teardown. One test follows the flash timer from
 * lit to dark and then through its parent's deletion; the others read the three driver properties,
 * first on a fresh manager and then from inside its destructor. Each test sets up a DriverFixture
 * before the manager, and the manager is gone before the fixture is.
 */
#include "support/driverfixture.h"

#include "app/gui/indicatormanager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class TestIndicatorManager : public QObject
{
    Q_OBJECT

private slots:
    void flashTimerIsAChild()
    {
        DriverFixture fx;
        QObject root;
        auto* indicators = new cIndicatorManager(&root);
        cQtGlobalFlashTimer* timer = indicators->globalFlashTimer();
        QVERIFY(timer);
        QCOMPARE(timer->parent(), indicators);
        // Both flags start lit, so the later wait for a dark short flash proves that the timer
        // runs.
        QVERIFY(timer->shortFlashOn());
        QVERIFY(timer->longFlashOn());
        QVERIFY(indicators->metaObject()
                    ->property(indicators->metaObject()->indexOfProperty("globalFlashTimer"))
                    .isConstant());
        // It blinks: the short flash falls after 150 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!timer->shortFlashOn(), 2000);
        // QPointer turns null when its object is destroyed, which shows that the timer died with
        // the manager and not later with root.
        QPointer<cQtGlobalFlashTimer> watch(timer);
        delete indicators;
        QVERIFY(watch.isNull());
    }

    void driversReadNullUntilTheirClassesCome()
    {
        DriverFixture fx;
        cIndicatorManager indicators(nullptr);
        QCOMPARE(indicators.leftPAFLMeterDriver(), nullptr);
        QCOMPARE(indicators.rightPAFLMeterDriver(), nullptr);
        QCOMPARE(indicators.paflSoftKeyLedDriver(), nullptr);
        QCOMPARE(indicators.property("leftPAFLMeterDriver").value<QObject*>(), nullptr);
    }

    void destructionAnnouncesEachShownDriver()
    {
        DriverFixture fx;
        fx.StartThreads();  // the dispatch thread competes for the global lock
        auto* indicators = new cIndicatorManager(nullptr);
        QStringList order;
        // Makes a slot that records a name and what the getter returns at the moment of the
        // signal. name and read are captured by value because note has returned by then; order is
        // a reference and must outlive the manager.
        const auto note = [&](const char* name, QObject* (cIndicatorManager::*read)() const)
        {
            // Each property already reads null when its change is announced.
            return [&order, indicators, name, read]
            { order.append(QString::fromLatin1(name) + ((indicators->*read)() ? "=set" : "=null")); };
        };
        connect(indicators, &cIndicatorManager::paflSoftKeyLedDriverChanged, this,
                note("led", &cIndicatorManager::paflSoftKeyLedDriver));
        connect(indicators, &cIndicatorManager::leftPAFLMeterDriverChanged, this,
                note("left", &cIndicatorManager::leftPAFLMeterDriver));
        connect(indicators, &cIndicatorManager::rightPAFLMeterDriverChanged, this,
                note("right", &cIndicatorManager::rightPAFLMeterDriver));
        // Sender and receiver share this thread, so the slots run directly, inside the destructor.
        delete indicators;
        // Comparing the whole list also catches a missing, repeated or reordered signal.
        QCOMPARE(order, (QStringList{"led=null", "left=null", "right=null"}));
        fx.StopThreads();
    }
};

QTEST_MAIN(TestIndicatorManager)
#include "tst_indicatormanager.moc"
