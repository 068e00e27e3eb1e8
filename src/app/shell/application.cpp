#include "app/shell/application.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostInfo>
#include <QMetaMethod>
#include <atomic>

#include "metering/offline/dummymetersource.h"
#include "platform/share/filesharer.h"
#include "protocol/core/syscallthread.h"
#include "protocol/net/unitfinder.h"
#include "protocol/wire/log.h"
#include "services/files/errorroute.h"

namespace
{
// Written once under sInstanceMutex (release), read without it (acquire).
std::atomic<cApplication*> sInstance{nullptr};
QMutex sInstanceMutex;
// The finder the constructor made; a child of the application object.
cMultiUnitFinder* sUnitFinder = nullptr;

QMetaMethod ErrorSignal() { return QMetaMethod::fromSignal(&cApplication::errorMessage); }
}  // namespace

cApplication* cApplication::Instance()
{
    if (cApplication* existing = sInstance.load(std::memory_order_acquire))
        return existing;
    QMutexLocker lock(&sInstanceMutex);
    cApplication* app = sInstance.load(std::memory_order_relaxed);
    if (!app)
    {
        app = new cApplication();
        sInstance.store(app, std::memory_order_release);
    }
    return app;
}

cApplication* cApplication::Existing() { return sInstance.load(std::memory_order_acquire); }

void cApplication::Destroy()
{
    cApplication* app = nullptr;
    {
        QMutexLocker lock(&sInstanceMutex);
        app = sInstance.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete app;
}

cApplication::cApplication() : QObject(nullptr)
{
    mSyscallThread = new cSyscallThread();

    sUnitFinder = new cMultiUnitFinder(this);
    SetApplicationUnitFinder(sUnitFinder);
    sUnitFinder->AddFinder(QString::fromLatin1(kUnitFinderName));

    LOG_INFO("Application Started");

    mTickController = new cActionTickController(this);

    // Synthetic meter source: idle until offline mode switches it on.
    mDummyMeterSource = new cDummyMeterSourceDriver(this);

    if (QCoreApplication* qapp = QCoreApplication::instance())
        connect(qapp, &QCoreApplication::aboutToQuit, this, &cApplication::AppMayTerminateSlot);

    qDebug().noquote() << "deviceName() -> " << QHostInfo::localHostName();

    // The libraries below this object (files, preferences) report through
    // the error route: from now on it leads here.
    ErrorRoute::SetHandler([](const QString& title, const QString& text) { ErrorMessage(title, text); });
}

cApplication::~cApplication()
{
    ErrorRoute::SetHandler(nullptr);
    if (iApplicationHost::Installed() == this)
        iApplicationHost::Install(nullptr);
    // Each thread is stopped and waited for as its owner goes: the tick
    // thread first, so that no tick is posted to a dispatch thread that has
    // ended.
    delete mTickController;
    mTickController = nullptr;
    delete mDummyMeterSource;
    mDummyMeterSource = nullptr;
    delete mSyscallThread;
    mSyscallThread = nullptr;
    mApplicationName.clear();
    // The finder goes with the other children (and unpublishes itself).
    sUnitFinder = nullptr;
}

cMultiUnitFinder* cApplication::UnitFinder() const { return sUnitFinder; }

void cApplication::StartThreads()
{
    mSyscallThread->Start();
    mTickController->Start();
}

void cApplication::ErrorMessage(QString title, QString text)
{
    LOG_ERROR("%s(%s,%s)", "ErrorMessage", title.toLatin1().constData(), text.toLatin1().constData());
    Instance()->ReportError(title, text);
}

void cApplication::ReportError(const QString& title, const QString& text)
{
    const bool listening = isSignalConnected(ErrorSignal());
    {
        QMutexLocker lock(&mHeldErrorsMutex);
        if (!listening || !mHeldErrors.isEmpty() || mDeliveryQueued)
        {
            // Older errors go first: this one waits behind them.
            mHeldErrors.append({title, text});
            if (listening && !mDeliveryQueued)
            {
                mDeliveryQueued = true;
                QMetaObject::invokeMethod(this, &cApplication::DeliverHeldErrors, Qt::QueuedConnection);
            }
            return;
        }
    }
    emit errorMessage(title, text);
}

void cApplication::connectNotify(const QMetaMethod& signal)
{
    if (signal != ErrorSignal())
        return;
    QMutexLocker lock(&mHeldErrorsMutex);
    if (mHeldErrors.isEmpty() || mDeliveryQueued)
        return;
    // Delivered from the event loop, once the receiver's connection is complete.
    mDeliveryQueued = true;
    QMetaObject::invokeMethod(this, &cApplication::DeliverHeldErrors, Qt::QueuedConnection);
}

void cApplication::DeliverHeldErrors()
{
    for (;;)
    {
        const bool listening = isSignalConnected(ErrorSignal());
        QPair<QString, QString> error;
        {
            QMutexLocker lock(&mHeldErrorsMutex);
            if (!listening || mHeldErrors.isEmpty())
            {
                mDeliveryQueued = false;
                return;
            }
            error = mHeldErrors.takeFirst();
        }
        emit errorMessage(error.first, error.second);
    }
}

void cApplication::SetDummyMetering(bool on)
{
    if (!mDummyMeterSource)
        return;
    mDummyMeterSource->SetEnabled(on);
}

QMetaObject::Connection cApplication::OnWillSuspend(QObject* context, std::function<void()> slot)
{
    return connect(this, &cApplication::AppWillSuspendSignal, context, std::move(slot));
}

void cApplication::ShareFile(QString path, QString title, QQuickItem* anchor)
{
    // UTF-8 end to end: a name outside Latin-1 must reach the file.
    cMacFileSharer::ShareFile(path.toUtf8().constData(), anchor);
}

void cApplication::RefreshUnitFinder()
{
    const QString name = QString::fromLatin1(kUnitFinderName);
    if (!sUnitFinder || sUnitFinder->FinderCount(name) == 0)
        return;
    // Every known unit is reported lost; discovery starts from an empty list.
    sUnitFinder->RemoveAllFinders();
    sUnitFinder->AddFinder(name);
}

void cApplication::AppMayTerminateSlot()
{
    iApplicationSession* session = Session();
    if (!session)
    {
        LOG_ERROR("AppDestroyed Called before connectionInterface exists");
        return;
    }
    // Only an offline session with no sync running is archived: an online
    // connection is neither archived nor ended here.
    if (session->IsOfflineSessionWithoutSync())
        session->ArchiveCurrentState();
}

void cApplication::SetSession(iApplicationSession* session) { iApplicationSession::Install(session); }

iApplicationSession* cApplication::Session() { return iApplicationSession::Installed(); }

void cApplication::AppWillSuspendSlot()
{
    if (sUnitFinder)
        sUnitFinder->RemoveAllFinders();
    emit AppWillSuspendSignal();
}

void cApplication::AppWillEnterForegroundSlot()
{
    const QString name = QString::fromLatin1(kUnitFinderName);
    if (sUnitFinder && sUnitFinder->FinderCount(name) == 0)
        sUnitFinder->AddFinder(name);
}
