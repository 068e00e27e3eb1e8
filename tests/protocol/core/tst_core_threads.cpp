#include <QElapsedTimer>
#include <QMutex>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "coretesthelpers.h"
#include "protocol/core/actiontick.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/threadcontroller.h"
#include "support/logcapture.h"

namespace
{
// Counts ticks from the dispatch thread; appends its letter to a shared trace.
class cTickCounter : public cCMNetObject
{
public:
    cTickCounter(eCMNetObjectScanStyle style, char letter = 0, QByteArray* trace = nullptr, QMutex* mutex = nullptr)
        : cCMNetObject(style), mLetter(letter), mTrace(trace), mMutex(mutex)
    {
    }
    void ActionTick() override
    {
        mTicks.fetch_add(1);
        if (mTrace)
        {
            QMutexLocker lock(mMutex);
            mTrace->append(mLetter);
        }
    }
    std::atomic<int> mTicks{0};
    char mLetter;
    QByteArray* mTrace;
    QMutex* mMutex;
};

class cHookCounter : public cActionTickParent
{
public:
    void TickHook() override { mHooks.fetch_add(1); }
    std::atomic<int> mHooks{0};
};

std::atomic<int> gWorkerDeletes{0};
std::atomic<QThread*> gInitThread{nullptr};
std::atomic<QThread*> gDeleteThread{nullptr};

class cTestWorker : public cThreadWorker
{
public:
    void InitOnThread() override { gInitThread = QThread::currentThread(); }
    ~cTestWorker() override
    {
        gDeleteThread = QThread::currentThread();
        gWorkerDeletes.fetch_add(1);
    }
};

class cTestController : public cThreadController
{
public:
    cTestController() : cThreadController(QThread::LowPriority) { mWorker = new cTestWorker; }
    void Start() { StartWorker(mWorker); }
};
}  // namespace

class tst_core_threads : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Events().clear();
        SetCMNetRunning(false);
    }
    void controllerRunsWorkerOnItsThreadAndDeletesItOnce();
    void dispatchThreadDrainsAndStops();
    void tickWorkerPostsTickAOnConstruction();
    void tickWorkerStepRules();
    void refusedTickGivesItsUnitBack();
    void tickControllerDeletedUnderTheGlobalLock();
    void tickRates();
    void blockedDispatchQueuesFourTicksThenAlternates();
};

void tst_core_threads::controllerRunsWorkerOnItsThreadAndDeletesItOnce()
{
    gWorkerDeletes = 0;
    gInitThread = nullptr;
    gDeleteThread = nullptr;
    auto* c = new cTestController;
    QThread* workerThread = c->Thread();
    c->Start();
    QTRY_VERIFY_WITH_TIMEOUT(gInitThread.load() != nullptr, 5000);
    QCOMPARE(gInitThread.load(), workerThread);
    QCOMPARE(c->Thread()->priority(), QThread::LowPriority);
    delete c;
    QCOMPARE(gWorkerDeletes.load(), 1);
    QCOMPARE(gDeleteThread.load(), workerThread);
    QVERIFY(gDeleteThread.load() != QThread::currentThread());
}

void tst_core_threads::dispatchThreadDrainsAndStops()
{
    sHubFixture f;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    auto* t = new cSyscallThread;
    t->Start();
    t->Start();  // once
    QVERIFY(t->isRunning());
    for (int i = 0; i < 1000; ++i)
    {
        cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 0, 0, UWORD(i));
        QVERIFY(PostMessageToSystem(m));
        if (i % 100 == 0)
            QThread::usleep(200);  // let the thread fall asleep between bursts
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(NumberOfMessagesInBuffer()), 0, 5000);
    {
        cCMNetLocker lock;
        QCOMPARE(mixer->mEntries, 1000);
        QCOMPARE(mixer->GetNVValueForParam(0, 0, 12, nullptr), ULONG(999));
    }
    QThread::msleep(20);  // asleep now
    QElapsedTimer timer;
    timer.start();
    delete t;  // wakes it and returns once it ended
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(!f.hub->IsDispatchRunning());
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 0, 0, 1);
    QVERIFY(PostMessageToSystem(m));  // wakes nobody
    QCOMPARE(int(NumberOfMessagesInBuffer()), 1);
}

void tst_core_threads::tickWorkerPostsTickAOnConstruction()
{
    sHubFixture f;
    CountingListener row12("row12", &Events());
    cTickCounter onA(CMNET_OBJ_SCAN_ON_TICK);
    auto* w = new cActionTickWorker(nullptr);
    QCOMPARE(int(NumberOfMessagesInBuffer()), 1);
    QCOMPARE(w->PendingCount(), 1);
    QCOMPARE(int(w->NextTick()), 1);
    f.hub->DrainMessageBuffer();
    QCOMPARE(onA.mTicks.load(), 1);
    QCOMPARE(w->PendingCount(), 0);
    QVERIFY(f.hub->IsOnTickListA(w));
    QVERIFY(f.hub->IsOnTickListB(w));
    delete w;
    f.hub->TickListA();
    f.hub->TickListB();  // the deleted worker is on neither list
    QCOMPARE(onA.mTicks.load(), 2);
}

void tst_core_threads::tickWorkerStepRules()
{
    sHubFixture f;
    cHookCounter hooks;
    cActionTickWorker w(&hooks);
    f.hub->DrainMessageBuffer();
    QCOMPARE(w.PendingCount(), 0);

    // Not running: the hook runs, nothing is posted.
    w.TimerStep();
    QCOMPARE(hooks.mHooks.load(), 1);
    QCOMPARE(int(NumberOfMessagesInBuffer()), 0);

    SetCMNetRunning(true);
    // At most four outstanding ticks.
    for (int i = 0; i < 6; ++i)
        w.TimerStep();
    QCOMPARE(int(NumberOfMessagesInBuffer()), 4);
    QCOMPARE(w.PendingCount(), 4);
    QCOMPARE(int(w.NextTick()), 1);  // B A B A posted, B due
    f.hub->DrainMessageBuffer();
    QCOMPARE(w.PendingCount(), 0);

    // More than 203 messages held: no tick.
    cCMNetMessage hb(0, TD_MT_HEARTBEAT);
    for (int i = 0; i < 202; ++i)
        QVERIFY(PostMessageToSystem(hb));
    w.TimerStep();  // 202 held: posts
    QCOMPARE(int(NumberOfMessagesInBuffer()), 203);
    w.TimerStep();  // 203 held: posts
    QCOMPARE(int(NumberOfMessagesInBuffer()), 204);
    const UBYTE due = w.NextTick();
    w.TimerStep();  // 204 held: skipped, the due tick stays due
    QCOMPARE(int(NumberOfMessagesInBuffer()), 204);
    QCOMPARE(w.NextTick(), due);
    QCOMPARE(w.PendingCount(), 2);
    f.hub->DrainMessageBuffer();
    QCOMPARE(w.PendingCount(), 0);
    w.TimerStep();
    QCOMPARE(int(NumberOfMessagesInBuffer()), 1);
    f.hub->DrainMessageBuffer();
    SetCMNetRunning(false);
}

void tst_core_threads::refusedTickGivesItsUnitBack()
{
    sHubFixture f;
    cActionTickWorker w(nullptr);
    f.hub->DrainMessageBuffer();
    SetCMNetRunning(true);
    cCMNetSystem* hub = gCMNetSystem;
    gCMNetSystem = nullptr;  // every post is refused
    for (int i = 0; i < 10; ++i)
        w.TimerStep();
    QCOMPARE(w.PendingCount(), 0);
    QCOMPARE(int(w.NextTick()), 1);
    gCMNetSystem = hub;
    w.TimerStep();
    QCOMPARE(w.PendingCount(), 1);
    QCOMPARE(int(hub->MessageCount()), 1);
    f.hub->DrainMessageBuffer();
    SetCMNetRunning(false);
}

void tst_core_threads::tickControllerDeletedUnderTheGlobalLock()
{
    // The tick worker goes on its own thread while the deleting thread waits
    // for that thread; it must not need the global lock then.  A watchdog
    // ends the run should the deletion hang.
    sHubFixture f;
    auto* ticks = new cActionTickController(nullptr);
    ticks->Start();
    const cCMNetObject* worker = ticks->Worker();
    QVERIFY(f.hub->IsOnTickListA(worker));
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
                qFatal("deleting the tick controller under the global lock hangs");
        });
    LockCMNet();
    delete ticks;
    UnlockCMNet();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    f.hub->TickListA();  // nothing left that points at the worker (ASan)
    f.hub->TickListB();
}

void tst_core_threads::tickRates()
{
    sHubFixture f;
    cTickCounter style1(CMNET_OBJ_SCAN_ON_TICK);
    cTickCounter style3(CMNET_OBJ_SCAN_ON_BOTH_TICKS);
    auto* dispatch = new cSyscallThread;
    auto* ticks = new cActionTickController(nullptr);
    dispatch->Start();
    ticks->Start();
    SetCMNetRunning(true);
    QThread::msleep(200);  // settle (on purpose: a rate is measured over set periods)
    const int a0 = style1.mTicks.load(), b0 = style3.mTicks.load();
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(2000);
    const int a1 = style1.mTicks.load(), b1 = style3.mTicks.load();
    const qint64 elapsed = timer.elapsed();
    SetCMNetRunning(false);
    delete ticks;
    delete dispatch;
    qInfo("style 1: %d, style 3: %d ticks in %lld ms", a1 - a0, b1 - b0, elapsed);
    // Against the time that passed: a tick every kTickPeriodMs, A and B in
    // turn.  The timer is never early, so the counts are at most that; on a
    // loaded machine a late timer fires once for the periods it missed and
    // the tick thread waits for the dispatch thread, so the lower bound is
    // wide (at 60 %, still well above a tick of one kind only).
    const double periods = double(elapsed) / cActionTickWorker::kTickPeriodMs;
    QVERIFY2(a1 - a0 <= periods / 2 + 2 && a1 - a0 >= 0.6 * periods / 2, qPrintable(QString::number(a1 - a0)));
    QVERIFY2(b1 - b0 <= periods + 2 && b1 - b0 >= 0.6 * periods, qPrintable(QString::number(b1 - b0)));
}

void tst_core_threads::blockedDispatchQueuesFourTicksThenAlternates()
{
    sHubFixture f;
    QMutex traceMutex;
    QByteArray trace;
    cTickCounter onA(CMNET_OBJ_SCAN_ON_TICK, 'A', &trace, &traceMutex);
    cTickCounter onB(CMNET_OBJ_SCAN_ON_TICK_B, 'B', &trace, &traceMutex);
    auto* dispatch = new cSyscallThread;
    auto* ticks = new cActionTickController(nullptr);
    dispatch->Start();
    ticks->Start();
    SetCMNetRunning(true);
    QThread::msleep(100);  // on purpose: ticks run for a while first
    LockCMNet();           // the dispatch thread blocks on its next message
    // Ticks pile up to four and no further, however long the wait (on a
    // loaded machine the four take longer to come).
    QTRY_COMPARE_WITH_TIMEOUT(int(NumberOfMessagesInBuffer()), 4, 5000);
    QThread::msleep(200);  // on purpose: time for a fifth that must not come
    QCOMPARE(int(NumberOfMessagesInBuffer()), 4);
    {
        QMutexLocker lock(&traceMutex);
        trace.clear();
    }
    UnlockCMNet();
    const auto traced = [&]
    {
        QMutexLocker lock(&traceMutex);
        return trace.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(traced() >= 15, 5000);
    SetCMNetRunning(false);
    delete ticks;
    delete dispatch;
    QMutexLocker lock(&traceMutex);
    QVERIFY2(trace.size() >= 15, trace.constData());
    for (int i = 1; i < trace.size(); ++i)
        QVERIFY2(trace[i] != trace[i - 1], trace.constData());
}

QTEST_MAIN(tst_core_threads)
#include "tst_core_threads.moc"
