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
    // Starts a push of everything and plays until the first request of
    // `param` is out, left unanswered; what was sent.
    QList<int> PushUntil(SyncFixture& f, int param)
    {
        f.hold = {param};
        manager->setSyncOperation(true, true, true, true, 0, 300);
        QList<int> sent;
        for (int t = 0; t < 100 && !sent.contains(param); ++t)
            sent << f.Play(1);
        return sent;
    }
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
        // A pull asks for the scene (2/32) and library (4/37) caches first.
        QTest::newRow("pull all") << true << true << true << false
                                  << QList<int>{15, 1, 6, 7, 9, 12, 8, 12, 10, 11, 12, 13, 14, 5, 0}
                                  << QList<int>{32, 37, 14, 16, 27, 25, 29, 31};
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
        r.PushUntil(f, 21);
        f.bench.network.clear();
        LogCapture log;
        f.Notice(32);
        QVERIFY(log.contains("Unexpected PARAM_SHOWMANAGER_SYNC_END_ACK in state:12"));
        f.Tick(5);
        QCOMPARE(f.TakeFrames(), QStringList());  // still waiting for scene 1's reply
        f.hold.clear();
        f.Reply(22, 0);
        QCOMPARE(f.Play(20), (QList<int>{21, 19, 18, 31}));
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
        r.PushUntil(f, 21);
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
        r.PushUntil(f, 21);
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

    // A pull asks for the console's caches again before it starts and pulls
    // what they list now (the caches of connect time may be from before a
    // push of this session); a console that does not send them fails the
    // run before anything moved.
    void pullAsksForTheCaches_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("answered") << true << QList<int>{32, 37, 14, 16, 27, 25, 29, 31}
                                  << QStringList{"F7 05 05 1B 04 00 00 00", "F7 05 05 1D 07 00 00 00"};
        QTest::newRow("not answered") << false << QList<int>{32, 37, 31} << QStringList();
    }
    void pullAsksForTheCaches()
    {
        QFETCH(bool, answer);
        QFETCH(QList<int>, sent);
        QFETCH(QStringList, items);
        SyncFixture f;
        f.CacheScenes({});
        f.CacheLibraries({});
        f.cachedScenes = {4};
        f.cachedLibraries = {7};
        f.answerCaches = answer;
        Run r;
        QSignalSpy failed(r.manager.get(), &cSyncManager::syncFailSignal);
        r.manager->setSyncOperation(true, true, true, false, 0, 300);
        QStringList frames;
        QList<int> params;
        for (int t = 0; t < 300; ++t)
        {
            f.Tick();
            for (const QByteArray& frame : f.bench.network.frames())
            {
                params << SyncFixture::ParamOf(frame);
                const QString hex = QString::fromLatin1(frame.left(8).toHex(' ').toUpper());
                if (hex.startsWith("F7 05 05 1B") || hex.startsWith("F7 05 05 1D"))
                    frames << hex;
                f.Answer(frame);
            }
            f.bench.network.clear();
        }
        QCOMPARE(params, sent);
        QCOMPARE(frames, items);
        QCOMPARE(r.run()->State(), int(cShowSyncDriver::STATE_IDLE));
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), answer ? 0 : 1);
        if (!answer)
            QCOMPARE(failed[0][0].toString(),
                     QStringLiteral("The console did not send its lists of scenes and libraries"));
    }

    // How each run ends reaches the show manager: its direction, whether
    // items had begun to move, whether it completed.
    void runEnds_data()
    {
        QTest::addColumn<bool>("push");
        QTest::addColumn<int>("fault");  // 0 none, 1 scene refused, 2 never ready
        QTest::addColumn<QVariantList>("ended");
        QTest::newRow("push completes") << true << 0 << QVariantList{true, true, true};
        QTest::newRow("pull completes") << false << 0 << QVariantList{false, true, true};
        QTest::newRow("push refused") << true << 1 << QVariantList{true, true, false};
        QTest::newRow("pull refused") << false << 1 << QVariantList{false, true, false};
        QTest::newRow("pull reset while waiting") << false << 2 << QVariantList{false, false, false};
    }
    void runEnds()
    {
        QFETCH(bool, push);
        QFETCH(int, fault);
        QFETCH(QVariantList, ended);
        SyncFixture f;
        f.StoreScene(2, "Two");
        f.CacheScenes({2});
        f.ready = fault != 2;
        Run r;
        QSignalSpy ends(r.manager.get(), &cSyncManager::syncEndedSignal);
        r.manager->setSyncOperation(true, true, true, push, 0, 300);
        if (fault == 1)
        {
            f.hold = {push ? 21 : 27};
            f.Play(20);
            f.Reply(push ? 22 : 28, 5);
        }
        f.Play(fault == 2 ? 20 : 60);
        if (fault == 2)
        {
            r.manager->resetSyncOperation();
            f.Play(2);
        }
        QTRY_COMPARE(ends.count(), 1);
        QCOMPARE(ends[0], ended);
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
