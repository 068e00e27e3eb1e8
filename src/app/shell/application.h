// cApplication: the one process-wide application object.  It owns the two
// message threads (dispatch and tick), the unit finder that looks for
// consoles ("KX Find"), and the synthetic meter source used offline; it
// carries the application name and is the route by which any part of the
// program reports an error to the user (ErrorMessage -> errorMessage, shown
// by the main document as an alert).
//
// Errors reported while nothing listens to errorMessage yet (during the load
// of the main document, for example) are kept and delivered, in order, once
// the first receiver has connected.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>

#include "protocol/core/actiontick.h"
#include "services/host/applicationhost.h"
#include "services/host/applicationsession.h"

class QQuickItem;
class cSyscallThread;
class cMultiUnitFinder;
class cDummyMeterSourceDriver;

class cApplication : public QObject, public cActionTickParent, public iApplicationHost
{
    Q_OBJECT

public:
    // The finder name, which is also the query text of the discovery broadcast.
    static constexpr const char* kUnitFinderName = "KX Find";

    // The singleton, created on first use (main thread).  The fast path takes
    // no lock.
    static cApplication* Instance();
    // The singleton if it exists, never creating it.
    static cApplication* Existing();
    // Takes the singleton out of its slot and deletes it (shutdown).
    static void Destroy();

    // Logs the error and emits errorMessage; creates the object first when it
    // does not exist yet.  Never fails.
    static void ErrorMessage(QString title, QString text);

    // Switches the synthetic meter source; nothing while there is none.
    void SetDummyMetering(bool on) override;
    void AppMayTerminate() override { AppMayTerminateSlot(); }
    QMetaObject::Connection OnWillSuspend(QObject* context, std::function<void()> slot) override;
    // Hands a file to the platform's share service; the title is not used on
    // this platform.
    void ShareFile(QString path, QString title, QQuickItem* anchor);

    // The composition root while it lives (null before and after); GUI
    // thread only (iApplicationSession::Install and Installed).
    static void SetSession(iApplicationSession* session);
    static iApplicationSession* Session();

    // Start-up: dispatch thread (normal priority), then tick thread (high).
    void StartThreads();

    QString ApplicationName() const { return mApplicationName; }
    void SetApplicationName(const QString& name) { mApplicationName = name; }

    cSyscallThread* DispatchThread() const { return mSyscallThread; }
    cActionTickController* TickController() const { return mTickController; }
    // The application's unit finder (also published with SetApplicationUnitFinder).
    cMultiUnitFinder* UnitFinder() const;

    // The tick worker's hook, called on every tick timer event: nothing here.
    void TickHook() override {}

signals:
    void AppWillSuspendSignal();
    void AppWillEnterForegroundSignal();
    void DeviceVolumeChangedSignal(QString Volume, bool bIsMounted);
    void errorMessage(QString titleText, QString messageText);

public slots:
    void RefreshUnitFinder();
    void AppMayTerminateSlot();

private slots:
    void AppWillSuspendSlot();
    void AppWillEnterForegroundSlot();
    void DeliverHeldErrors();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    cApplication();
    ~cApplication() override;

    // Emits errorMessage now, or keeps the error while nothing listens or
    // older errors still wait.
    void ReportError(const QString& title, const QString& text);

    cSyscallThread* mSyscallThread = nullptr;
    cActionTickController* mTickController = nullptr;
    // Synthetic meter source: created in the constructor with this object
    // as parent, switched by SetDummyMetering, deleted between the tick
    // controller and the dispatch thread.
    cDummyMeterSourceDriver* mDummyMeterSource = nullptr;
    QString mApplicationName;

    QMutex mHeldErrorsMutex;
    QList<QPair<QString, QString>> mHeldErrors;
    bool mDeliveryQueued = false;
};
