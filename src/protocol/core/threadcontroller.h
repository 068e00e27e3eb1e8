// A worker object living on a dedicated Qt thread of fixed priority, and the
// controller that owns that thread.
#pragma once

#include <QObject>
#include <QThread>

// Lives in the controller's thread; does all its work there.
class cThreadWorker : public QObject
{
    Q_OBJECT
public:
    cThreadWorker();

public slots:
    // Called once in the worker's thread as soon as it has started: create
    // timers and sockets here so that they belong to that thread.
    virtual void InitOnThread() {}
};

// Created, started and deleted on the main thread.  Deleting it quits the
// thread's event loop and waits for it; the worker is deleted in its own
// thread as the thread ends (deleteLater on finished).
class cThreadController : public QObject
{
    Q_OBJECT
public:
    explicit cThreadController(QThread::Priority priority = QThread::InheritPriority);
    ~cThreadController() override;

    // Moves the worker into the thread, runs its InitOnThread there once the
    // thread starts, deletes it when the thread finishes, and starts the
    // thread with the stored priority.  Once per controller.
    void StartWorker(cThreadWorker* worker);

    QThread* Thread() { return &mThread; }
    QThread::Priority Priority() const { return mPriority; }

protected:
    QThread mThread;
    QThread::Priority mPriority;
    cThreadWorker* mWorker = nullptr;
};
