// The sync manager over the bench: the failed-item summary and list, the
// progress values, the complete flags with the real dispatch thread, and a
// reset while the run waits for the console.
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

#include "shows/sync/showsyncdriver.h"
#include "shows/sync/syncmanager.h"
#include "syncfixture.h"

namespace
{
// The console behind the recording hook when the threads run: it answers
// 14 with 13 and 31 with 32 by posting to the hub's ring.
std::atomic<int> sEnds{0};
void AnswerFromHook(const cCMNetMessage& msg)
{
    if (msg.GetLength() < 3)
        return;
    const UBYTE param = msg[2] == 14 ? 13 : msg[2] == 31 ? 32 : 0;
    if (msg[2] == 31)
        ++sEnds;
    if (param != 0)
        PostMessageToSystem(ParamMessage(DEST_SHOWMANAGER, {param, 0, 0, 0, 0}, 7));
}
}  // namespace

class tst_syncmanager : public QObject
{
    Q_OBJECT

private slots:
    void failures_data()
    {
        QTest::addColumn<bool>("badScene");
        QTest::addColumn<bool>("badState");
        QTest::addColumn<bool>("badLibrary");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("recallFails");
        QTest::newRow("scene and state") << true << true << false << "Some: scene, current-state files failed to sync."
                                         << 1;
        QTest::newRow("library only") << false << false << true << "Some: library files failed to sync." << 0;
        QTest::newRow("none") << false << false << false << "" << 0;
    }
    // A pull whose items fail their checks goes on; the manager lists them.
    void failures()
    {
        QFETCH(bool, badScene);
        QFETCH(bool, badState);
        QFETCH(bool, badLibrary);
        QFETCH(QString, summary);
        QFETCH(int, recallFails);
        SyncFixture f;
        f.CacheScenes({2});
        f.CacheLibraries({6});
        cSyncManager manager(nullptr, nullptr);
        QSignalSpy recallFail(&manager, &cSyncManager::recallFailSignal);
        QSignalSpy pulled(&manager, &cSyncManager::isPullCompleteChanged);
        if (badScene)
            f.corruptScenes = {2};
        f.corruptState = badState;
        f.corruptLibraries = badLibrary;
        manager.setSyncOperation(true, true, true, false, 0, 300);
        f.Play(40);
        QTRY_COMPARE(pulled.count(), 2);  // true, then false back at idle
        QCOMPARE(manager.failedFileSummary(), summary);
        QCOMPARE(recallFail.count(), recallFails);
        const QStringList details = manager.failedFileDetails();
        QCOMPARE(details.size(), int(badScene) + int(badState) + int(badLibrary));
        if (badScene)
            QVERIFY2(details[0].startsWith("1. ") && details[0].size() > 3, qPrintable(details[0]));
        if (badState)
            QCOMPARE(details[1], QStringLiteral("2. Current state corrupt"));
        if (badLibrary)
            QVERIFY2(details[0].startsWith("1. ") && details[0].size() > 3, qPrintable(details[0]));

        // A new operation starts clean.
        manager.setSyncOperation(true, true, true, true, 0, 300);
        QCOMPARE(manager.failedFileSummary(), QString());
        QCOMPARE(manager.failedFileDetails(), QStringList());
        QCOMPARE(manager.currentProgress(), 0.0f);
        QCOMPARE(manager.sceneProgress(), 0.0f);
        QCOMPARE(manager.nvProgress(), 0.0f);
        QCOMPARE(manager.libProgress(), 0.0f);
    }

    // currentProgress follows whichever value moved last; an equal value
    // changes nothing.
    void progress()
    {
        SyncFixture f;
        cSyncManager manager(nullptr, nullptr);
        QSignalSpy current(&manager, &cSyncManager::currentProgressChanged);
        QSignalSpy nv(&manager, &cSyncManager::nvProgressChanged);
        manager.SetSceneProgress(0.5f);
        QCOMPARE(manager.currentProgress(), 0.5f);
        manager.SetNvProgress(1.0f);
        QCOMPARE(manager.currentProgress(), 1.0f);
        QCOMPARE(current.count(), 2);
        manager.SetNvProgress(1.0f);
        QCOMPARE(current.count(), 2);
        QCOMPARE(nv.count(), 1);
    }

    // With an operation set, currentProgress runs over the whole run's
    // items: two scenes, the state and a library are a quarter each, and
    // 100 % comes only with the last library.
    void progressOverTheWholeRun()
    {
        SyncFixture f;
        f.StoreScene(0, "Zero");
        f.StoreScene(1, "One");
        f.StoreLibrary(3, "Three");
        cSyncManager manager(nullptr, nullptr);
        QList<int> permille;
        connect(&manager, &cSyncManager::currentProgressChanged, this,
                [&] { permille << qRound(manager.currentProgress() * 1000); });
        manager.setSyncOperation(true, true, true, true, 0, 300);
        f.Play(60);
        QCOMPARE(permille, (QList<int>{250, 500, 750, 1000}));
    }

    // 300 scenes are 300 steps of the bar, the state image one more (not a
    // third of the run); a pull counts the console's lists the same way.
    void progressStepsOverTheItems_data()
    {
        QTest::addColumn<bool>("push");
        QTest::newRow("push") << true;
        QTest::newRow("pull") << false;
    }
    void progressStepsOverTheItems()
    {
        QFETCH(bool, push);
        SyncFixture f;
        QList<int> all;
        for (int i = 0; i < 300; ++i)
        {
            all << i;
            if (push)
                f.StoreScene(UWORD(i), "S");
        }
        if (!push)
            f.CacheScenes(all);
        f.CacheLibraries({});
        cSyncManager manager(nullptr, nullptr);
        QList<float> steps;
        connect(&manager, &cSyncManager::currentProgressChanged, this, [&] { steps << manager.currentProgress(); });
        QSignalSpy complete(&manager,
                            push ? &cSyncManager::isPushCompleteChanged : &cSyncManager::isPullCompleteChanged);
        manager.setSyncOperation(true, true, true, push, 0, 300);
        f.Play(1000);
        QTRY_COMPARE(complete.count(), 2);
        QCOMPARE(steps.size(), 301);
        QCOMPARE(steps.first(), 1.0f / 301.0f);
        QCOMPARE(steps[299], 300.0f / 301.0f);  // the scenes through, the state to go
        QCOMPARE(steps.last(), 1.0f);
        for (qsizetype i = 1; i < steps.size(); ++i)
            QVERIFY(steps[i] > steps[i - 1]);
    }

    // Every item went but the console never acknowledged the end: the
    // manager says so before the time-out, and the next operation clears it.
    void endNotConfirmed()
    {
        SyncFixture f;
        f.StoreScene(0, "Zero");
        f.ack = false;
        cSyncManager manager(nullptr, nullptr);
        QList<bool> atTimeOut;
        connect(&manager, &cSyncManager::syncTimeOutSignal, this, [&] { atTimeOut << manager.endNotConfirmed(); });
        manager.setSyncOperation(true, true, true, true, 0, 300);
        {
            cCMNetLocker lock;
            manager.SyncDriver()->SetEndAckTicks(5);
        }
        f.Play(40);
        QTRY_COMPARE(atTimeOut, QList<bool>{true});
        QCOMPARE(manager.currentProgress(), 1.0f);
        manager.setSyncOperation(true, true, true, true, 0, 300);
        QVERIFY(!manager.endNotConfirmed());
        // A time-out of an item is no unconfirmed end.
        manager.resetSyncOperation();
        f.Play(3);
        f.ack = true;
        f.hold = {PARAM_SHOWMANAGER_SCENE_PUSH};
        atTimeOut.clear();
        manager.setSyncOperation(true, true, true, true, 0, 300);
        f.Play(300);
        QTRY_COMPARE(atTimeOut, QList<bool>{false});
    }

    // A completed push sets isPushComplete, not isPullComplete, even when
    // the state change is handled after the run has reset (real threads).
    void pushCompleteAfterReset()
    {
        SyncFixture f;
        auto manager = std::make_unique<cSyncManager>(nullptr, nullptr);
        QList<QPair<bool, bool>> seen;
        connect(manager.get(), &cSyncManager::isPushCompleteChanged, this,
                [&] { seen << qMakePair(manager->isPushComplete(), manager->isPullComplete()); });
        sEnds = 0;
        f.bench.network.setOnSend(&AnswerFromHook);
        f.bench.StartThreads();
        manager->setSyncOperation(false, false, false, true, 0, 300);
        // Wait, without handling events, until the run is back at idle.
        QDeadlineTimer deadline(10000);
        int state = -1;
        while ((sEnds.load() == 0 || state != cShowSyncDriver::STATE_IDLE) && !deadline.hasExpired())
        {
            QThread::yieldCurrentThread();
            cCMNetLocker lock;
            state = manager->SyncDriver()->State();
        }
        QCOMPARE(state, int(cShowSyncDriver::STATE_IDLE));
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[0], qMakePair(true, false));
        QCOMPARE(seen[1], qMakePair(false, false));
        f.bench.StopThreads();
        f.bench.network.setOnSend(nullptr);
        cCMNetLocker lock;
        manager.reset();
    }

    // Reset while waiting for the console: 31 at the next tick, back to
    // idle, never syncing.
    void resetWhileWaiting()
    {
        SyncFixture f;
        f.ready = false;
        cSyncManager manager(nullptr, nullptr);
        QSignalSpy syncing(&manager, &cSyncManager::isSyncingChanged);
        manager.setSyncOperation(true, true, true, true, 0, 300);
        QCOMPARE(f.Play(30), (QList<int>{14, 14, 14}));
        manager.resetSyncOperation();
        QCOMPARE(f.Play(1), QList<int>{31});
        QCOMPARE(manager.SyncDriver()->State(), int(cShowSyncDriver::STATE_IDLE));
        QCoreApplication::processEvents();
        QCOMPARE(syncing.count(), 0);
        QCOMPARE(manager.isSyncing(), false);
        QCOMPARE(manager.isReady(), false);
    }

    // The names the drivers announce: the last one stays.
    void currentFile()
    {
        SyncFixture f;
        f.StoreScene(4, "Four");
        cSyncManager manager(nullptr, nullptr);
        QSignalSpy file(&manager, &cSyncManager::currentFileChanged);
        manager.setSyncOperation(false, true, false, true, 0, 300);
        f.Play(20);
        QCOMPARE(manager.currentFile(), QStringLiteral("Four"));
        QCOMPARE(file.count(), 2);  // "" at the start, then the scene
        QCOMPARE(manager.currentProgress(), 1.0f);
    }
};

QTEST_GUILESS_MAIN(tst_syncmanager)
#include "tst_syncmanager.moc"
