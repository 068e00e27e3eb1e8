// Heartbeat sender and receiver.  The workers are driven by hand, one timer
// event per call, so sequences are exact; the threaded controllers run with a
// short injected period.
#include "protocol/net/heartbeat.h"
#include "support/logcapture.h"

#include <QSignalSpy>
#include <QTest>
#include <thread>

namespace
{

QStringList Logs(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args[0].toString();
    return out;
}

QList<bool> Warnings(const QSignalSpy& spy)
{
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out << args[0].toBool();
    return out;
}

}  // namespace

class tst_heartbeat : public QObject
{
    Q_OBJECT
private slots:
    void steadyFlowEmitsNothing()
    {
        cLostCommsReceiverWorker worker;
        QSignalSpy log(&worker, &cLostCommsReceiverWorker::LostCommsLog);
        QSignalSpy warn(&worker, &cLostCommsReceiverWorker::UnitLowTTLWarning);
        worker.NewUDPConnectionSlot();
        for (int i = 0; i < 20; ++i)
        {
            worker.TimerFired();
            QCOMPARE(worker.TimeToLive(), UBYTE(5));
            worker.ReceivedMessageSlot();
            QCOMPARE(worker.TimeToLive(), UBYTE(6));
        }
        QCOMPARE(log.count(), 0);
        QCOMPARE(warn.count(), 0);
    }

    void silenceAfterArming()
    {
        cLostCommsReceiverWorker worker;
        QSignalSpy log(&worker, &cLostCommsReceiverWorker::LostCommsLog);
        QSignalSpy warn(&worker, &cLostCommsReceiverWorker::UnitLowTTLWarning);
        worker.NewUDPConnectionSlot();

        worker.TimerFired();  // 6 -> 5, silent
        QCOMPARE(log.count(), 0);
        worker.TimerFired();  // second event: the warning
        QCOMPARE(Logs(log), (QStringList{"TTL Log - mTimeToLive:5", "TTL Log - Warning mTimeToLive:4"}));
        QCOMPARE(Warnings(warn), QList<bool>{true});
        for (int i = 3; i <= 5; ++i)
            worker.TimerFired();
        QCOMPARE(worker.TimeToLive(), UBYTE(1));
        worker.TimerFired();  // sixth event: lost
        QCOMPARE(Logs(log),
                 (QStringList{"TTL Log - mTimeToLive:5", "TTL Log - Warning mTimeToLive:4", "TTL Log - mTimeToLive:4",
                              "TTL Log - mTimeToLive:3", "TTL Log - mTimeToLive:2", "TTL Log - mTimeToLive:1",
                              "TTL Log - Lost Comms mTimeToLive:0"}));
        QCOMPARE(Warnings(warn), QList<bool>{true});
        QCOMPARE(worker.TimeToLive(), UBYTE(0));

        // Unarmed from now on: nothing more.
        log.clear();
        worker.TimerFired();
        worker.ReceivedMessageSlot();
        worker.TimerFired();
        QCOMPARE(log.count(), 0);
        QCOMPARE(worker.TimeToLive(), UBYTE(0));
    }

    void messageAfterWarningRecovers()
    {
        cLostCommsReceiverWorker worker;
        worker.NewUDPConnectionSlot();
        worker.TimerFired();
        worker.TimerFired();
        QVERIFY(worker.IsWarning());
        QSignalSpy log(&worker, &cLostCommsReceiverWorker::LostCommsLog);
        QSignalSpy warn(&worker, &cLostCommsReceiverWorker::UnitLowTTLWarning);
        worker.ReceivedMessageSlot();
        QCOMPARE(log.count(), 0);  // told at the next timer event, not before
        worker.TimerFired();
        QCOMPARE(Logs(log), QStringList{"TTL Log - Recovered mTimeToLive:5"});
        QCOMPARE(Warnings(warn), QList<bool>{false});
        QVERIFY(!worker.IsWarning());
        // And it warns again if the console falls silent again.
        worker.TimerFired();
        QCOMPARE(Warnings(warn), (QList<bool>{false, true}));
    }

    void rearmedWhileWarningReportsRecovery()
    {
        cLostCommsReceiverWorker worker;
        worker.NewUDPConnectionSlot();
        worker.TimerFired();
        worker.TimerFired();
        worker.ConnectionClosedSlot();
        QCOMPARE(worker.TimeToLive(), UBYTE(0));
        QVERIFY(worker.IsWarning());  // kept across the end of the connection
        QSignalSpy log(&worker, &cLostCommsReceiverWorker::LostCommsLog);
        QSignalSpy warn(&worker, &cLostCommsReceiverWorker::UnitLowTTLWarning);
        worker.TimerFired();  // unarmed: nothing
        QCOMPARE(log.count(), 0);
        worker.NewUDPConnectionSlot();
        worker.TimerFired();
        QCOMPARE(Logs(log), QStringList{"TTL Log - Recovered mTimeToLive:5"});
        QCOMPARE(Warnings(warn), QList<bool>{false});
    }

    void armingTwice()
    {
        LogCapture logs;
        cLostCommsReceiverWorker receiver;
        receiver.NewUDPConnectionSlot();
        receiver.TimerFired();
        receiver.TimerFired();
        receiver.NewUDPConnectionSlot();
        QCOMPARE(logs.count("Lost Comms Receiver Unit Already in Use"), 1);
        QCOMPARE(receiver.TimeToLive(), UBYTE(4));  // not reset

        cLostCommsSenderWorker sender;
        QVERIFY(!sender.IsArmed());
        sender.NewUDPConnectionSlot();
        QVERIFY(sender.IsArmed());
        sender.NewUDPConnectionSlot();
        QCOMPARE(logs.count("Lost Comms Sender already active"), 1);
        sender.ConnectionClosedSlot();
        QVERIFY(!sender.IsArmed());
        sender.NewUDPConnectionSlot();
        QCOMPARE(logs.count("Lost Comms Sender already active"), 1);
    }

    void messagesWhileUnarmedDoNotArm()
    {
        cLostCommsReceiverWorker worker;
        QSignalSpy log(&worker, &cLostCommsReceiverWorker::LostCommsLog);
        worker.ReceivedMessageSlot();
        worker.TimerFired();
        worker.ReceivedMessageSlot();
        QCOMPARE(worker.TimeToLive(), UBYTE(0));
        QCOMPARE(log.count(), 0);
    }

    void threadedReceiverWithShortPeriod()
    {
        // 20 ms periods: armed and silent, the loss comes at the sixth event.
        cLostCommsReceiverController controller(20);
        QSignalSpy log(&controller, &cLostCommsReceiverController::LostCommsLog);
        QSignalSpy warn(&controller, &cLostCommsReceiverController::UnitLowTTLWarning);
        emit controller.NewUDPConnectionSignal();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(), 7, 5000);
        QCOMPARE(Logs(log).last(), QStringLiteral("TTL Log - Lost Comms mTimeToLive:0"));
        QCOMPARE(Logs(log)[1], QStringLiteral("TTL Log - Warning mTimeToLive:4"));
        QCOMPARE(Warnings(warn), QList<bool>{true});
    }

    void threadedReceiverKeptAliveByMessages()
    {
        // A burst of messages raises at most one pending reset at a time, and
        // messages keep the time to live up: forty periods, each after a
        // burst from another thread, log nothing.  The periods are the test's
        // own ticks, so a stall of any thread is no silence.  Then the
        // second period without a message logs, as the console's silence
        // does.
        cLostCommsReceiverController controller(kHeartbeatPeriodByTick);
        QSignalSpy log(&controller, &cLostCommsReceiverController::LostCommsLog);
        QSignalSpy received(&controller, &cLostCommsReceiverController::ReceivedMessageSignal);
        emit controller.NewUDPConnectionSignal();
        for (int period = 0; period < 40; ++period)
        {
            std::thread link(
                [&controller]
                {
                    for (int i = 0; i < 1000; ++i)
                        controller.NoteMessageReceived();
                });
            link.join();
            controller.Tick();
        }
        QCoreApplication::processEvents();
        QCOMPARE(Logs(log), QStringList());
        // At least one reset a burst, far fewer than its messages.
        QVERIFY2(received.count() >= 40 && received.count() < 40 * 1000, qPrintable(QString::number(received.count())));
        controller.Tick();
        QCoreApplication::processEvents();
        QCOMPARE(Logs(log), (QStringList{"TTL Log - mTimeToLive:5", "TTL Log - Warning mTimeToLive:4"}));
        emit controller.ConnectionClosedSignal();
    }
};

QTEST_MAIN(tst_heartbeat)
#include "tst_heartbeat.moc"
