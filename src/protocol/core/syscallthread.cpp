#include "protocol/core/syscallthread.h"

#include <QMutexLocker>

#include "protocol/core/system.h"

#include "protocol/core/spinmutex.h"

namespace
{
constexpr int kSpinsBeforeSleep = 2000;
}

cSyscallThread::cSyscallThread() : QThread(nullptr), mWaitCondition(std::make_unique<QWaitCondition>())
{
    CMNetPublishDispatchWait(mWaitCondition.get());
}

cSyscallThread::~cSyscallThread()
{
    Stop();
    CMNetPublishDispatchWait(nullptr);
}

void cSyscallThread::Start()
{
    if (mRunning.exchange(true))
        return;
    start(QThread::NormalPriority);
}

void cSyscallThread::Stop()
{
    mRunning.store(false);
    if (gCMNetSystem)
        gCMNetSystem->SetDispatchRunning(false);
    {
        QMutexLocker lock(&CMNetDispatchWaitMutex());
        mWaitCondition->wakeAll();
    }
    wait();
}

void cSyscallThread::run()
{
    while (mRunning.load())
    {
        cCMNetSystem* system = gCMNetSystem;
        if (system)
        {
            system->DrainMessageBuffer();
            // Under a stream of posts, look again for a few microseconds
            // before sleeping: a wake-up costs the poster a system call.
            for (int spin = 0; spin < kSpinsBeforeSleep && system->MessageCount() == 0 && mRunning.load(); ++spin)
                cSpinMutex::Pause();
            if (system->MessageCount() != 0 && system->IsDispatchRunning())
                continue;
        }
        QMutexLocker lock(&CMNetDispatchWaitMutex());
        // Tested under the wait mutex, which every post holds to wake us: a
        // message queued after the drain above is never slept through.
        CMNetSetDispatchMaySleep(true);
        if (mRunning.load() && (!system || system->IsMessageBufferEmpty() || !system->IsDispatchRunning()))
            mWaitCondition->wait(&CMNetDispatchWaitMutex());
        CMNetSetDispatchMaySleep(false);
    }
}
