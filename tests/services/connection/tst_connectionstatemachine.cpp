// The connection state machine, driven through its connection status with
// the link played by the test (see connectionworld.h), and offline with the
// real offline sync on the running dispatch and tick threads.
#include <QAbstractState>
#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QState>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include "connectionworld.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "support/logcapture.h"

namespace
{
using M = cConnectionInterfaceStateMachine;

// The names of the states the machine is in, innermost last, as "A/B".
QStringList ActiveStates(M* machine)
{
    QStringList names;
    for (QAbstractState* state : machine->configuration())
    {
        QString name = state->objectName();
        if (auto* parent = qobject_cast<QState*>(state->parentState()); parent && parent != machine)
            name = parent->objectName() + '/' + name;
        names.append(name);
    }
    names.sort();
    return names;
}

}  // namespace

class tst_connectionstatemachine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore)); }

    // Every case starts from a new world and a new manager whose machines run.
    void init()
    {
        mWorld = std::make_unique<ConnectionWorld>();
        mManager = mWorld->MakeManager();
        QVERIFY(mManager);
    }
    void cleanup()
    {
        mManager = nullptr;
        mWorld.reset();
    }

    void statesAndNames()
    {
        M* machine = mManager->normalConnection()->StateMachine();
        QCOMPARE(machine->objectName(), QString("ConnectionInterfaceStateMachine"));
        QCOMPARE(machine->parent(), mManager->normalConnection());

        QStringList top;
        QStringList sub;
        for (QState* state : machine->findChildren<QState*>(QString(), Qt::FindDirectChildrenOnly))
        {
            top.append(state->objectName());
            for (QState* child : state->findChildren<QState*>(QString(), Qt::FindDirectChildrenOnly))
                sub.append(state->objectName() + '/' + child->objectName());
        }
        QCOMPARE(top, QStringList({"Disconnected", "Connecting", "Connected", "Cleanup", "IgnoreDisconnect",
                                   "QuickConnecting"}));
        QCOMPARE(sub, QStringList({"Connecting/ConnectingToUnit", "Connecting/SyncingData",
                                   "QuickConnecting/ConnectingToUnit", "QuickConnecting/RetryStartConnect",
                                   "QuickConnecting/SyncingData"}));
        QCOMPARE(ActiveStates(machine), QStringList({"Disconnected"}));

        const QMetaEnum states = QMetaEnum::fromType<M::eCurrentState>();
        QCOMPARE(states.keyCount(), 6);
        const char* names[] = {"DisconnectedState", "ConnectingState",       "ConnectedState",
                               "CleanupState",      "IgnoreDisconnectState", "QuickConnectingState"};
        for (int value = 0; value < 6; ++value)
            QCOMPARE(states.keyToValue(names[value]), value);
        QCOMPARE(int(mManager->normalConnection()->currentState()), 0);
        QCOMPARE(mManager->normalConnection()->property("currentState").toInt(), 0);
    }

    // Online, with the link and the sync played by the test: 0, 1, 2 and
    // nothing else, through the two sub-states of "Connecting".
    void onlineConnectRunsZeroOneTwo()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        M* machine = status->StateMachine();
        StateRecorder states(status);
        LogCapture log;

        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QCOMPARE(ActiveStates(machine), QStringList({"Connecting", "Connecting/ConnectingToUnit"}));
        // The machine asked for the link (refused here: the test holds it).
        QCOMPARE(log.count("Connection is in use"), 1);
        QCOMPARE(machine->DiscoveryObject(), nullptr);

        emit mWorld->Network()->SocketConnected(true);
        QCOMPARE(ActiveStates(machine), QStringList({"Connecting", "Connecting/SyncingData"}));
        QVERIFY(dynamic_cast<cQtCMNet2DiscoveryObject*>(machine->DiscoveryObject()));
        QCOMPARE(static_cast<cQtCMNet2DiscoveryObject*>(machine->DiscoveryObject())->ConnectionMode(), 2);

        QSignalSpy proceed(status, &cConnectionStatus::connectionProcceedSignal);
        emit machine->DataSyncCompleteSignal();
        QCOMPARE(ActiveStates(machine), QStringList({"Connected"}));
        QCOMPARE(machine->DiscoveryObject(), nullptr);
        QCOMPARE(proceed.count(), 1);
        QCOMPARE(states.States(), QList<int>({1, 2}));
        QVERIFY(!status->isOffline());
    }

    // Offline, with the real offline sync on the running threads.
    void offlineConnectRunsZeroOneTwo_data()
    {
        QTest::addColumn<int>("offlineBoxId");
        QTest::newRow("RO-7") << 3;
        QTest::newRow("KX-R") << 7;
        QTest::newRow("DI-5") << 1;
    }
    void offlineConnectRunsZeroOneTwo()
    {
        QFETCH(int, offlineBoxId);
        cPersistentLocalSettings::Instance()->setOfflineBoxID(offlineBoxId);
        cConnectionStatus* status = mManager->normalConnection();
        M* machine = status->StateMachine();
        StateRecorder states(status);
        QSignalSpy callDisconnect(mWorld->Network(), &cNetworkConnection::CallDisconnect);

        status->connectToDemoUnit();
        // No link is needed: "ConnectingToUnit" passes at once.
        QCOMPARE(ActiveStates(machine), QStringList({"Connecting", "Connecting/SyncingData"}));
        auto* offline = dynamic_cast<cQtCMNet2OfflineDiscoveryObject*>(machine->DiscoveryObject());
        QVERIFY(offline);
        QCOMPARE(offline->BoxId(), offlineBoxId);

        QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
        QCOMPARE(states.States(), QList<int>({1, 2}));
        QCOMPARE(machine->DiscoveryObject(), nullptr);
        QCOMPARE(int(mWorld->Hub()->GetBoxId()), offlineBoxId);
        QCOMPARE(mWorld->Network()->NumberOfConnections(), UBYTE(0));

        // Cleanup of an offline connection asks for no disconnect.
        status->disconnectFromHost();
        QCOMPARE(int(status->currentState()), 0);
        QCOMPARE(states.States(), QList<int>({1, 2, 3, 0}));
        QCOMPARE(callDisconnect.count(), 0);
        cPersistentLocalSettings::Instance()->setOfflineBoxID(3);
    }

    void socketConnectedFalseWhileConnecting_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::newRow("connecting") << false;
        QTest::newRow("quick connecting") << true;
    }
    void socketConnectedFalseWhileConnecting()
    {
        QFETCH(bool, quick);
        cConnectionStatus* status = mManager->normalConnection();
        QVERIFY(mWorld->Hold());
        if (quick)
            status->quickConnect(QStringLiteral("127.0.0.1"));
        else
            status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QCOMPARE(int(status->currentState()), quick ? 5 : 1);
        StateRecorder states(status);
        QSignalSpy reason(status, &cConnectionStatus::connectionFailureReasonChanged);
        QSignalSpy callDisconnect(mWorld->Network(), &cNetworkConnection::CallDisconnect);

        emit mWorld->Network()->SocketConnected(false);
        QCOMPARE(status->connectionFailureReason(), QString("Could not open a connection to the unit"));
        QCOMPARE(reason.count(), 1);
        QCOMPARE(states.States(), QList<int>({3, 0}));
        QVERIFY(status->isOffline());
        QCOMPARE(callDisconnect.count(), 1);
        mWorld->Release();
    }

    // A late SocketConnected(true) changes nothing where it is not awaited.
    void socketConnectedTrueElsewhereIgnored_data()
    {
        QTest::addColumn<bool>("connectFirst");
        QTest::newRow("Disconnected") << false;
        QTest::newRow("Connected") << true;
    }
    void socketConnectedTrueElsewhereIgnored()
    {
        QFETCH(bool, connectFirst);
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        if (connectFirst)
            QVERIFY(mWorld->ConnectOnline(status));
        const QStringList before = ActiveStates(status->StateMachine());
        StateRecorder states(status);
        QSignalSpy unitConnected(status->StateMachine(), &M::UnitConnectedSignal);

        emit mWorld->Network()->SocketConnected(true);
        QCOMPARE(ActiveStates(status->StateMachine()), before);
        QCOMPARE(states.States(), QList<int>());
        QCOMPARE(unitConnected.count(), 0);
        QCOMPARE(status->StateMachine()->DiscoveryObject(), nullptr);
    }

    // Hand-over: the normal connection lets its link go and is not failed by
    // the drop (or a loss) while the editor-sync connection takes over.
    void ignoreDisconnectKeepsState()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        QVERIFY(mWorld->ConnectOnline(status));
        QSignalSpy callDisconnect(mWorld->Network(), &cNetworkConnection::CallDisconnect);

        status->disconnectForSync();
        QCOMPARE(int(status->currentState()), 4);
        QCOMPARE(callDisconnect.count(), 1);
        QVERIFY(!status->isOffline());

        StateRecorder states(status);
        emit mWorld->Network()->ConnectionDisconnected(QStringLiteral("127.0.0.1"), false, -1);
        emit mWorld->Network()->LostCommsSignal();
        QCoreApplication::processEvents();  // the drop arrives queued
        QCoreApplication::processEvents();
        QCOMPARE(int(status->currentState()), 4);
        QCOMPARE(states.States(), QList<int>());
        QCOMPARE(ActiveStates(status->StateMachine()), QStringList({"IgnoreDisconnect"}));

        // The user leaving from there cleans up.
        status->disconnectFromHost();
        QCOMPARE(states.States(), QList<int>({3, 0}));
    }

    // Drop and loss by state and connection kind: what leads to Cleanup.
    void dropAndLoss_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("lost");  // LostCommsSignal, else ConnectionDisconnected
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("reason");  // for the failure page
        const QString closed = QStringLiteral("The console closed the connection");
        const QString lostLink = QStringLiteral("Connection to the console was lost");
        QTest::newRow("online connected, dropped") << false << true << false << 0 << closed;
        QTest::newRow("online connected, lost") << false << true << true << 0 << lostLink;
        QTest::newRow("online connecting, dropped") << false << false << false << 0 << closed;
        QTest::newRow("online connecting, lost") << false << false << true << 0 << lostLink;
        QTest::newRow("offline connected, dropped") << true << true << false << 2 << QString();
        QTest::newRow("offline connected, lost") << true << true << true << 2 << QString();
        // Lost communication always ends an attempt; a drop does not while offline.
        QTest::newRow("offline connecting, dropped") << true << false << false << 1 << QString();
        QTest::newRow("offline connecting, lost") << true << false << true << 0 << lostLink;
    }
    void dropAndLoss()
    {
        QFETCH(bool, offline);
        QFETCH(bool, connected);
        QFETCH(bool, lost);
        QFETCH(int, expected);
        QFETCH(QString, reason);
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        // While an offline attempt is judged, the sync must not complete: the
        // global lock holds the dispatch thread.
        std::optional<cCMNetLocker> holdSync;
        if (offline && !connected)
            holdSync.emplace();
        if (offline)
        {
            status->connectToDemoUnit();
            if (connected)
                QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
        }
        else if (connected)
        {
            QVERIFY(mWorld->ConnectOnline(status));
        }
        else
        {
            status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        }
        QCOMPARE(int(status->currentState()), connected ? 2 : 1);

        if (lost)
            emit mWorld->Network()->LostCommsSignal();
        else
            emit mWorld->Network()->ConnectionDisconnected(QStringLiteral("127.0.0.1"), true, 1);
        QCoreApplication::processEvents();
        QCOMPARE(int(status->currentState()), expected);
        QCOMPARE(status->connectionFailureReason(), reason);
    }

    // A disconnect the user asks for leaves no reason, whatever came before.
    void userDisconnectLeavesNoReason()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        QVERIFY(mWorld->ConnectOnline(status));
        status->setConnectionFailureReason(QStringLiteral("stale"));
        status->disconnectFromHost();
        QCOMPARE(int(status->currentState()), 0);
        QCOMPARE(status->connectionFailureReason(), QString());
    }

    // Entering "Connecting" announces the cleared reason every time.
    void connectingAlwaysAnnouncesTheReason()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        QSignalSpy reason(status, &cConnectionStatus::connectionFailureReasonChanged);
        QVERIFY(status->connectionFailureReason().isEmpty());

        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QCOMPARE(reason.count(), 1);
        QVERIFY(status->connectionFailureReason().isEmpty());

        // A failure leaves its reason, the next attempt clears it.
        emit mWorld->Network()->SocketConnected(false);
        QCOMPARE(reason.count(), 2);
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QCOMPARE(reason.count(), 3);
        QVERIFY(status->connectionFailureReason().isEmpty());
        status->cancelConnectionAttempt();
        QCOMPARE(int(status->currentState()), 0);
    }

    void secondStartDiscoveryIsLogged()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        emit mWorld->Network()->SocketConnected(true);
        cQtCMNet2DiscoveryInterface* first = status->StateMachine()->DiscoveryObject();
        QVERIFY(first);

        LogCapture log;
        status->StateMachine()->Connecting_SyncingDataStateEntered();
        QCOMPARE(log.count("Discovery object already exists mCurrentState:1"), 1);
        QCOMPARE(status->StateMachine()->DiscoveryObject(), first);
        status->cancelConnectionAttempt();
        QCOMPARE(status->StateMachine()->DiscoveryObject(), nullptr);
    }

    // The discovery object lives from SyncingData until Connected, Cleanup or
    // IgnoreDisconnect.
    void discoveryObjectLifetime_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("state");
        QTest::newRow("Connected") << "sync complete" << 2;
        QTest::newRow("Cleanup, cancelled") << "cancel" << 0;
        QTest::newRow("Cleanup, sync failed") << "sync failed" << 0;
        QTest::newRow("Cleanup, lost") << "lost" << 0;
    }
    void discoveryObjectLifetime()
    {
        QFETCH(QString, end);
        QFETCH(int, state);
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        M* machine = status->StateMachine();
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        emit mWorld->Network()->SocketConnected(true);
        QVERIFY(machine->DiscoveryObject());
        QSignalSpy reason(status, &cConnectionStatus::connectionFailureReasonChanged);

        if (end == "sync complete")
            emit machine->DataSyncCompleteSignal();
        else if (end == "cancel")
            status->cancelConnectionAttempt();
        else if (end == "lost")
            emit mWorld->Network()->LostCommsSignal();
        else
            emit machine->DiscoveryObject()->DiscoveryErrorSignal();
        QCOMPARE(int(status->currentState()), state);
        QCOMPARE(machine->DiscoveryObject(), nullptr);
        if (end == "sync failed")
        {
            // The failed object's text (none here) became the reason.
            QCOMPARE(reason.count(), 1);
            QVERIFY(status->connectionFailureReason().isEmpty());
        }
    }

    // From Connected to the offline editor and on to the hand-over state.
    void editorPathAndIgnoreDisconnect()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        QVERIFY(mWorld->ConnectOnline(status));
        // Back to syncing from Connected: the editor path runs offline.
        status->endSyncAndGoToEditor();
        QCOMPARE(int(status->currentState()), 1);
        QVERIFY(status->StateMachine()->DiscoveryObject());
        QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
        QCOMPARE(status->StateMachine()->DiscoveryObject(), nullptr);
        status->disconnectForSync();
        QCOMPARE(int(status->currentState()), 4);
        QCOMPARE(status->StateMachine()->DiscoveryObject(), nullptr);
    }

    // Offline sessions begun and ended in quick succession while the dispatch
    // thread ticks and informs the discovery objects: each is made and
    // deleted under the global lock (a fault here is a use after free).
    void rapidOfflineSessions()
    {
        cConnectionStatus* status = mManager->normalConnection();
        StateRecorder states(status);
        for (int i = 0; i < 40; ++i)
        {
            status->connectToDemoUnit();
            if (i % 2)
                QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
            else
                QCoreApplication::processEvents();  // the sync is under way
            // The user leaves a session, or cancels an attempt still running.
            if (status->currentState() == M::ConnectedState)
                status->disconnectFromHost();
            else
                status->cancelConnectionAttempt();
            QCOMPARE(int(status->currentState()), 0);
        }
        // At least the half that waited completed.
        QVERIFY(states.States().count(2) >= 20);
    }

    // A completion still on its way from a sync the user cancelled does not
    // complete the next attempt, whose own sync has not run yet.
    void staleSyncCompletionIgnored()
    {
        cConnectionStatus* status = mManager->normalConnection();
        status->connectToDemoUnit();
        auto* first = dynamic_cast<cQtCMNet2OfflineDiscoveryObject*>(status->StateMachine()->DiscoveryObject());
        QVERIFY(first);
        // The dispatch thread completes it; its signals wait in this thread's
        // queue, which does not turn here.
        QDeadlineTimer deadline(5000);
        while (first->Step() != cQtCMNet2OfflineDiscoveryObject::STEP_IDLE && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QCOMPARE(first->Step(), int(cQtCMNet2OfflineDiscoveryObject::STEP_IDLE));

        // The next attempt's sync is held back by the global lock.
        cCMNetLocker holdSync;
        status->cancelConnectionAttempt();
        status->connectToDemoUnit();
        QVERIFY(status->StateMachine()->DiscoveryObject());
        QCoreApplication::processEvents();
        QCOMPARE(int(status->currentState()), 1);
        QVERIFY(status->StateMachine()->DiscoveryObject());
    }

    // Cancelling an attempt whose outcome has not arrived yet frees the link:
    // the next connect is not refused as in use.
    void cancelWhileLinkPendingFreesIt()
    {
        cConnectionStatus* status = mManager->normalConnection();
        LogCapture log;
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QVERIFY(mWorld->Network()->HasPendingConnection());
        status->cancelConnectionAttempt();
        QCOMPARE(int(status->currentState()), 0);
        QVERIFY(!mWorld->Network()->HasPendingConnection());
        QCOMPARE(int(mWorld->Network()->NumberOfConnections()), 0);

        // Nothing listens on 127.0.0.1: the next attempt is made and fails.
        status->connectToHostByIpAddress(QStringLiteral("127.0.0.1"), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 0, 5000);
        QCOMPARE(status->connectionFailureReason(), QString("Could not open a connection to the unit"));
        QCOMPARE(log.count("Connection is in use"), 0);
    }

private:
    QTemporaryDir mStore;
    std::unique_ptr<ConnectionWorld> mWorld;
    cConnectionManager* mManager = nullptr;
};

QTEST_MAIN(tst_connectionstatemachine)
#include "tst_connectionstatemachine.moc"
