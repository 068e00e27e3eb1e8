// The shared flash phases: state table driven by hand, and one real cycle.
#include "services/update/globalflashtimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/logcapture.h"

namespace
{
// Hands back the one timer the object owns. With none, or with more than one, the result is null,
// so the QVERIFY in construction() also fails if a second timer appears; the other tests lean on
// that check.
QTimer* TimerOf(cQtGlobalFlashTimer& flash)
{
    const QList<QTimer*> timers = flash.findChildren<QTimer*>();
    return timers.size() == 1 ? timers[0] : nullptr;
}
}  // namespace

// Each test builds its own timer object, so the phases start at 0 and no test sees the signals of
// another.
class tst_globalflashtimer : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void setFlashState_data();
    void setFlashState();
    void invalidStateGoesBackToZero();
    void realCycle();
};

void tst_globalflashtimer::construction()
{
    QObject parent;
    auto* flash = new cQtGlobalFlashTimer(&parent);
    QCOMPARE(flash->parent(), &parent);
    QVERIFY(flash->shortFlashOn());
    QVERIFY(flash->longFlashOn());
    QCOMPARE(flash->FlashState(), 0);
    QTimer* timer = TimerOf(*flash);
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(timer->interval(), 150);
    QVERIFY(timer->isActive());
    QCOMPARE(flash->property("shortFlashOn").toBool(), true);
    QCOMPARE(flash->property("longFlashOn").toBool(), true);
}

void tst_globalflashtimer::setFlashState_data()
{
    QTest::addColumn<int>("before");  // state entered first (-1: none, as built)
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("shortOn");
    QTest::addColumn<bool>("longOn");
    QTest::addColumn<int>("shortSignals");
    QTest::addColumn<int>("longSignals");
    QTest::addColumn<int>("interval");

    // State 0 turns both flashes on, 1 turns the short one off, 2 turns the long one off. The last
    // column is the time until the next phase: 150 + 600 + 250 makes a cycle of 1000 ms.
    QTest::newRow("0 after 2: both rise") << 2 << 0 << true << true << 1 << 1 << 150;
    QTest::newRow("1 after 0: short falls") << 0 << 1 << false << true << 1 << 0 << 600;
    QTest::newRow("2 after 1: long falls") << 1 << 2 << false << false << 0 << 1 << 250;
    // Emitted on every phase change, without comparing.
    QTest::newRow("0 again: both emitted") << 0 << 0 << true << true << 1 << 1 << 150;
    QTest::newRow("1 again: short emitted") << 1 << 1 << false << true << 1 << 0 << 600;
    // State 2 touches the long flash only. Without state 1 before it the short flash is still on
    // from construction, unlike in the row 2 after 1.
    QTest::newRow("2 straight from build") << -1 << 2 << true << false << 0 << 1 << 250;
    // Not a state: nothing changes but the timer.
    QTest::newRow("5 after 1") << 1 << 5 << false << true << 0 << 0 << 1000;
    QTest::newRow("-1 after 2") << 2 << -1 << true << false << 0 << 0 << 1000;
    QTest::newRow("3 as built") << -1 << 3 << true << true << 0 << 0 << 1000;
}

void tst_globalflashtimer::setFlashState()
{
    QFETCH(int, before);
    QFETCH(int, state);
    QFETCH(bool, shortOn);
    QFETCH(bool, longOn);
    QFETCH(int, shortSignals);
    QFETCH(int, longSignals);
    QFETCH(int, interval);

    cQtGlobalFlashTimer flash;
    if (before >= 0)
        flash.SetFlashState(before);
    // The spies and the log capture start after the preparing state, so they count what the tested
    // call alone emits.
    QSignalSpy shortSpy(&flash, &cQtGlobalFlashTimer::shortFlashOnChanged);
    QSignalSpy longSpy(&flash, &cQtGlobalFlashTimer::longFlashOnChanged);
    LogCapture log;
    flash.SetFlashState(state);

    QCOMPARE(flash.FlashState(), state);
    QCOMPARE(flash.shortFlashOn(), shortOn);
    QCOMPARE(flash.longFlashOn(), longOn);
    QCOMPARE(shortSpy.count(), shortSignals);
    QCOMPARE(longSpy.count(), longSignals);
    QCOMPARE(TimerOf(flash)->interval(), interval);
    QVERIFY(TimerOf(flash)->isActive());
    const bool invalid = state < 0 || state > 2;
    QCOMPARE(log.count(QString("INVALID FLASH STATE (%1)").arg(state)), invalid ? 1 : 0);
    // The total is checked too, so a valid state must log nothing and an invalid one nothing
    // besides its one line.
    QCOMPARE(log.lines().size(), invalid ? 1 : 0);
}

void tst_globalflashtimer::invalidStateGoesBackToZero()
{
    cQtGlobalFlashTimer flash;
    // State 1 turns the short flash off and 5 leaves that as it is, so the return to 0 has a
    // visible change to make.
    flash.SetFlashState(1);
    flash.SetFlashState(5);
    QSignalSpy shortSpy(&flash, &cQtGlobalFlashTimer::shortFlashOnChanged);
    QSignalSpy longSpy(&flash, &cQtGlobalFlashTimer::longFlashOnChanged);
    // The expiry of the 1000 ms wait.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(longSpy.wait(3000));
    // The clock starts after SetFlashState(5) has started the timer, so the measured wait may fall
    // short of 1000 ms; 30 ms are allowed for it.
    QVERIFY(clock.elapsed() >= 1000 - 30);
    QCOMPARE(flash.FlashState(), 0);
    QVERIFY(flash.shortFlashOn());
    QVERIFY(flash.longFlashOn());
    QCOMPARE(shortSpy.count(), 1);
    QCOMPARE(TimerOf(flash)->interval(), 150);
}

void tst_globalflashtimer::realCycle()
{
    // Every phase change with its time since construction: short falls at
    // 150 ms, long at 750 ms, both rise at 1000 ms.
    struct Change
    {
        qint64 ms;
        bool isShort;
        bool on;
    };
    QList<Change> changes;
    QElapsedTimer clock;
    clock.start();
    cQtGlobalFlashTimer flash;
    // Connected after construction, so the first entry is the first timer expiry and not the state
    // as built.
    connect(&flash, &cQtGlobalFlashTimer::shortFlashOnChanged, this,
            [&] {
                changes.append({clock.elapsed(), true, flash.shortFlashOn()});
            });
    connect(&flash, &cQtGlobalFlashTimer::longFlashOnChanged, this,
            [&] {
                changes.append({clock.elapsed(), false, flash.longFlashOn()});
            });
    // A busy machine may add further changes before the loop looks again; only the first four are
    // compared.
    QTRY_VERIFY_WITH_TIMEOUT(changes.size() >= 4, 3000);

    // The times add up the intervals: 150, 150 + 600 = 750, 750 + 250 = 1000. Both rises come from
    // one expiry, and the short one must be signalled first.
    const struct
    {
        qint64 ms;
        bool isShort;
        bool on;
    } expected[] = {{150, true, false}, {750, false, false}, {1000, true, true}, {1000, false, true}};
    for (int i = 0; i < 4; ++i)
    {
        const QString what = QString("change %1 at %2 ms").arg(i).arg(changes[i].ms);
        QVERIFY2(changes[i].isShort == expected[i].isShort && changes[i].on == expected[i].on, qPrintable(what));
        // Never early (30 ms for the clock read before construction); late by
        // up to a quarter second, since a loaded machine only delays a timer.
        QVERIFY2(changes[i].ms >= expected[i].ms - 30 && changes[i].ms <= expected[i].ms + 250, qPrintable(what));
    }
}

QTEST_GUILESS_MAIN(tst_globalflashtimer)
#include "tst_globalflashtimer.moc"
