// The connection mManager, its two connection status objects and the
// remembered login, with the link played by the test (connectionworld.h).
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "connectionworld.h"
#include "emulator/emulator.h"
#include "platform/keepawake/appnapstopper.h"
#include "protocol/net/unitfinder.h"
#include "services/connection/unitfindermodel.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "support/logcapture.h"

namespace
{
using M = cConnectionInterfaceStateMachine;

// Feeds a console straight into the application's unit finder, as if discovery had just reported
// it, so a case can fill the console list with no unit on the network. The finder belongs to the
// application object, so the case's world has to exist first.
void AddUnit(const char* address, const char* name)
{
    cApplication::Instance()->UnitFinder()->SingleUnitFound(
        sUnit{QHostAddress(QLatin1String(address)), QLatin1String(name), QStringLiteral("KX Find")});
}

}  // namespace

// Drives the manager and its two status objects through their public calls and compares
// currentState as plain numbers. In these cases 0 is disconnected, 1 connecting, 2 connected, 3
// the step passed on the way back to 0, 4 the normal connection handed over to a sync, and 5 a
// quick connect in progress. Cases that go online take the link slot with Hold() first, so that no
// real link opens; the offline editor needs no link at all.
class tst_connectionmanager : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before the first world, because the application object and the settings code may
    // open the store. The folder is shared by the whole run, so a value stored by one case is
    // still there for the next.
    void initTestCase() { QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore)); }

    // Every case starts from a new world and a new manager whose machines run.
    void init()
    {
        // Qt Test calls init() before each data row as well, so rows of one case share no
        // connection state.
        mWorld = std::make_unique<ConnectionWorld>();
        mManager = mWorld->MakeManager();
        // MakeManager returns null when the state machines are not running within 5 s. A failed
        // check in init() makes Qt Test skip the case, so the cases can use mManager without
        // testing it.
        QVERIFY(mManager);
    }
    // Runs after a failed case too. The world's destructor gives back a link slot that is still
    // held, which is why the cases do not call Release() on their way out.
    void cleanup()
    {
        // The world owns the manager, so this borrowed pointer is dropped before the object it
        // points to goes.
        mManager = nullptr;
        mWorld.reset();
    }

    // Pins the starting state the other cases build on: both connections offline in state 0 with
    // no host and no failure text, and no remembered login, which shows as user ID -1.
    void newManager()
    {
        QVERIFY(mManager->offlineMode());
        QVERIFY(!mManager->editorConnection());
        QVERIFY(!mManager->primaryConnectionComplete());
        QCOMPARE(mManager->normalConnection()->objectName(), QString("ConnectionStatusNormal"));
        QCOMPARE(mManager->syncConnection()->objectName(), QString("ConnectionStatusSync"));
        QCOMPARE(mManager->normalConnection()->parent(), mManager);
        QVERIFY(!mManager->normalConnection()->isEditorConnection());
        QVERIFY(mManager->syncConnection()->isEditorConnection());
        for (cConnectionStatus* status : {mManager->normalConnection(), mManager->syncConnection()})
        {
            QVERIFY(status->isOffline());
            QVERIFY(status->hostIPAddress().isEmpty());
            QVERIFY(status->connectionFailureReason().isEmpty());
            QCOMPARE(int(status->currentState()), 0);
        }
        QCOMPARE(mManager->remembered()->userID(), -1);
        QVERIFY(mManager->remembered()->unitIP().isEmpty());

        // Written flags announce only changes.
        QSignalSpy editor(mManager, &cConnectionManager::editorConnectionChanged);
        QSignalSpy primary(mManager, &cConnectionManager::primaryConnectionCompleteChanged);
        // Written by name, as a QML binding would. A misspelt or undeclared name would only create
        // a dynamic property and emit nothing, so the counts below also prove that the properties
        // exist.
        mManager->setProperty("editorConnection", true);
        mManager->setProperty("editorConnection", true);
        mManager->setProperty("primaryConnectionComplete", true);
        mManager->setProperty("primaryConnectionComplete", true);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(primary.count(), 1);
    }

    // The flag tells whether the address was typed under "Other..." or picked from the list; it
    // must reach the store unchanged.
    void connectToHostByIpAddressWritesTheSession_data()
    {
        QTest::addColumn<bool>("other");
        QTest::newRow("listed console") << false;
        QTest::newRow("Other...") << true;
    }
    void connectToHostByIpAddressWritesTheSession()
    {
        QFETCH(bool, other);
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        // Both settings start at the opposite of what is expected, so the checks in the loop can
        // pass only if the connect call wrote them.
        cPersistentLocalSettings::Instance()->lastSessionWasOffline()->setValue(true);
        cPersistentLocalSettings::Instance()->lastSessionWasOther()->setValue(!other);

        QSignalSpy host(status, &cConnectionStatus::hostIPAddressChanged);
        QSignalSpy offline(status, &cConnectionStatus::isOfflineChanged);
        QSignalSpy starting(status, &cConnectionStatus::startingConnectionSignal);
        QSignalSpy offlineMode(mManager, &cConnectionManager::offlineModeChanged);
        // The second round repeats the same address, to show that the host and the start are
        // announced per attempt and not per change.
        for (int round = 1; round <= 2; ++round)
        {
            status->connectToHostByIpAddress(QStringLiteral("10.0.0.9"), other);
            QCOMPARE(StoredSetting("LastConnectedHost").toString(), QString("10.0.0.9"));
            QCOMPARE(StoredSetting("LastSessionWasOffline").toBool(), false);
            QCOMPARE(StoredSetting("LastSessionWasOther").toBool(), other);
            QCOMPARE(status->hostIPAddress(), QString("10.0.0.9"));
            // The same host is announced again.
            QCOMPARE(host.count(), round);
            QCOMPARE(starting.count(), round);
            QVERIFY(!status->isOffline());
            QCOMPARE(int(status->currentState()), 1);
            // Cancelling takes the state to 0 before the call returns, so no wait is needed, and
            // it puts the connection offline again for the next round.
            status->cancelConnectionAttempt();
            QCOMPARE(int(status->currentState()), 0);
            QVERIFY(status->isOffline());
        }
        QCOMPARE(offline.count(), 4);  // online and back, twice
        // The manager's offline mode follows the normal connection's flag, so it changes as often:
        // two rounds, each going online and back, make four.
        QCOMPARE(offlineMode.count(), 4);
    }

    void connectToDemoUnit_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("normal") << false;
        QTest::newRow("editor sync") << true;
    }
    void connectToDemoUnit()
    {
        QFETCH(bool, sync);
        cConnectionStatus* status = sync ? mManager->syncConnection() : mManager->normalConnection();
        // Starts as false so that the true read back below must come from connectToDemoUnit.
        cPersistentLocalSettings::Instance()->lastSessionWasOffline()->setValue(false);
        QSignalSpy editor(status, &cConnectionStatus::startingEditorSignal);
        QSignalSpy connecting(status, &cConnectionStatus::startingConnectionSignal);
        LogCapture log;

        status->connectToDemoUnit();
        // The editor-sync connection is not expected to open the demo unit and logs this
        // complaint, yet it carries on and reaches state 2 like the normal one.
        QCOMPARE(log.count("connectToDemoUnit This  should never need to happen. Why are you doing this?"),
                 sync ? 1 : 0);
        QCOMPARE(StoredSetting("LastSessionWasOffline").toBool(), true);
        // The demo unit counts as offline throughout: it announces the editor's start and not a
        // connection's.
        QVERIFY(status->isOffline());
        QCOMPARE(editor.count(), 1);
        QCOMPARE(connecting.count(), 0);
        // The offline discovery finishes through the event loop, hence the wait; the disconnect
        // below takes effect within its call.
        QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
        status->disconnectFromHost();
        QCOMPARE(int(status->currentState()), 0);
    }

    // The normal list opens with two fixed rows, "Offline" and "Other...", the sync list with
    // "Other..." alone. The first console is therefore row 2 in one and row 1 in the other, and
    // with two consoles the first row past the end is 4 or 3.
    void connectToUnitRows_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("host");  // empty: refused
        QTest::newRow("normal: Offline") << false << 0 << "";
        QTest::newRow("normal: Other...") << false << 1 << "";
        QTest::newRow("normal: first console") << false << 2 << "192.168.1.20";
        QTest::newRow("normal: second console") << false << 3 << "192.168.1.21";
        QTest::newRow("normal: row count") << false << 4 << "";
        QTest::newRow("normal: -1") << false << -1 << "";
        QTest::newRow("sync: Other...") << true << 0 << "";
        QTest::newRow("sync: first console") << true << 1 << "192.168.1.20";
        QTest::newRow("sync: row count") << true << 3 << "";
    }
    void connectToUnitRows()
    {
        QFETCH(bool, sync);
        QFETCH(int, row);
        QFETCH(QString, host);
        QVERIFY(mWorld->Hold());
        AddUnit("192.168.1.20", "FOH");
        AddUnit("192.168.1.21", "Monitors");
        cConnectionStatus* status = sync ? mManager->syncConnection() : mManager->normalConnection();
        // A marker that no connect call would write, so a refused row can be shown to have left
        // the stored host alone.
        cPersistentLocalSettings::Instance()->lastConnectedHost()->setValue(QStringLiteral("before"));
        QSignalSpy starting(status, &cConnectionStatus::startingConnectionSignal);
        QSignalSpy changed(status, &cConnectionStatus::hostIPAddressChanged);

        // Refusal is reported by the return value, and a refused row must leave no trace: no state
        // change, no signal, no setting. An accepted one behaves like a connect to the listed
        // address with the "Other" flag cleared.
        const bool accepted = status->connectToUnit(row);
        QCOMPARE(accepted, !host.isEmpty());
        if (host.isEmpty())
        {
            QCOMPARE(int(status->currentState()), 0);
            QCOMPARE(starting.count(), 0);
            QCOMPARE(changed.count(), 0);
            QVERIFY(status->isOffline());
            QCOMPARE(StoredSetting("LastConnectedHost").toString(), QString("before"));
            return;
        }
        QCOMPARE(status->hostIPAddress(), host);
        QCOMPARE(StoredSetting("LastConnectedHost").toString(), host);
        QCOMPARE(StoredSetting("LastSessionWasOther").toBool(), false);
        QCOMPARE(int(status->currentState()), 1);
        status->cancelConnectionAttempt();
    }

    // Lookups go by address. An unknown address gives an empty name, and the empty address must
    // not match the fixed rows.
    void hostLookups()
    {
        AddUnit("192.168.1.20", "FOH");
        cConnectionStatus* status = mManager->normalConnection();
        QVERIFY(status->isHostAvailable("192.168.1.20"));
        QVERIFY(!status->isHostAvailable("192.168.1.21"));
        // The fixed rows have no address.
        QVERIFY(!status->isHostAvailable(""));
        QCOMPARE(status->nameFromIP("192.168.1.20"), QString("FOH"));
        QCOMPARE(status->nameFromIP("192.168.1.21"), QString());
        QCOMPARE(status->nameFromIP(""), QString());
    }

    void rememberedLogin()
    {
        cSessionInfo* session = mManager->remembered();
        QCOMPARE(session->userID(), -1);
        cSessionInfo fresh;
        QCOMPARE(fresh.userID(), -1);

        QSignalSpy ip(session, &cSessionInfo::unitIPChanged);
        QSignalSpy name(session, &cSessionInfo::userNameChanged);
        QSignalSpy id(session, &cSessionInfo::userIDChanged);
        QSignalSpy password(session, &cSessionInfo::passwordChanged);
        session->init("192.168.1.20", "Admin", 0, "pw-1");
        session->init("192.168.1.20", "Admin", 0, "pw-1");
        // Four signals for two identical calls: the first init() changes each of the four fields
        // once, the user ID going from -1 to 0, and the second changes nothing.
        QCOMPARE(ip.count() + name.count() + id.count() + password.count(), 4);

        cConnectionStatus* status = mManager->normalConnection();
        // A host counts as remembered when its address matches, the user ID is not -1 and the user
        // name is not empty. The steps below break one condition at a time.
        QVERIFY(status->isHostRemebered("192.168.1.20"));
        QVERIFY(!status->isHostRemebered("192.168.1.21"));
        QVERIFY(!mManager->syncConnection()->isHostRemebered(""));
        session->setUserID(-1);
        QVERIFY(!status->isHostRemebered("192.168.1.20"));
        // A valid ID goes back in first, so that the empty name is the only reason left for the
        // refusal.
        session->setUserID(3);
        session->setUserName("");
        QVERIFY(!status->isHostRemebered("192.168.1.20"));
        session->init("192.168.1.20", "User 3", 3, "pw-1");
        QVERIFY(status->isHostRemebered("192.168.1.20"));
        session->clear();
        QVERIFY(!status->isHostRemebered("192.168.1.20"));
        QCOMPARE(session->userID(), -1);
        QVERIFY(session->password().isEmpty());
    }

    // Hand-over with the old link still held: the editor-sync connection
    // tries 11 times, 100 ms apart, then fails, and fails the normal
    // connection with it; the manager says so once.
    void quickConnectFailsBothConnections()
    {
        QVERIFY(mWorld->Hold());
        cConnectionStatus* normal = mManager->normalConnection();
        cConnectionStatus* sync = mManager->syncConnection();
        // disconnectForSync starts from a connected session, so the normal connection is brought
        // online before it is handed over and waits in state 4.
        QVERIFY(mWorld->ConnectOnline(normal));
        normal->disconnectForSync();
        QCOMPARE(int(normal->currentState()), 4);

        StateRecorder syncStates(sync);
        // The recorders are made only now, so the states of the set-up do not appear in their
        // lists.
        StateRecorder normalStates(normal);
        QSignalSpy failed(mManager, &cConnectionManager::quickConnectFailedSignal);
        QSignalSpy syncFailed(sync, &cConnectionStatus::quickConnectFailedSignal);
        LogCapture log;
        // Ten tries 10 ms apart instead of the application's 100 ms.
        sync->StateMachine()->SetRetryIntervalMs(10);
        QElapsedTimer clock;
        clock.start();
        sync->quickConnect(QStringLiteral("127.0.0.1"));
        QCOMPARE(int(sync->currentState()), 5);
        QCOMPARE(sync->hostIPAddress(), QString("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(int(sync->currentState()), 0, 5000);
        // Ten waits of 10 ms make 100 ms; the lower bound of 95 leaves the timers a little room to
        // fire early.
        const qint64 elapsed = clock.elapsed();

        // The first attempt and ten retries, each refused because the test holds the slot.
        QCOMPARE(log.count("Connection is in use"), 11);
        // Never early; the upper bound is wide because a loaded machine only
        // makes the tries late.
        QVERIFY2(elapsed >= 95 && elapsed < 5000, qPrintable(QString::number(elapsed)));
        QCOMPARE(sync->connectionFailureReason(), QString("Failed to start Offline session"));
        QCOMPARE(syncFailed.count(), 1);
        // Both connections fail here, but the manager's signal must come only once, or its
        // listeners would handle one failure twice.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(syncStates.States(), QList<int>({5, 3, 0}));
        // The normal connection leaves its waiting state 4 through 3 to 0, brought down by the
        // sync connection's failure.
        QCOMPARE(normalStates.States(), QList<int>({3, 0}));
        QVERIFY(normal->isOffline());
        QVERIFY(sync->isOffline());
        // The retry budget is full again after the failure, so a later quick connect does not
        // start with none left.
        QCOMPARE(sync->StateMachine()->RetriesLeft(), 10);
    }

    // A quick connect on the normal connection: its own failure text; a new
    // quick connect from Disconnected has all its retries again, and a link
    // released within the budget is taken and the sync starts.
    void quickConnectRetriesAndTakesAReleasedLink()
    {
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        QVERIFY(mWorld->Hold());
        cConnectionStatus* normal = mManager->normalConnection();
        LogCapture log;
        QSignalSpy failed(mManager, &cConnectionManager::quickConnectFailedSignal);

        // All tries, 10 ms apart.
        normal->StateMachine()->SetRetryIntervalMs(10);
        normal->quickConnect(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 0, 5000);
        QCOMPARE(normal->connectionFailureReason(), QString("Failed to start Norvik session"));
        QCOMPARE(log.count("Connection is in use"), 11);
        QCOMPARE(failed.count(), 1);

        // The link released within the application's 100 ms tries.
        normal->StateMachine()->SetRetryIntervalMs(cConnectionInterfaceStateMachine::kRetryIntervalMs);
        // Without this the eleven refusals of the first run would satisfy the wait for three at
        // once and break the check for fewer than eleven.
        log.clear();
        // The spy listens before the slot is released, so the link's signal cannot be missed.
        QSignalSpy socket(mWorld->Network(), &cNetworkConnection::SocketConnected);
        normal->quickConnect(QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(log.count("Connection is in use") >= 3, 5000);
        QCOMPARE(int(normal->currentState()), 5);
        // Released through the world, which then forgets that it held the slot; otherwise its
        // destructor would release a slot that now belongs to the connection.
        mWorld->Release();
        QVERIFY(socket.wait(5000));
        QCOMPARE(socket[0][0].toBool(), true);
        // An open link does not end the quick connect: state 5 lasts while the sync runs, and the
        // discovery object checked next shows that the sync has begun.
        QCOMPARE(int(normal->currentState()), 5);
        QVERIFY(dynamic_cast<cQtCMNet2DiscoveryObject*>(normal->StateMachine()->DiscoveryObject()));
        QVERIFY(log.count("Connection is in use") < 11);
        // Still the one failure of the first run; the successful attempt adds none.
        QCOMPARE(failed.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(emulator.ClientCount(), 1, 5000);

        // Ending it drops the link.
        emit mManager->normalConnection()->StateMachine()->ConnectionAttemptFailedSignal();
        QCOMPARE(int(normal->currentState()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(int(mWorld->Network()->NumberOfConnections()), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(emulator.ClientCount(), 0, 5000);
    }

    void requestLogoutDueToSyncConnectionFailure()
    {
        QVERIFY(mWorld->Hold());
        QVERIFY(mWorld->ConnectOnline(mManager->normalConnection()));
        mManager->normalConnection()->disconnectForSync();
        QSignalSpy failed(mManager, &cConnectionManager::quickConnectFailedSignal);
        // With the normal connection waiting in state 4, this takes it to 0 and sends the same
        // signal as a quick connect that used up its tries.
        mManager->requestLogoutDueToSyncConnectionFailure();
        QCOMPARE(int(mManager->normalConnection()->currentState()), 0);
        QCOMPARE(failed.count(), 1);
    }

    void disconnectFromHost_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online") << false;
        QTest::newRow("offline") << true;
    }
    void disconnectFromHost()
    {
        QFETCH(bool, offline);
        QVERIFY(mWorld->Hold());
        cConnectionStatus* status = mManager->normalConnection();
        if (offline)
        {
            status->connectToDemoUnit();
            QTRY_COMPARE_WITH_TIMEOUT(int(status->currentState()), 2, 5000);
        }
        else
        {
            QVERIFY(mWorld->ConnectOnline(status));
        }
        // The spies are made after the session is up, so they count only what the disconnect
        // sends: the cleanup in both rows, the offline notice only when the session was the
        // offline editor.
        QSignalSpy statusSignal(status, &cConnectionStatus::offlineModeDisconnectSignal);
        QSignalSpy managerSignal(mManager, &cConnectionManager::offlineModeDisconnectSignal);
        QSignalSpy cleanup(mManager, &cConnectionManager::cleanupSignal);
        status->disconnectFromHost();
        QCOMPARE(int(status->currentState()), 0);
        QCOMPARE(statusSignal.count(), offline ? 1 : 0);
        QCOMPARE(managerSignal.count(), offline ? 1 : 0);
        QCOMPARE(cleanup.count(), 1);
    }

    // Only the normal connection's cleanup is the manager's.
    void syncCleanupIsNotTheManagers()
    {
        QSignalSpy cleanup(mManager, &cConnectionManager::cleanupSignal);
        QSignalSpy offlineDisconnect(mManager, &cConnectionManager::offlineModeDisconnectSignal);
        // The demo unit is a way to a connected sync session without a link; ending it must not
        // reach the manager's signals.
        mManager->syncConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->syncConnection()->currentState()), 2, 5000);
        mManager->syncConnection()->disconnectFromHost();
        QCOMPARE(int(mManager->syncConnection()->currentState()), 0);
        QCOMPARE(cleanup.count(), 0);
        QCOMPARE(offlineDisconnect.count(), 0);
    }

    void offlineModeConnected()
    {
        // The offline steps need no link; the slot is held for the online session further down.
        QVERIFY(mWorld->Hold());
        QSignalSpy connected(mManager, &cConnectionManager::offlineModeConnectedSignal);
        QSignalSpy proceed(mManager->normalConnection(), &cConnectionStatus::connectionProcceedSignal);
        mManager->normalConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->normalConnection()->currentState()), 2, 5000);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(proceed.count(), 1);
        QVERIFY(mManager->offlineMode());

        // A discovery while the normal connection is online says nothing.
        mManager->normalConnection()->disconnectFromHost();
        QVERIFY(mWorld->ConnectOnline(mManager->normalConnection()));
        QVERIFY(!mManager->offlineMode());
        // Calls the slot directly, as a finished discovery would, while the normal connection is
        // online; the count must stay at 1.
        mManager->DiscoveryCompleteSlot(3, 1, 6, 1, 1234);
        QCOMPARE(connected.count(), 1);

        // Leaving a sync session for the offline editor announces it at
        // once, before the editor shows; its offline discovery, which ends
        // with the editor already in use, does not announce it again (that
        // would load the working copy over what was done meanwhile).
        mManager->normalConnection()->endSyncAndGoToEditor();
        // Checked before the event loop runs again, so the announcement has to come from within
        // endSyncAndGoToEditor itself.
        QCOMPARE(connected.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->normalConnection()->currentState()), 2, 5000);
        QCOMPARE(connected.count(), 2);
        // The next start of the offline editor announces it again.
        mManager->normalConnection()->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->normalConnection()->currentState()), 0, 5000);
        mManager->normalConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->normalConnection()->currentState()), 2, 5000);
        // The three announcements are the first start of the editor, the move out of the online
        // session, and this restart.
        QCOMPARE(connected.count(), 3);
    }

    // The discovery of an editor-sync connection started from the offline
    // editor does not announce offline mode again: that would reload the
    // working copy over the offline work the sync is about to push.
    void syncDiscoveryLeavesTheEditorAlone()
    {
        QVERIFY(mWorld->Hold());
        QSignalSpy connected(mManager, &cConnectionManager::offlineModeConnectedSignal);
        mManager->normalConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->normalConnection()->currentState()), 2, 5000);
        QCOMPARE(connected.count(), 1);
        // The demo unit stands in for the sync's discovery here: it completes while the normal
        // connection is in the offline editor, which is the situation that must stay quiet.
        mManager->syncConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->syncConnection()->currentState()), 2, 5000);
        QCOMPARE(connected.count(), 1);
        mManager->syncConnection()->disconnectFromHost();
    }

    // Suspending ends an online session and leaves the offline editor alone.
    void appWillSuspend()
    {
        QVERIFY(mWorld->Hold());
        QVERIFY(mWorld->ConnectOnline(mManager->normalConnection()));
        // Puts an offline session next to the online one, so that a single suspend shows both
        // outcomes.
        mManager->syncConnection()->connectToDemoUnit();
        QTRY_COMPARE_WITH_TIMEOUT(int(mManager->syncConnection()->currentState()), 2, 5000);

        emit cApplication::Instance()->AppWillSuspendSignal();
        QCOMPARE(int(mManager->normalConnection()->currentState()), 0);
        QCOMPARE(int(mManager->syncConnection()->currentState()), 2);
    }

    void lowTTLWarningRelayed()
    {
        QSignalSpy warning(mManager, &cConnectionManager::lowTTLWarningSignal);
        // Both values are sent, because the manager must pass on the end of the warning as well as
        // its start.
        emit mWorld->Network()->UnitLowTTLWarning(true);
        emit mWorld->Network()->UnitLowTTLWarning(false);
        QCOMPARE(warning.count(), 2);
        QCOMPARE(warning[0][0].toBool(), true);
        QCOMPARE(warning[1][0].toBool(), false);
    }

    // The activity is wanted while at least one connection is online, so only the row with both
    // offline expects it to be released.
    void keepAwake_data()
    {
        QTest::addColumn<bool>("normalOffline");
        QTest::addColumn<bool>("syncOffline");
        QTest::addColumn<bool>("active");
        QTest::newRow("normal online") << false << true << true;
        QTest::newRow("both online") << false << false << true;
        QTest::newRow("normal offline, editor sync online") << true << false << true;
        QTest::newRow("both offline") << true << true << false;
    }
    void keepAwake()
    {
        QFETCH(bool, normalOffline);
        QFETCH(bool, syncOffline);
        QFETCH(bool, active);
        QVERIFY(!cQtMacAppNapStopper::IsActivityActive());
        // From the opposite of the row's state, so that each flag changes.
        mManager->syncConnection()->setIsOffline(!syncOffline);
        mManager->normalConnection()->setIsOffline(!normalOffline);
        mManager->syncConnection()->setIsOffline(syncOffline);
        mManager->normalConnection()->setIsOffline(normalOffline);
        QCOMPARE(cQtMacAppNapStopper::IsActivityActive(), active);
        // Back to both offline: released.
        mManager->normalConnection()->setIsOffline(true);
        mManager->syncConnection()->setIsOffline(true);
        QVERIFY(!cQtMacAppNapStopper::IsActivityActive());
    }

private:
    // Declared first and therefore destroyed last, so the settings folder outlives a world that is
    // still standing.
    QTemporaryDir mStore;
    std::unique_ptr<ConnectionWorld> mWorld;
    // Borrowed from mWorld; valid only between init() and cleanup().
    cConnectionManager* mManager = nullptr;
};

// Supplies the application object whose event loop the timed waits above keep running; the state
// machines, timers and queued signals depend on it.
QTEST_MAIN(tst_connectionmanager)
#include "tst_connectionmanager.moc"
