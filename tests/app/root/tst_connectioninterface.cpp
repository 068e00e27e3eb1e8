// The composition root over the real console system, network connection and
// application object (private network namespace, settings and data folders
// of its own): the instance and its mutex, the properties, the two session
// questions over the connections' states, the clean-up and state slots, the
// archive on quitting, and the order of the tear-down.
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/root/connectioninterface.h"
#include "app/shell/qtboxinfo.h"
#include "channels/mixsetup/channelmanagersources.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/softchannels.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "protocol/core/endpoint.h"
#include "services/connection/connectionworld.h"
#include "support/logcapture.h"
#include "support/splitmain.h"

namespace
{
// The root with the archive step counted.
class tCountingRoot : public cConnectionInterface
{
public:
    using cConnectionInterface::cConnectionInterface;
    // Counts the call in place of the real archive step, so a test can read how often the root
    // asked for it and nothing is written.
    void ArchiveCurrentState() override { ++archives; }
    int archives = 0;
};
}  // namespace

// A test works on its own ConnectionWorld, made by init(), and builds the root itself, because
// some tests need the time before a root exists or change the world first. Tests that watch the
// tear-down hold the root in a plain pointer and delete it in the function; the others leave it in
// mRoot for cleanup().
class tst_connectioninterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The store has to point into the temporary folder before anything opens the settings, so
        // this comes before the first world is made.
        QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore));
        qputenv("XDG_DATA_HOME", (mStore.path() + "/data").toUtf8());
    }

    // Only the world is made here: instanceBeforeTheRootLogsAndIsNull() and
    // quittingWithoutRootLogs() need it without a root.
    void init() { mWorld = std::make_unique<ConnectionWorld>(); }

    void cleanup()
    {
        // The root was built over the world's network connection, so it goes first. For a test
        // that made no root, or has already reset it, this does nothing.
        mRoot.reset();
        mWorld.reset();
    }

    void instanceBeforeTheRootLogsAndIsNull()
    {
        LogCapture log;
        QVERIFY(cConnectionInterfaceBase::Instance() == nullptr);
        QCOMPARE(log.count("Instance No Instance available"), 1);
    }

    void providerMakesOneRootAndTheDestructorForgetsIt()
    {
        // The first call makes the root and the second returns the same one, so nothing else may
        // own it. It is deleted by hand below, where the QML engine would otherwise delete its
        // singleton.
        cConnectionInterface* first = cConnectionInterface::QmlInstance();
        QVERIFY(first);
        QCOMPARE(cConnectionInterface::QmlInstance(), first);
        QCOMPARE(cConnectionInterfaceBase::Instance(), first);
        QCOMPARE(cConnectionInterface::Instance(), first);
        QCOMPARE(cApplication::Session(), first);
        delete first;
        // Instance() writes a log line when there is no root. The capture takes it in, and only
        // the null results are checked here.
        LogCapture log;
        QVERIFY(cConnectionInterfaceBase::Instance() == nullptr);
        QVERIFY(cApplication::Session() == nullptr);
    }

    void propertiesAreSetAndConstantsRead()
    {
        MakeRoot();
        // These are read by name, as QML reads them. An unknown name gives an invalid variant,
        // whose object pointer is null, so a missing property fails in the same way as an unset
        // one and the message names it.
        const QStringList pointers = {
            "connectionManager", "userPermissionManager", "workingFSManager",     "application", "menu",
            "indicators",        "diagnostics",           "copyPasteResetDriver", "fileIO",      "devDriver",
            "layerManager"};
        for (const QString& name : pointers)
            QVERIFY2(mRoot->property(qPrintable(name)).value<QObject*>() != nullptr, qPrintable(name));
        QVERIFY(mRoot->TimeDriver() != nullptr);
        // The layer manager over the root's channel manager and identity.
        QCOMPARE(mRoot->layerManager()->parent(), mRoot.get());
        // The first bank type has as many channels as there are configured inputs, which ties the
        // layer manager to this root's channel manager.
        QCOMPARE(mRoot->layerManager()->channelBankTypeList()->items().at(0)->channelList()->count(),
                 mRoot->channelManager()->configuredInputChannels()->count());
        // The expected texts are exact, so a change of the version or the revision has to be made
        // here too.
        QCOMPARE(mRoot->property("versionString").toString(), QString("V1.6.1"));
        QCOMPARE(mRoot->property("revisionNumber").toString(), QString("92418"));
        QCOMPARE(mRoot->property("debugText").toString(), QString());
        QCOMPARE(mRoot->property("guiResizing").toBool(), false);
        // The product type depends on the machine that runs the test, so it is only required not
        // to be empty.
        QVERIFY(!mRoot->property("sysInfoProductType").toString().isEmpty());
        QCOMPARE(mRoot->deviceName().isEmpty(), false);
    }

    // The scene manager comes right after the working-folder manager, and
    // the soft key editor lists its scenes.
    void sceneManagerAfterTheWorkingFolder()
    {
        // Made before the root, so that what is logged during construction is caught as well; the
        // check for "Scene Manager is dead!" below relies on that.
        LogCapture log;
        MakeRoot();
        cSceneManager* scenes = mRoot->sceneManager();
        QVERIFY(scenes);
        QCOMPARE(mRoot->property("sceneManager").value<QObject*>(), scenes);
        const QObjectList children = mRoot->children();
        // children() keeps the order in which objects were given their parent. The difference of 1
        // therefore means that no other child of the root may be added between the two managers.
        QCOMPARE(children.indexOf(scenes), children.indexOf(mRoot->workingFSManager()) + 1);
        QVERIFY(children.indexOf(scenes) < children.indexOf(mRoot->softKeyManager()));
        QVERIFY(!log.contains("Scene Manager is dead!"));
        QCOMPARE(scenes->fullSceneMenuModel()->items()->count(), 300);
        // The soft key editor hears the real scene manager's two signals: the
        // last words take its scene list away, a later list change finds none.
        cSoftKeyManager* softKeys = mRoot->softKeyManager();
        QVERIFY(softKeys->storedSceneValueModel());
        // The signal is emitted by hand while the scene manager still lives, so the editor's
        // answer to it is seen apart from a real deletion. The second signal then has to be met
        // with a log line and not with a use of the lost list.
        emit scenes->sceneManagerWillDestruct();
        QVERIFY(!softKeys->storedSceneValueModel());
        emit scenes->sceneMenuModelChanged();
        QVERIFY(log.contains("mStoredSceneValueModel is dead!"));
        // The root answers whether the application works online: not yet.
        QCOMPARE(iOnlineSession::Installed(), static_cast<const iOnlineSession*>(mRoot.get()));
        QVERIFY(!iOnlineSession::IsOnline());
        // Taken down here and not in cleanup(), so that the next line can see that the root has
        // withdrawn itself as the installed session.
        mRoot.reset();
        QVERIFY(iOnlineSession::Installed() == nullptr);
    }

    // The library manager comes right after the scene manager, with its
    // helper; a connection clean-up forgets the pop-up's last selection.
    void libraryManagerAfterTheSceneManager()
    {
        MakeRoot();
        cLibraryManager* libraries = mRoot->libraryManager();
        QVERIFY(libraries);
        QCOMPARE(mRoot->property("libraryManager").value<QObject*>(), libraries);
        const QObjectList children = mRoot->children();
        QCOMPARE(children.indexOf(libraries), children.indexOf(mRoot->sceneManager()) + 1);
        cKXLibraryQmlHelper* helper = libraries->qmlHelper();
        QVERIFY(helper);
        QCOMPARE(helper->parent(), static_cast<QObject*>(libraries));
        // Gives the helper a user selection to lose, so the checks after the signal do not rest on
        // how it starts.
        helper->setlastSelectedLib(true, 8, 2, 5);
        // No event loop turns between this signal and the checks, so the clean-up has to run
        // inside the emit. A queued connection would fail here.
        emit mRoot->connectionManager()->cleanupSignal();
        QVERIFY(!helper->lastSelectedLibIsUser());
        QCOMPARE(helper->lastUserLibSelection()->index(), -1);
    }

    void softRotaryEditorOverTheChannelManager()
    {
        MakeRoot();
        cSoftRotaryManager* editor = mRoot->softRotaryManager();
        QVERIFY(editor != nullptr);
        QCOMPARE(mRoot->property("softRotaryManager").value<QObject*>(), editor);
        QCOMPARE(editor->parent(), static_cast<QObject*>(mRoot.get()));
        // Its channel pickers list the channel manager's strips, and its
        // legends reach the strips of the soft rotaries.
        cMenuModel* mainFaders = editor->PickersOfType(1)[0];
        // Compared by pointer: the picker has to offer the channel manager's own channel objects,
        // not others that look the same.
        QCOMPARE(mainFaders->ItemAt(1)->property("channel").value<QObject*>(),
                 mRoot->channelManager()->configuredInputChannels()->get(0));
        // 104 is the value under which the picker lists Main LR. processingHoldersOfTheRoot()
        // finds the same number as the channel of Main LR's delay driver.
        QCOMPARE(mainFaders->ItemForValue(104)->property("channel").value<QObject*>(),
                 mRoot->channelManager()->mainLRChannel());
        QCOMPARE(qobject_cast<cSoftRotaryChannel*>(mRoot->channelManager()->softRotaryChannels()->get(0))->typeString(),
                 QString("Unassigned"));
    }

    // The value texts are the root's child, made before the channel manager.
    void unitsHelperBeforeTheChannelManager()
    {
        MakeRoot();
        QObject* units = mRoot->property("unitsHelper").value<QObject*>();
        QVERIFY(units);
        QCOMPARE(units->parent(), mRoot.get());
        const QObjectList children = mRoot->children();
        QVERIFY(children.indexOf(units) < children.indexOf(mRoot->channelManager()));
        // The raw value 0x8000 is 32768, half of the 16-bit range of 65536, and reads as no gain
        // on this scale.
        QCOMPARE(mRoot->unitsHelper()->getStringForValue(0x8000, cUnitsHelper::GAIN_OFFSET_DB, 1),
                 QStringLiteral("0.0 dB"));
    }

    // Analyser 0 then analyser 1, deleted in the same order.
    void analyserManagers()
    {
        MakeRoot();
        // value<cRTAManager*>() is null for a missing property and for an object of another class,
        // so the check below covers both.
        auto* rta0 = mRoot->property("rtaManager").value<cRTAManager*>();
        auto* rta1 = mRoot->property("rtaPEQManager").value<cRTAManager*>();
        QVERIFY(rta0 && rta1);
        QCOMPARE(int(rta0->RtaIndex()), 0);
        QCOMPARE(int(rta1->RtaIndex()), 1);
        QCOMPARE(int(rta1->rtaCoreDriver()->RtaIndex()), 1);
        // The two lambdas hold this list by reference, so the root has to be reset inside this
        // function; in cleanup() the list would already be gone.
        QStringList order;
        connect(rta0, &QObject::destroyed, [&] { order << "rtaManager"; });
        connect(rta1, &QObject::destroyed, [&] { order << "rtaPEQManager"; });
        mRoot.reset();
        QCOMPARE(order, (QStringList{"rtaManager", "rtaPEQManager"}));
    }

    void guiResizingAnnouncesEveryWrite()
    {
        MakeRoot();
        QSignalSpy changed(mRoot.get(), &cConnectionInterfaceBase::guiResizingChanged);
        // This writes the value the property already has, and the third write repeats the second.
        // A setter that left out unchanged values would announce once here, not three times.
        QVERIFY(mRoot->setProperty("guiResizing", false));
        QVERIFY(mRoot->setProperty("guiResizing", true));
        QVERIFY(mRoot->setProperty("guiResizing", true));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(mRoot->guiResizing(), true);
    }

    void boxVersionFollowsTheIdentity()
    {
        MakeRoot();
        QSignalSpy changed(mRoot.get(), &cConnectionInterfaceBase::boxVersionChanged);
        // The second to fourth arguments form the version: 1, 6, 1 gives "1.6.1", and 2, 0, 14
        // below gives "2.0.14", without padding. One call changes several values but may announce
        // the version only once.
        mWorld->Hub()->mBoxInfo->SetBoxInfo(7, 1, 6, 1, 92418, 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mRoot->boxVersion(), QString("1.6.1"));
        mWorld->Hub()->mBoxInfo->SetBoxInfo(3, 2, 0, 14, 1, 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(mRoot->boxVersion(), QString("2.0.14"));
    }

    void boxVersionWithoutIdentityIsEmpty()
    {
        cBoxInfo* identity = mWorld->Hub()->mBoxInfo;
        // Cleared before the root is made, so the root's constructor has to manage without an
        // identity too, not only boxVersion().
        mWorld->Hub()->mBoxInfo = nullptr;
        MakeRoot();
        QCOMPARE(mRoot->boxVersion(), QString());
        mRoot.reset();
        // Put back after the root has gone, so that cleanup() takes the world down with its hub as
        // it was built.
        mWorld->Hub()->mBoxInfo = identity;
    }

    // The two password-hash halves are random values, never the hash.
    void bandStatesAreFreshRandomWords()
    {
        MakeRoot();
        for (int id : {0, 5, 10, 11, -1})
        {
            // A new set for each id gathers 16 rounds of two calls, 32 values. Fixed answers would
            // leave at most 2 different ones, while more than 8 leaves ample room for values that
            // repeat by chance.
            QSet<int> values;
            for (int i = 0; i < 16; ++i)
            {
                for (int v : {mRoot->getPEQBandState(id), mRoot->getGEQBandState(id)})
                {
                    QVERIFY(v >= 0 && v <= 65535);
                    values.insert(v);
                }
            }
            QVERIFY2(values.size() > 8, "the values are drawn anew on every call");
        }
    }

    void sessionQuestionsAndTheArchiveOnQuit_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("onlineConnected");
        QTest::addColumn<bool>("offlineWithoutSync");
        // In no row are both answers true, and a connection still on its way counts for neither.
        // The last two rows differ only in the sync connection: once it starts connecting, the
        // offline answer turns false.
        QTest::newRow("disconnected") << "none" << false << false;
        QTest::newRow("connecting online") << "connecting" << false << false;
        QTest::newRow("connected online") << "online" << true << false;
        QTest::newRow("offline editor") << "offline" << false << true;
        QTest::newRow("offline editor, sync connecting") << "offline+sync" << false << false;
    }
    void sessionQuestionsAndTheArchiveOnQuit()
    {
        QFETCH(QString, setup);
        QFETCH(bool, onlineConnected);
        QFETCH(bool, offlineWithoutSync);
        // The plain pointer is kept because mRoot has the base type and cannot reach the archive
        // count. mRoot still owns the object.
        auto* root = new tCountingRoot(mWorld->Network());
        mRoot.reset(root);
        // The state machines start from the event loop, so the connections are used only once both
        // are running.
        QVERIFY(WaitForMachines());
        cConnectionStatus* normal = root->connectionManager()->normalConnection();
        cConnectionStatus* sync = root->connectionManager()->syncConnection();
        if (setup == "connecting" || setup == "online" || setup == "offline+sync")
            QVERIFY(mWorld->Hold());
        // This puts the connection in state 1 at once, as connectedClearsTheCopyPasteRequest()
        // checks, and no event loop turns before the questions are asked, so it is still
        // connecting then.
        if (setup == "connecting")
            normal->connectToHostByIpAddress("127.0.0.1", false);
        if (setup == "online")
            QVERIFY(mWorld->ConnectOnline(normal));
        if (setup.startsWith("offline"))
        {
            normal->connectToDemoUnit();
            // The demo unit gets to state 2 through the event loop, hence the wait. A network
            // connection that has finished its sync is in state 2 as well, so this number alone
            // does not tell offline from online.
            QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), 2, 5000);
        }
        if (setup == "offline+sync")
        {
            sync->connectToHostByIpAddress("127.0.0.1", false);
            QCOMPARE(int(sync->currentState()), 1);
        }
        QCOMPARE(root->IsOnlineConnected(), onlineConnected);
        QCOMPARE(root->IsOfflineSessionWithoutSync(), offlineWithoutSync);

        // Plays the application's quitting. The count is read straight after it, so the archive
        // has to be done before the slot returns, and exactly once in the one row that asks for
        // it.
        cApplication::Instance()->AppMayTerminateSlot();
        QCOMPARE(root->archives, offlineWithoutSync ? 1 : 0);
        sync->disconnectFromHost();
        normal->disconnectFromHost();
        mWorld->Release();
    }

    void quittingWithoutRootLogs()
    {
        LogCapture log;
        // No root exists in this test, so the slot finds nobody to ask for an archive. It has to
        // say so in the log and return.
        cApplication::Instance()->AppMayTerminateSlot();
        QCOMPARE(log.count("AppDestroyed Called before connectionInterface exists"), 1);
    }

    void aSceneRecallOfflineArchives_data()
    {
        QTest::addColumn<int>("updateType");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("archives");
        // The slot's update types are 1 for a show, 2 for a scene and 3 for a mixer configuration.
        // A show recall does not archive even offline; the other two archive offline but not
        // online.
        QTest::newRow("show, offline") << 1 << true << 0;
        QTest::newRow("scene, offline") << 2 << true << 1;
        QTest::newRow("mixer configuration, offline") << 3 << true << 1;
        QTest::newRow("scene, online") << 2 << false << 0;
        QTest::newRow("mixer configuration, online") << 3 << false << 0;
    }
    void aSceneRecallOfflineArchives()
    {
        QFETCH(int, updateType);
        QFETCH(bool, offline);
        QFETCH(int, archives);
        auto* root = new tCountingRoot(mWorld->Network());
        mRoot.reset(root);
        QVERIFY(WaitForMachines());
        cConnectionStatus* normal = root->connectionManager()->normalConnection();
        if (offline)
        {
            normal->connectToDemoUnit();
            QTRY_VERIFY_WITH_TIMEOUT(root->connectionManager()->offlineMode(), 5000);
        }
        else
        {
            QVERIFY(mWorld->Hold());
            QVERIFY(mWorld->ConnectOnline(normal));
            QVERIFY(!root->connectionManager()->offlineMode());
        }
        // The slot is called by its name, so a renamed slot or another argument type still
        // compiles, but invokeMethod() then returns false and the test fails. In the same thread
        // the call is direct, so the count can be read on the next line.
        QVERIFY(QMetaObject::invokeMethod(root, "ChannelManagerReadySlot", Q_ARG(UBYTE, UBYTE(updateType))));
        QCOMPARE(root->archives, archives);
        normal->disconnectFromHost();
        mWorld->Release();
    }

    void cleanupReturnsTheMenuToProcessing()
    {
        MakeRoot();
        cMenuManager* menu = mRoot->menu();
        // Moves the menu away from Processing first, so that the clean-up has a page to bring
        // back.
        menu->setSelectedPage(cMenuManager::Setup);
        emit mRoot->connectionManager()->cleanupSignal();
        QCOMPARE(menu->selectedPage(), cMenuManager::Processing);
    }

    // The channel manager's recalls and the clean-up move the selection.
    void recallsAndCleanupSelectMainLR()
    {
        MakeRoot();
        cChannelManager* channels = mRoot->channelManager();
        QVERIFY(channels != nullptr);
        cSelectionManager* selection = channels->selected();
        cChannel* input4 = channels->inputChannels()->items().at(3);
        cChannel* aux1 = channels->mixChannels()->items().at(0);
        // Puts the selection on a channel and a mix other than Main LR. It is called again before
        // later steps, because a show recall and the clean-up move both.
        auto select = [&]
        {
            selection->setChannelWithStrip(input4, false);
            selection->setMix(aux1);
        };
        // A QVERIFY that fails in here leaves only the lambda: the test function is marked as
        // failed but runs on to its next check.
        auto recall = [&](int type)
        { QVERIFY(QMetaObject::invokeMethod(mRoot.get(), "ChannelManagerReadySlot", Q_ARG(UBYTE, UBYTE(type)))); };
        select();
        recall(2);  // a scene recall keeps what is selected
        QCOMPARE(selection->channel(), input4);
        QCOMPARE(selection->mix(), aux1);
        recall(1);
        QCOMPARE(selection->channel(), channels->mainLRChannel());
        QCOMPARE(selection->mix(), channels->mainLRChannel());
        // The editor says why it changed channel; a recall with Main LR
        // selected already says nothing.
        QCOMPARE(selection->notice(), QString("Show recalled: the editor moved to Main LR"));
        select();
        selection->setChannelWithStrip(channels->mainLRChannel(), true);
        // Choosing a channel by hand has emptied the notice of the earlier recall. The empty text
        // after the next recall thus shows that this recall wrote none.
        QCOMPARE(selection->notice(), QString());
        recall(1);
        QCOMPARE(selection->notice(), QString());
        select();
        recall(3);  // a mixer-configuration change keeps what is still configured
        QCOMPARE(selection->channel(), input4);
        QCOMPARE(selection->mix(), aux1);
        QCOMPARE(selection->notice(), QString());
        select();
        emit mRoot->connectionManager()->cleanupSignal();
        QCOMPARE(selection->channel(), channels->mainLRChannel());
        QCOMPARE(selection->mix(), channels->mainLRChannel());
    }

    // Recall type 2 keeps input 4 selected in recallsAndCleanupSelectMainLR(), where no connection
    // is open. Here the offline editor is running and a soft key array is selected, and the same
    // type moves the selection to Main LR.
    void offlineSceneRecallLeavesASoftKeyArray()
    {
        MakeRoot();
        QVERIFY(WaitForMachines());
        cConnectionStatus* normal = mRoot->connectionManager()->normalConnection();
        normal->connectToDemoUnit();
        QTRY_VERIFY_WITH_TIMEOUT(mRoot->connectionManager()->offlineMode(), 5000);
        cChannelManager* channels = mRoot->channelManager();
        cSelectionManager* selection = channels->selected();
        selection->setChannelWithStrip(channels->softKeyArrayChannels()->items().at(1), false);
        QVERIFY(QMetaObject::invokeMethod(mRoot.get(), "ChannelManagerReadySlot", Q_ARG(UBYTE, UBYTE(2))));
        QCOMPARE(selection->channel(), channels->mainLRChannel());
        QVERIFY(selection->onMasterStrip());
        normal->disconnectFromHost();
    }

    // The selected channel feeds the page menu's processing tabs.
    void channelChangeFeedsTheMenu()
    {
        MakeRoot();
        cChannelManager* channels = mRoot->channelManager();
        // Main LR is selected from the start, so this is its number of tabs. The test only asks
        // that a DCA has a different number, so tabs may be added to either without a change here
        // as long as the counts differ.
        const int mainTabs = mRoot->menu()->processingTypeList()->count();
        channels->selected()->setChannel(channels->dcaChannels()->items().at(0));
        QVERIFY(mRoot->menu()->processingTypeList()->count() != mainTabs);
    }

    // Only reaching the Connected state forgets a copy/paste/reset request.
    void connectedClearsTheCopyPasteRequest()
    {
        MakeRoot();
        QVERIFY(WaitForMachines());
        SetCMNetRunning(false);  // the request stays pending: no tick sends it
        // Ticks posted before that are still dispatched: wait until none is
        // queued, then for the one in hand (dispatched under the global lock).
        QTRY_COMPARE(int(NumberOfMessagesInBuffer()), 0);
        {
            // The lock is given back at the end of this block, so the rest of the test does not
            // keep other threads out.
            cCMNetLocker drained;
        }
        cCopyPasteResetDriver* driver = mRoot->copyPasteResetDriver();
        driver->copy(1, 3);
        // Without this check the test could pass for a request that was never pending.
        QVERIFY(driver->IsPending());
        cConnectionStatus* normal = mRoot->connectionManager()->normalConnection();
        QVERIFY(mWorld->Hold());
        normal->connectToHostByIpAddress("127.0.0.1", false);
        QCOMPARE(int(normal->currentState()), 1);
        // Gives a clear that was queued on entering state 1 the chance to run. Without this turn
        // of the event loop, the check after it would pass even if connecting had already asked
        // for the request to be forgotten.
        QCoreApplication::processEvents();
        QVERIFY(driver->IsPending());
        // These two signals, emitted by hand, take the connection from state 1 to state 2 without
        // waiting for a real sync. No event loop turns before the state is read, so the machine
        // has to move inside the emits.
        emit mWorld->Network()->SocketConnected(true);
        emit normal->StateMachine()->DataSyncCompleteSignal();
        QCOMPARE(int(normal->currentState()), 2);
        QVERIFY2(driver->IsPending(), "the slot is queued");
        QTRY_VERIFY_WITH_TIMEOUT(!driver->IsPending(), 2000);
        normal->disconnectFromHost();
        mWorld->Release();
        // Undoes the stop at the start of the test, so that the ticks run again.
        SetCMNetRunning(true);
    }

    // QML reads null in the change signal while the driver still exists.
    void teardownAnnouncesTheDriverBeforeDeletingIt()
    {
        // Held in a plain pointer because the deletion is what is tested. The QPointers do not own
        // their objects and turn null when these are deleted.
        cConnectionInterface* root = new cConnectionInterface(mWorld->Network());
        QPointer<cCopyPasteResetDriver> driver = root->copyPasteResetDriver();
        QPointer<cQtDiagnosticsDriver> diagnostics = root->diagnostics();
        int announced = 0;
        bool readNull = false;
        bool aliveWhenAnnounced = false;
        // The lambda runs inside "delete root", while the root can still be read. The order it
        // asks for is: the field is set to null, the change is announced, then the driver is
        // deleted.
        connect(root, &cConnectionInterface::copyPasteResetDriverChanged, this,
                [&]
                {
                    ++announced;
                    readNull = root->copyPasteResetDriver() == nullptr;
                    aliveWhenAnnounced = !driver.isNull();
                });
        delete root;
        // Exactly one announcement: a second one from another stage of the tear-down would fail
        // here.
        QCOMPARE(announced, 1);
        QVERIFY(readNull);
        QVERIFY(aliveWhenAnnounced);
        QVERIFY(driver.isNull());
        QVERIFY(diagnostics.isNull());
    }

    // The recorder's objects are offered to QML and go with the root.
    void usbRecorderObjectsGoWithTheRoot()
    {
        cConnectionInterface* root = new cConnectionInterface(mWorld->Network());
        QPointer<cUSBConfigManager> usb = root->usbConfigManager();
        QPointer<cQtKXUSBDriveDriver> transport = root->kxdrivedriver();
        QVERIFY(usb && transport);
        QCOMPARE(usb->parent(), root);
        // Without a parent the transport is not deleted along with the root's children, so the
        // root has to delete it itself; the last check of this test guards that.
        QVERIFY(transport->parent() == nullptr);
        QCOMPARE(root->property("usbConfigManager").value<QObject*>(), usb.data());
        QCOMPARE(root->property("kxdrivedriver").value<QObject*>(), transport.data());
        delete root;
        QVERIFY(usb.isNull());
        QVERIFY(transport.isNull());
    }

    // The three setup managers over the root's channel manager: the AMM
    // channels find their inputs there, the mix list is its groups, auxes
    // and matrices, the gang editor lists its configured inputs.
    void setupManagersOverTheChannelManager()
    {
        MakeRoot();
        cQtAmmManager* amm = mRoot->ammManager();
        cMixerConfigManager* mixerConfig = mRoot->mixerConfigManager();
        cQtGangManager* gang = mRoot->gangManager();
        QVERIFY(amm && mixerConfig && gang);
        QCOMPARE(amm->parent(), mRoot.get());
        QCOMPARE(mixerConfig->parent(), mRoot.get());
        // The gang manager has no parent, unlike the two managers above, so its deletion is a step
        // of its own in the root's tear-down.
        QVERIFY(gang->parent() == nullptr);
        QCOMPARE(gang->GetScanStyle(), CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(mRoot->property("ammManager").value<QObject*>(), amm);
        QCOMPARE(mRoot->property("mixerConfigManager").value<QObject*>(), mixerConfig);
        QCOMPARE(mRoot->property("gangManager").value<QObject*>(), gang);
        cChannelManager* channels = mRoot->channelManager();
        QCOMPARE(gang->sourceChannelsBase()->count(), channels->configuredInputChannels()->count());
        const sMixBusChannels buses = MixBusChannelsOf(*channels);
        // Groups and auxes are compared channel by channel and in order, the matrices only by
        // their number.
        QCOMPARE(buses.groups, channels->configuredGroupChannels()->items());
        QCOMPARE(buses.auxes, channels->configuredAuxChannels()->items());
        QCOMPARE(buses.matrices.size(), channels->matrixChannels()->count());
        // The source made from the channel manager has to return the same object for index 7 as
        // the manager itself. The cast only brings both sides to one type.
        QCOMPARE(AudioChannelSourceOf(*channels)(7), static_cast<cChannel*>(channels->GetAudioChannelByIndex(7)));
    }

    // The gang manager is taken out of its field and announced while it
    // still exists, then deleted under the global lock.
    void teardownAnnouncesTheGangManagerBeforeDeletingIt()
    {
        cConnectionInterface* root = new cConnectionInterface(mWorld->Network());
        QPointer<cQtGangManager> gang = root->gangManager();
        QVERIFY(gang);
        int announced = 0;
        bool readNull = false;
        bool aliveWhenAnnounced = false;
        // The lambda reads the getter during the announcement. The QPointer is needed beside it,
        // because by then the getter gives null and cannot tell whether the manager still exists.
        connect(root, &cConnectionInterface::gangManagerChanged, this,
                [&]
                {
                    ++announced;
                    readNull = root->gangManager() == nullptr;
                    aliveWhenAnnounced = !gang.isNull();
                });
        delete root;
        QCOMPARE(announced, 1);
        QVERIFY(readNull);
        QVERIFY(aliveWhenAnnounced);
        QVERIFY(gang.isNull());
    }

    // Main LR, selected while the channel manager is built, gets the
    // selected-channel holder there, parentless and owned by the selection;
    // the surface options holder is the root's, without a parent, and goes
    // with it.
    void processingHoldersOfTheRoot()
    {
        cConnectionInterface* root = new cConnectionInterface(mWorld->Network());
        // The cast gives null for a holder of another class, so the next check covers the kind of
        // holder as well as its presence.
        auto* holder =
            qobject_cast<cSelectedAudioChannelDriverHolder*>(root->channelManager()->selected()->channelDrivers());
        QVERIFY(holder != nullptr);
        QCOMPARE(holder->parent(), nullptr);
        QCOMPARE(holder->preampDriverHolder()->delayDriver()->GetChannel(), UBYTE(104));
        QPointer<cSurfaceOptionsDriverHolder> surface = root->surfaceOptionsDriver();
        QVERIFY(surface);
        QCOMPARE(surface->parent(), nullptr);
        QCOMPARE(root->property("surfaceOptionsDriver").value<QObject*>(), surface.data());
        // This driver is reached through the surface holder. That it is gone after the deletion
        // shows that the holder takes its drivers with it.
        QPointer<cQtSurfaceOptionsDriver> led = surface->ledBrightness();
        delete root;
        QVERIFY(surface.isNull());
        QVERIFY(led.isNull());
    }

private:
    // The new root is built before reset() deletes an old one, so call this only while mRoot is
    // empty; otherwise two roots would exist for a moment.
    void MakeRoot() { mRoot.reset(new cConnectionInterface(mWorld->Network())); }

    // Needs mRoot to be set. It runs the event loop until both machines run, and returns false
    // after five seconds. The result is returned because a QVERIFY in here would not stop the
    // calling test.
    bool WaitForMachines()
    {
        cConnectionManager* m = mRoot->connectionManager();
        return QTest::qWaitFor(
            [m] {
                return m->normalConnection()->StateMachine()->isRunning() &&
                       m->syncConnection()->StateMachine()->isRunning();
            },
            5000);
    }

    // Members are destroyed in reverse order, so root, world and folder go in that order even when
    // cleanup() has left something, and the folder outlasts whatever uses it.
    QTemporaryDir mStore;
    std::unique_ptr<ConnectionWorld> mWorld;
    std::unique_ptr<cConnectionInterface> mRoot;
};

NORVIK_SPLIT_TEST_MAIN(tst_connectioninterface)
#include "tst_connectioninterface.moc"
