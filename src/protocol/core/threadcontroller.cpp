/*
 * Runs a worker object in its own Qt thread, from start to joined shutdown.
 */
#include "protocol/core/threadcontroller.h"

cThreadWorker::cThreadWorker() : QObject(nullptr) {}

cThreadController::cThreadController(QThread::Priority priority) : QObject(nullptr), mPriority(priority) {}

cThreadController::~cThreadController()
{
    mThread.quit();
    mThread.wait();
}

void cThreadController::StartWorker(cThreadWorker* worker)
{
    if (!worker)
        return;
    worker->moveToThread(&mThread);
    // Both connections precede start(), or the thread could emit started before the worker
    // listens.
    connect(&mThread, &QThread::started, worker, &cThreadWorker::InitOnThread);
    connect(&mThread, &QThread::finished, worker, &QObject::deleteLater);
    mThread.start(mPriority);
}
