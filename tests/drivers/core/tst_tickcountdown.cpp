// The tick countdown: when it expires, and what Restart and Init keep.
#include <QtTest>

#include "drivers/core/tickcountdown.h"

class tst_tickcountdown : public QObject
{
    Q_OBJECT

private slots:
    void expiresOnTheCountthTick_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1") << 1;
        QTest::newRow("250") << 250;
    }
    // The loop makes count - 1 ticks that must not expire: none for 1, 249 for 250. The next tick
    // expires, and a further one must not wrap the unsigned remaining below zero.
    void expiresOnTheCountthTick()
    {
        QFETCH(int, count);
        sTickCountdown countdown;
        countdown.Start(uint64_t(count));
        for (int i = 1; i < count; ++i)
            QVERIFY2(!countdown.Tick(), qPrintable(QString::number(i)));
        QVERIFY(countdown.Tick());
        QCOMPARE(countdown.remaining, uint64_t(0));
        QVERIFY(countdown.Tick());  // stays expired
    }
    // A start at zero counts as already expired; decrementing first would wrap to a huge count.
    void zeroExpiresOnEveryTick()
    {
        sTickCountdown countdown;
        countdown.Start(0);
        QVERIFY(countdown.Tick());
        QVERIFY(countdown.Tick());
    }
    // Init(3, 20) expires on the third tick, so 20 plays no part in the countdown. Restart takes
    // remaining from reload, not from period.
    void restartReloadsAndInitKeepsThePeriod()
    {
        sTickCountdown countdown;
        countdown.Init(3, 20);
        QCOMPARE(countdown.period, uint64_t(20));
        QVERIFY(!countdown.Tick());
        QVERIFY(!countdown.Tick());
        QVERIFY(countdown.Tick());
        countdown.Restart();
        QCOMPARE(countdown.remaining, uint64_t(3));
        QCOMPARE(countdown.reload, uint64_t(3));
    }
};

QTEST_GUILESS_MAIN(tst_tickcountdown)
#include "tst_tickcountdown.moc"
