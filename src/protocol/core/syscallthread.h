// The dispatch thread: the only reader of the hub's ring.  Every recipient,
// every listener call for console data and every ActionTick runs on it.
#pragma once

#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <memory>

// One per process.  Sleeps on the process-wide dispatch wait condition, which
// every post wakes.  Drains the hub in gCMNetSystem.
class cSyscallThread : public QThread
{
    Q_OBJECT
public:
    cSyscallThread();
    ~cSyscallThread() override;

    // Starts the thread (normal priority) unless it is already running.
    void Start();
    // Ends the drain loop (also clears the hub's dispatch-running flag),
    // wakes the thread and waits for it to end.
    void Stop();
    bool IsRunning() const { return mRunning.load(); }

protected:
    void run() override;

private:
    std::atomic<bool> mRunning{false};
    std::unique_ptr<QWaitCondition> mWaitCondition;
};
