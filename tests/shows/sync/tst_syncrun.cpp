// The sync run, ticked by hand with the console played by the bench: the
// transitions of each operation, the readiness requests, the end and its
// acknowledgement, aborts, failures, the library range, and that every
// message goes straight to the console.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "shows/sync/showsyncdriver.h"
#include "shows/sync/syncmanager.h"
#include "support/logcapture.h"
#include "syncfixture.h"

namespace
{
// The states a run went through, from the spy of stateChanged.
QList<int> States(const QSignalSpy& spy)
{
    QList<int> states;
    for (const QList<QVariant>& args : spy)
        states << args[0].toInt();
    return states;
}

// The manager (without scene or library manager) over the bench, made and
// deleted as the show manager does.
struct Run
{
    Run() : manager(std::make_unique<cSyncManager>(nullptr, nullptr)) {}
    cQtShowSyncDriver* run() { return manager->SyncDriver(); }
    std::unique_ptr<cSyncManager> manager;
};
}  // namespace

class tst_syncrun : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<bool>("nv");
        QTest::addColumn<bool>("scenes");
        QTest::addColumn<bool>("libs");
        QTest::addColumn<bool>("push");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("push all") << true << true << true << true
                                  << QList<int>{1, 6, 7, 9, 12, 8, 12, 10, 11, 12, 13, 14, 5, 0}
                                  << QList<int>{14, 15, 17, 21, 19, 18, 23, 31};
        QTest::newRow("pull all") << true << true << true << false
                                  << QList<int>{1, 6, 7, 9, 12, 8, 12, 10, 11, 12, 13, 14, 5, 0}
                                  << QList<int>{14, 16, 27, 25, 29, 31};
        QTest::newRow("none") << false << false << false << true << QList<int>{1, 6, 13, 14, 5, 0}
                              << QList<int>{14, 15, 31};
        QTest::newRow("state only pull") << true << false << false << false << QList<int>{1, 6, 8, 12, 13, 14, 5, 0}
                                         << QList<int>{14, 16, 25, 31};
    }
    void transitions()
    {
        QFETCH(bool, nv);
        QFETCH(bool, scenes);
        QFETCH(bool, libs);
        QFETCH(bool, push);
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, sent);
        SyncFixture f;
        f.StoreScene(1, "One");
        f.StoreLibrary(0, "Zero");
        f.CacheScenes({1});
        f.CacheLibraries({0});
        Run r;
        QSignalSpy changes(r.run(), &cQtShowSyncDriver::stateChanged);
        r.manager->setSyncOperation(nv, scenes, libs, push, 0, 300);
        QCOMPARE(f.Play(40), sent);
        QCOMPARE(States(changes), states);
        QCOMPARE(r.run()->GetSyncOperation().active, false);
    }

    // 14 every 12 ticks for as long as the console is silent; clearing the
    // operation sends 31 at the next tick and returns to idle.
    void readinessRequests()
    {
        SyncFixture f;
        f.ready = false;
        Run r;
        r.manager->setSyncOperation(true, true, true, true, 0, 300);
        f.Tick();  // idle -> request
        QCOMPARE(f.TakeFrames(), QStringList());
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 0E 00 00 00 00"});
        f.Tick(11);
        QCOMPARE(f.TakeFrames(), QStringList());
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 0E 00 00 00 00"});
        QCOMPARE(f.Play(12 * 50).count(14), 50);  // no time-out
        r.manager->resetSyncOperation();
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1F 00 00 00 00"});
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_IDLE));
        f.Tick(30);
        QCOMPARE(f.TakeFrames(), QStringList());
    }

    // A second 13 is logged and changes nothing.
    void secondReady()
    {
        SyncFixture f;
        Run r;
        r.manager->setSyncOperation(false, false, false, true, 0, 300);
        f.Tick(2);
        f.Notice(13);
        f.Tick();
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_START));
        LogCapture log;
        f.Notice(13);
        QVERIFY(log.contains("EntrypointMessage Invalid state:6 for PARAM_SHOWMANAGER_REMOTE_SYNC_READY"));
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_START));
    }

    // Without 32 the run times out exactly 250 ticks after 31, then sends a
    // second 31.
    void endAckTimeOut()
    {
        SyncFixture f;
        f.ack = false;
        Run r;
        QSignalSpy timeOut(r.manager.get(), &cSyncManager::syncTimeOutSignal);
        r.manager->setSyncOperation(false, false, false, false, 0, 300);
        QList<int> sent;
        while (!sent.contains(31))
            sent << f.Play(1);
        QCOMPARE(sent, (QList<int>{14, 16, 31}));
        f.Tick(249);
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_WAIT_END_ACK));
        f.Tick();
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_TIME_OUT));
        QCOMPARE(f.TakeFrames(), QStringList());
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1F 00 00 00 00"});
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_IDLE));
        QTRY_COMPARE(timeOut.count(), 1);
    }

    // A 32 before the end is logged and ignored: the scene push goes on
    // item by item and the state goes only after the last scene's reply.
    void earlyEndAckIgnored()
    {
        SyncFixture f;
        f.StoreScene(1, "One");
        f.StoreScene(2, "Two");
        Run r;
        f.hold = {21};
        r.manager->setSyncOperation(true, true, false, true, 0, 300);
        QList<int> sent;
        while (!sent.contains(21))
            sent << f.Play(1);
        f.bench.network.clear();
        LogCapture log;
        f.Notice(32);
        QVERIFY(log.contains("Unexpected PARAM_SHOWMANAGER_SYNC_END_ACK in state:12"));
        f.Tick(5);
        QCOMPARE(f.TakeFrames(), QStringList());  // still waiting for scene 1's reply
        f.hold.clear();
        f.Reply(22, 0);
        QCOMPARE(f.Play(20), (QList<int>{21, 19, 31}));
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_IDLE));
    }

    // A failing item ends the run with its reason and a 31.
    void itemFailure()
    {
        SyncFixture f;
        f.StoreScene(2, "Two");
        Run r;
        QSignalSpy failed(r.manager.get(), &cSyncManager::syncFailSignal);
        QSignalSpy changes(r.run(), &cQtShowSyncDriver::stateChanged);
        f.hold = {21};
        r.manager->setSyncOperation(true, true, true, true, 0, 300);
        QList<int> sent;
        while (!sent.contains(21))
            sent << f.Play(1);
        f.Reply(22, 5);
        QCOMPARE(f.Play(5), QList<int>{31});
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Scene CRC failure"));
        QVERIFY(States(changes).contains(3));
        QCOMPARE(States(changes).last(), 0);
    }

    // Clearing the operation while an item waits: the item driver aborts
    // and the run ends with 31.
    void abortDuringItems()
    {
        SyncFixture f;
        f.StoreScene(2, "Two");
        Run r;
        QSignalSpy changes(r.run(), &cQtShowSyncDriver::stateChanged);
        f.hold = {21};
        r.manager->setSyncOperation(true, true, true, true, 0, 300);
        QList<int> sent;
        while (!sent.contains(21))
            sent << f.Play(1);
        r.manager->resetSyncOperation();
        QCOMPARE(f.Play(5), QList<int>{31});
        QCOMPARE(States(changes).mid(States(changes).indexOf(12)), (QList<int>{12, 4, 0}));
        f.Reply(22, 0);  // late: dropped
        QCOMPARE(f.Play(5), QList<int>());
    }

    // An operation set while a run ends (its complete flag reaches the page
    // before the run is back at idle) is kept and runs next.
    void nextOperationDuringTheEnd()
    {
        SyncFixture f;
        Run r;
        r.manager->setSyncOperation(false, false, false, true, 0, 300);
        QList<int> sent;
        while (r.run()->State() != cShowSyncDriver::STATE_COMPLETE && sent.size() < 10)
            sent << f.Play(1);
        QCOMPARE(sent, (QList<int>{14, 15, 31}));
        r.manager->setSyncOperation(false, false, false, false, 0, 300);
        QCOMPARE(f.Play(40), (QList<int>{14, 16, 31}));
        QCOMPARE(r.run()->GetSyncOperation().active, false);
    }

    // Libraries always cover StartIndex to StartIndex + 511.
    void libraryRange()
    {
        SyncFixture f;
        f.StoreLibrary(5, "Five");
        f.StoreLibrary(400, "Four hundred");
        Run r;
        r.manager->setSyncOperation(false, false, true, true, 10, 3);
        f.Play(20);
        QCOMPARE(f.TakeFrames(), QStringList());
        r.manager->setSyncOperation(false, false, true, true, 10, 3);
        QList<int> sent;
        for (int t = 0; t < 20; ++t)
        {
            f.Tick();
            for (const QByteArray& frame : f.bench.network.frames())
            {
                if (SyncFixture::ParamOf(frame) == 23)
                    sent << (UBYTE(frame[9]) | UBYTE(frame[10]) << 8);
                f.Answer(frame);
            }
            f.bench.network.clear();
        }
        QCOMPARE(sent, QList<int>{400});
    }

    // Nothing goes to local listeners, and the state is set with no driver
    // mutex held.
    void straightToConsole()
    {
        SyncFixture f;
        f.StoreScene(0, "Zero");
        MessageRecorder listener;
        {
            cCMNetLocker lock;
            for (int p = 13; p <= 32; ++p)
                listener.listenAll(f.bench.Recipient(DEST_SHOWMANAGER), UBYTE(p));
        }
        Run r;
        QList<int> heldAtChange;
        connect(
            r.run(), &cQtShowSyncDriver::stateChanged, this,
            [&heldAtChange](int) { heldAtChange << CMNetDriverMutexesHeld(); }, Qt::DirectConnection);
        r.manager->setSyncOperation(true, true, true, true, 0, 300);
        f.ready = true;
        const QList<int> sent = f.Play(40);
        QCOMPARE(sent.size(), 7);
        // The bench's answers reach the listener; the run's requests do not.
        for (const QByteArray& got : listener.messages())
            QVERIFY2(QList<int>({13, 20, 22, 24, 32}).contains(UBYTE(got[2])), got.toHex(' ').constData());
        QVERIFY(!heldAtChange.isEmpty());
        QCOMPARE(heldAtChange.count(0), heldAtChange.size());
    }
};

QTEST_GUILESS_MAIN(tst_syncrun)
#include "tst_syncrun.moc"
