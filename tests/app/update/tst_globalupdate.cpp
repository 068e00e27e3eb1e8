// The 40 ms update tick.
#include "app/update/globalupdate.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class tst_GlobalUpdate : public QObject
{
    Q_OBJECT

private slots:
    void oneInstanceTicking();
    void newSubscriberCalledWithinOnePeriod();
    void ticksKeepComing();
};

void tst_GlobalUpdate::oneInstanceTicking()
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

void tst_GlobalUpdate::newSubscriberCalledWithinOnePeriod()
{
    cGlobalUpdate* update = cGlobalUpdate::Instance();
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
        QTRY_VERIFY_WITH_TIMEOUT(firstCallMs >= 0, 1000);
        disconnect(c);
        // One period, and a margin for a loaded machine.
        QVERIFY2(firstCallMs <= 40 + 30, qPrintable(QString::number(firstCallMs)));
        QTest::qWait(7 * joined);  // vary the phase at which the next one joins
    }
}

void tst_GlobalUpdate::ticksKeepComing()
{
    QSignalSpy spy(cGlobalUpdate::Instance(), &cGlobalUpdate::Update);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 10, 2000);
    // Ten ticks take at least nine periods.
    QVERIFY(clock.elapsed() >= 9 * 40 - 5);
}

QTEST_GUILESS_MAIN(tst_GlobalUpdate)
#include "tst_globalupdate.moc"
