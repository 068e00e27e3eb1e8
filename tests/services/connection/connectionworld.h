// The world the connection objects live in, for the connection tests: a
// settings store of the test's own, the console system from the real
// factory, the network connection singleton with its heartbeat threads, the
// application object with its dispatch and tick threads, and the running
// flag.  The application object starts discovery, so every test using this
// runs in a private network namespace.
//
// The stand-in for the link: Hold() takes the network connection's slot, so
// that every AcquireConnection of a machine is refused ("Connection is in
// use") and no real link is opened; the test then plays the network
// connection's part by emitting SocketConnected, LostCommsSignal and
// ConnectionDisconnected on the singleton.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"

class ConnectionWorld
{
public:
    // Call before anything opens the settings store (initTestCase).
    static bool PrepareSettingsStore(QTemporaryDir& folder)
    {
        if (!folder.isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Tandrel"));
        QCoreApplication::setApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418"));
        return true;
    }

    explicit ConnectionWorld(int heartbeatPeriodMs = 1000)
    {
        mHub = CreateCMNetSystem();
        mNetwork = cNetworkConnection::Instance();
        mNetwork->InitialiseLostComms(heartbeatPeriodMs);
        cApplication* application = cApplication::Instance();
        application->SetApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418"));
        application->StartThreads();
        // As the composition root does.
        iApplicationHost::Install(application);
        SetCMNetRunning(true);
    }

    ~ConnectionWorld()
    {
        mManager.reset();
        if (mHeld)
            mNetwork->ReleaseConnection();
        mNetwork->StopConnectionThread();
        SetCMNetRunning(false);
        cApplication::Destroy();
        mNetwork->UninitialiseLostComms();
        cNetworkConnection::DeleteInstance();
        CMNetSetNetworkFactory(nullptr);
        delete mHub;
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }

    // A new manager whose machines are running.
    cConnectionManager* MakeManager()
    {
        mManager = std::make_unique<cConnectionManager>(mNetwork, nullptr);
        const bool running = QTest::qWaitFor(
            [this]
            {
                return mManager->normalConnection()->StateMachine()->isRunning() &&
                       mManager->syncConnection()->StateMachine()->isRunning();
            },
            5000);
        return running ? mManager.get() : nullptr;
    }

    // Takes the link slot (see above).
    bool Hold()
    {
        mHeld = mNetwork->AcquireConnection();
        return mHeld;
    }
    void Release()
    {
        if (mHeld)
            mNetwork->ReleaseConnection();
        mHeld = false;
    }

    // Brings the status online to Connected with the link and the sync played
    // by the test; the link must be held.
    bool ConnectOnline(cConnectionStatus* status)
    {
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        if (status->currentState() != cConnectionInterfaceStateMachine::ConnectingState)
            return false;
        emit mNetwork->SocketConnected(true);
        if (!status->StateMachine()->DiscoveryObject())
            return false;
        emit status->StateMachine()->DataSyncCompleteSignal();
        return status->currentState() == cConnectionInterfaceStateMachine::ConnectedState;
    }

    cCMNetSystem* Hub() const { return mHub; }
    cNetworkConnection* Network() const { return mNetwork; }
    cConnectionManager* Manager() const { return mManager.get(); }

private:
    cCMNetSystem* mHub = nullptr;
    cNetworkConnection* mNetwork = nullptr;
    std::unique_ptr<cConnectionManager> mManager;
    bool mHeld = false;
};

// Every value currentState takes, in order.
class StateRecorder : public QObject
{
public:
    explicit StateRecorder(cConnectionStatus* status) : mStatus(status)
    {
        connect(status, &cConnectionStatus::currentStateChanged, this,
                [this] { mStates.append(int(mStatus->currentState())); });
    }
    QList<int> States() const { return mStates; }
    void Clear() { mStates.clear(); }

private:
    cConnectionStatus* mStatus;
    QList<int> mStates;
};

// The raw value of a key of the settings store.
inline QVariant StoredSetting(const char* key) { return QSettings().value(QLatin1String(key)); }
