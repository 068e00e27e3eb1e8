// The 40 ms update tick.
#include "services/update/globalupdate.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class tst_globalupdate : public QObject
{
    Q_OBJECT

private slots:
    void oneInstanceTicking();
    void newSubscriberCalledWithinOnePeriod();
    void ticksKeepComing();
};

void tst_globalupdate::oneInstanceTicking()
{
    cGlobalUpdate* first = cGlobalUpdate::Instance();
    QVERIFY(first != nullptr);
    QCOMPARE(cGlobalUpdate::Instance(), first);
    QCOMPARE(first->parent(), nullptr);
    const QList<QTimer*> timers = first->findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0]->interval(), 40);
    QVERIFY(timers[0]->isActive());
    QVERIFY(!timers[0]->isSingleShot());
}

void tst_globalupdate::newSubscriberCalledWithinOnePeriod()
{
    cGlobalUpdate* update = cGlobalUpdate::Instance();
    QTimer* timer = update->findChild<QTimer*>();
    QVERIFY(timer);
    // Several subscribers joining at different points of the period.
    for (int joined = 0; joined < 5; ++joined)
    {
        QElapsedTimer clock;
        qint64 firstCallMs = -1;
        QMetaObject::Connection c = connect(update, &cGlobalUpdate::Update, this,
                                            [&]
                                            {
                                                if (firstCallMs < 0)
                                                    firstCallMs = clock.elapsed();
                                            });
        clock.start();
        // The next tick is due within one period of joining (Qt's default,
        // coarse timer may place it up to 5 % later)...
        const int dueMs = timer->remainingTime();
        QVERIFY2(dueMs >= 0 && dueMs <= 42, qPrintable(QString::number(dueMs)));
        // ...and arrives (late only by what a loaded machine adds).
        QTRY_VERIFY_WITH_TIMEOUT(firstCallMs >= 0, 1000);
        disconnect(c);
        QVERIFY2(firstCallMs <= 40 + 200, qPrintable(QString::number(firstCallMs)));
        QTest::qWait(7 * joined);  // vary the phase at which the next one joins
    }
}

void tst_globalupdate::ticksKeepComing()
{
    QSignalSpy spy(cGlobalUpdate::Instance(), &cGlobalUpdate::Update);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 11, 2000);
    // The first tick may come at once; the next ten take ten periods (a
    // coarse timer may fire up to 5 % early).
    QVERIFY2(clock.elapsed() >= 10 * 38, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(tst_globalupdate)
#include "tst_globalupdate.moc"
