// The editor sync end to end around what can go wrong: the application as
// start-up brings it up with the main document, working offline, the console
// emulator on 127.0.0.1 (private network namespace) listed by the finder.
// Every sync starts from the Shows page and runs on the sync page as a user
// would (confirming the push or the pull); afterwards the console's items,
// the local slots and the working copy CurrentShow are compared byte for
// byte.  The cases: offline work of a first and a second session pushed
// whole, a refused sync, busy and store errors on a push, a pull after a
// push of the same session, a link that drops mid-pull, a pull whose show
// cannot be stored (the disk fills in the middle of the save), and a large
// pull whose link keeps its heartbeat and ends with the sync.
#include <QColor>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/root/connectioninterface.h"
#include "emulator/emulator.h"
#include "emulator/syncanswers.h"
#include "liveshow.h"
#include "mainworld.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/net/networkconnection.h"
#include "protocol/net/unitfinder.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/stagedfolder.h"
#include "shows/sync/showsyncdriver.h"
#include "support/memoryfolder.h"
#include "support/splitmain.h"

namespace
{
using namespace LiveShowFixture;

// A scene of the RO-7 template under a name, as the console holds it.
QByteArray NamedImage(const char* name)
{
    cScene scene;
    LoadModelTemplate(BOX_TYPE_RO7, scene);
    scene.Rename(name);
    return QByteArray(reinterpret_cast<const char*>(scene.Image()), NV_IMAGE_SIZE);
}
QByteArray Record(const char* name) { return LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, name)); }

// The same keys from the console's held items (and its state's name).
QMap<QString, QByteArray> ConsoleShow(const sEmulatorSync& held)
{
    QMap<QString, QByteArray> show;
    for (auto it = held.mScenes.begin(); it != held.mScenes.end(); ++it)
        show[QString("SCENE%1").arg(it.key(), 3, 10, QChar('0'))] = it.value().mid(1);
    for (auto it = held.mLibraries.begin(); it != held.mLibraries.end(); ++it)
        show[QString("LIB%1").arg(it.key(), 3, 10, QChar('0'))] = it.value();
    cScene state;
    if (!held.mState.isEmpty())
        state.LoadImage(reinterpret_cast<const UBYTE*>(held.mState.constData()), NV_IMAGE_SIZE, false);
    show["name"] = QByteArray(state.Data().name);
    return show;
}
// The working copy's files, whole.
QMap<QString, QByteArray> Folder(const QString& path)
{
    cStagedFolder::WaitForDiscards();
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(path).entryList(QDir::Files))
        files[name] = LibraryFixture::Read(path + '/' + name);
    return files;
}
// The working copy as the keys of LiveShow (a scene file marks its image as
// a scene in byte 0, outside the checksum).
QMap<QString, QByteArray> WorkingCopyShow()
{
    QMap<QString, QByteArray> show;
    const QMap<QString, QByteArray> files = Folder(cFileIO::GetCurrentShowDirectory());
    for (auto it = files.begin(); it != files.end(); ++it)
    {
        const QString key = it.key().chopped(4);
        if (key.startsWith("SCENE"))
            show[key] = it.value().mid(1);
        else if (key.startsWith("LIB"))
            show[key] = it.value();
        else if (key == "NVDATA")
        {
            cScene state;
            state.LoadImage(reinterpret_cast<const UBYTE*>(it.value().constData()), NV_IMAGE_SIZE, false);
            show["name"] = QByteArray(state.Data().name);
        }
    }
    return show;
}
}  // namespace

class tst_showsyncfaults : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    QTemporaryDir mWork;
    std::unique_ptr<MainWorld> mWorld;
    std::unique_ptr<cConsoleEmulator> mEmulator;

    // The application working offline on a fresh machine (no working copy),
    // the emulator holding `held` and listed by the finder.  The offline show
    // is a RO-7's, and so is the console unless `consoleModel` names
    // another.
    bool Begin(const sEmulatorSync& held, int consoleModel = BOX_TYPE_RO7)
    {
        QDir(cFileIO::GetCurrentShowDirectory()).removeRecursively();
        mEmulator = std::make_unique<cConsoleEmulator>();
        sEmulatorSync console = held;
        console.mBoxId = uint8_t(consoleModel);
        mEmulator->SetSync(console);
        if (!mEmulator->Start())
            return false;
        QSettings().clear();
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->workingShowDir()->setValue(mWork.path());
        cPersistentLocalSettings::Instance()->setOfflineBoxID(int(BOX_TYPE_RO7));
        cPersistentLocalSettings::Instance()->lastConnectedHost()->setValue(QStringLiteral("127.0.0.1"));
        mWorld = std::make_unique<MainWorld>();
        if (!mWorld->Load())
            return false;
        if (!QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 5000) || !mWorld->Press("connectButton"))
            return false;
        return QTest::qWaitFor([this] { return mWorld->Shown("homePage"); }, 10000);
    }
    // The Shows page's "Sync with console"; true when the sync page is up
    // and connected.
    bool SyncFromShowsPage()
    {
        cApplication::Instance()->UnitFinder()->SingleUnitFound(
            sUnit{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("Stage Left"), QStringLiteral("KX Find")});
        if (!mWorld->Press("pageButton_Utility") || !mWorld->Press("utilityTab_Shows") ||
            !mWorld->Press("showsPage/syncButton"))
            return false;
        return QTest::qWaitFor([this] { return mWorld->Shown("editorSyncPage/syncPanel"); }, 20000);
    }
    // Push or pull confirmed on the sync page; the panel's phase when the
    // run is over.
    QString Run(bool push)
    {
        if (!mWorld->Press(push ? "editorSyncPage/pushButton" : "editorSyncPage/pullButton"))
            return "no button";
        const QString question = mWorld->Find("syncConfirm/question")->property("text").toString();
        if (!question.startsWith(push ? "Push to Stage Left?" : "Pull from Stage Left?"))
            return "asked: " + question;
        if (!mWorld->Press("syncConfirm/yes"))
            return "no confirmation";
        QObject* panel = mWorld->Find("editorSyncPage/syncPanel");
        (void)QTest::qWaitFor(
            [panel]
            {
                const QString phase = panel->property("phase").toString();
                return phase != "waiting" && phase != "syncing";
            },
            40000);
        return panel->property("phase").toString();
    }
    // The user's own offline work put into the live show (two scenes, a
    // library and the state's name); the live show then.
    static QMap<QString, QByteArray> PutOwnWork()
    {
        PutScene(0, "Mine A");
        PutScene(4, "Mine B");
        PutLibrary(3, "My lib");
        NameLiveState("My show");
        return LiveShow();
    }
    QString Status() const { return mWorld->Find("editorSyncPage/syncPanel/status")->property("text").toString(); }
    QString ShowsLine() const { return mWorld->Find("showsPage/statusText")->property("text").toString(); }
    bool GoToEditor()
    {
        return mWorld->Press("editorSyncPage/goToEditorButton") &&
               QTest::qWaitFor([this] { return !mWorld->Shown("editorSyncPage") && mWorld->Shown("homePage"); }, 10000);
    }
    // Nothing but the connect sequence (with the user's login, users
    // manager 35, parameter 19) and the sync exchange reached the console.
    QStringList NotSyncMessages() const
    {
        QStringList other;
        for (const sEmulatorFrame& frame : mEmulator->FramesOfType(8, sEmulatorFrame::LINK_TCP))
            if (SyncRequestOf(frame) == SYNC_NONE &&
                !(frame.mPayload.size() >= 3 && frame.mPayload[1] == char(35) && frame.mPayload[2] == char(19)))
                other << QString::fromLatin1(frame.mRaw.left(8).toHex(' '));
        return other;
    }

private slots:
    void initTestCase() { QVERIFY(MainWorld::Prepare(mStore, mWork)); }
    void cleanup()
    {
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        mEmulator.reset();
        cStagedFolder::WaitForDiscards();
    }

    // A first offline session (no working copy yet) with three scenes and a
    // library pushes all of them; a second session adds a scene and a
    // library and its push carries both.  The working copy holds the same.
    void offlineWorkIsPushedWhole()
    {
        QVERIFY(Begin(sEmulatorSync()));
        PutScene(0, "Intro");
        PutScene(1, "Verse");
        PutScene(5, "Finale");
        PutLibrary(2, "Vocal EQ");
        NameLiveState("Gig one");
        const QMap<QString, QByteArray> first = LiveShow();
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(Run(true), QString("pushed"));
        QCOMPARE(Status(), QString("Push Complete"));
        QCOMPARE(LiveShow(), first);
        QCOMPARE(ConsoleShow(mEmulator->Sync()), first);
        QCOMPARE(WorkingCopyShow(), first);
        QVERIFY2(NotSyncMessages().isEmpty(), qPrintable(NotSyncMessages().join(" | ")));

        QVERIFY(GoToEditor());
        QCOMPARE(LiveShow(), first);
        PutScene(7, "Encore");
        PutLibrary(9, "Kick");
        const QMap<QString, QByteArray> second = LiveShow();
        QCOMPARE(second.size(), first.size() + 2);
        // The editor's own start ends after its pages show: what was stored
        // meanwhile stays.
        const cConnectionStatus* normal = cConnectionInterface::Instance()->connectionManager()->normalConnection();
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), int(cConnectionInterfaceStateMachine::ConnectedState),
                                  10000);
        QCOMPARE(LiveShow(), second);
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(Run(true), QString("pushed"));
        QCOMPARE(ConsoleShow(mEmulator->Sync()), second);
        QCOMPARE(WorkingCopyShow(), second);
        QVERIFY2(NotSyncMessages().isEmpty(), qPrintable(NotSyncMessages().join(" | ")));
    }

    // A console that refuses the sync connection leaves every item where it
    // was, in memory and in the working copy.
    void refusedSyncKeepsEverything()
    {
        sEmulatorSync refusing;
        refusing.mRefuseMode = true;
        QVERIFY(Begin(refusing));
        PutScene(3, "Intro");
        PutLibrary(4, "Vocal EQ");
        NameLiveState("Offline work");
        const QMap<QString, QByteArray> before = LiveShow();
        cApplication::Instance()->UnitFinder()->SingleUnitFound(
            sUnit{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("Stage Left"), QStringLiteral("KX Find")});
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QVERIFY(mWorld->Press("utilityTab_Shows"));
        QVERIFY(mWorld->Press("showsPage/syncButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("editorSyncPage/failure"), 20000);
        QCOMPARE(LiveShow(), before);
        QCOMPARE(WorkingCopyShow(), before);
        QVERIFY(mWorld->Press("failureBack"));
        QTRY_VERIFY_WITH_TIMEOUT(!mWorld->Shown("editorSyncPage"), 10000);
        QCOMPARE(LiveShow(), before);
        QCOMPARE(mEmulator->Sync().mScenes.size(), 0);
        // Back on the Shows page, its line says how the sync ended.
        QTRY_COMPARE(ShowsLine(),
                     QString("Sync: could not connect to Stage Left (127.0.0.1): Cannot sync while other apps "
                             "are connected to KX. Nothing was pushed or pulled."));
    }

    // A push the console did not store never ends in "Push Complete": busy
    // is sent again (up to ten times), a store error ends the run naming the
    // result and the item.
    void refusedPushIsAFailure_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("result");  // 1: busy
        QTest::addColumn<int>("count");   // 0: every time
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");  // the Shows page's
        QTest::newRow("busy three times") << 21 << 1 << 3 << "pushed"
                                          << "Push Complete"
                                          << "Sync: pushed to Stage Left (127.0.0.1)";
        QTest::newRow("busy for ever") << 23 << 1 << 0 << "failed"
                                       << "Error: Retry count exceeded\n"
                                          "The push did not complete: the console may hold only part of the show."
                                       << "Sync: the push to Stage Left (127.0.0.1) failed: Error: Retry count "
                                          "exceeded. The console may hold only part of the show.";
        QTest::newRow("scene store error") << 21 << 17 << 0 << "failed"
                                           << "Scene store error: scene 002 \"Verse\"\n"
                                              "The push did not complete: the console may hold only part of the show."
                                           << "Sync: the push to Stage Left (127.0.0.1) failed: Scene store error: "
                                              "scene 002 \"Verse\". The console may hold only part of the show.";
        QTest::newRow("library store error")
            << 23 << 16 << 0 << "failed"
            << "Library store error: library \"Vocal EQ\"\n"
               "The push did not complete: the console may hold only part of the show."
            << "Sync: the push to Stage Left (127.0.0.1) failed: Library store error: library \"Vocal EQ\". The "
               "console may hold only part of the show.";
    }
    void refusedPushIsAFailure()
    {
        QFETCH(int, param);
        QFETCH(int, result);
        QFETCH(int, count);
        QFETCH(QString, phase);
        QFETCH(QString, status);
        QFETCH(QString, line);
        sEmulatorSync console;
        sEmulatorSyncFault& fault = result == 1 ? console.mItemBusy : console.mItemResult;
        fault.mParam = param;
        fault.mIndex = param == 21 ? 1 : 2;
        fault.mCount = count;
        fault.mResult = result;
        QVERIFY(Begin(console));
        PutScene(1, "Verse");
        PutLibrary(2, "Vocal EQ");
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(Run(true), phase);
        QCOMPARE(Status(), status);
        QTRY_COMPARE(ShowsLine(), line);
    }

    // A pull after a push of the same session asks for the console's lists
    // again and brings back what the console holds now: the scenes and the
    // library pushed, not an empty show.
    void pullAfterPushPullsWhatTheConsoleHolds()
    {
        QVERIFY(Begin(sEmulatorSync()));
        PutScene(0, "Intro");
        PutScene(2, "Chorus");
        PutLibrary(1, "Vocal EQ");
        NameLiveState("Pushed show");
        const QMap<QString, QByteArray> pushed = LiveShow();
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(Run(true), QString("pushed"));
        QCOMPARE(Run(false), QString("pulled"));
        QCOMPARE(Status(), QString("Pull Complete"));
        QCOMPARE(LiveShow(), pushed);
        QCOMPARE(ConsoleShow(mEmulator->Sync()), pushed);
        QTRY_COMPARE(WorkingCopyShow(), pushed);
        QVERIFY2(NotSyncMessages().isEmpty(), qPrintable(NotSyncMessages().join(" | ")));
    }

    // The link drops in the middle of a pull: the show is put back from the
    // working copy, the page says so and that a pull was cut, the operation
    // ends with the link, and nothing of the console's half-delivered show
    // stays.
    void cutPullKeepsTheShow()
    {
        sEmulatorSync console;
        console.mScenes[0] = NamedImage("Console A");
        console.mScenes[1] = NamedImage("Console B");
        console.mLibraries[6] = Record("Console lib");
        console.mState = NamedImage("Console show");
        console.mItemDrop.mParam = 29;  // the library pull: scenes and state have arrived
        console.mItemDrop.mIndex = 6;
        QVERIFY(Begin(console));
        const QMap<QString, QByteArray> mine = PutOwnWork();
        QVERIFY(SyncFromShowsPage());
        const QMap<QString, QByteArray> workingCopy = Folder(cFileIO::GetCurrentShowDirectory());
        QVERIFY(mWorld->Press("editorSyncPage/pullButton"));
        QVERIFY(mWorld->Press("syncConfirm/yes"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("editorSyncPage/failure"), 30000);
        QTRY_COMPARE(LiveShow(), mine);
        QVERIFY2(mWorld->Find("editorSyncPage/failureText")
                     ->property("text")
                     .toString()
                     .endsWith("\nThe pull did not complete: the show was kept as it was."),
                 qPrintable(mWorld->Find("editorSyncPage/failureText")->property("text").toString()));
        QCOMPARE(Folder(cFileIO::GetCurrentShowDirectory()), workingCopy);
        QCOMPARE(WorkingCopyShow(), mine);
        cShowManager* shows = cConnectionInterface::Instance()->showManager();
        QTRY_COMPARE(shows->syncManager()->SyncDriver()->State(), int(cShowSyncDriver::STATE_IDLE));
        QVERIFY(!shows->syncManager()->SyncDriver()->GetSyncOperation().active);
        QVERIFY(mWorld->Press("failureBack"));
        QTRY_VERIFY_WITH_TIMEOUT(!mWorld->Shown("editorSyncPage"), 10000);
        QCOMPARE(LiveShow(), mine);
        QCOMPARE(Folder(cFileIO::GetCurrentShowDirectory()), workingCopy);
        QTRY_COMPARE(ShowsLine(),
                     QString("Sync: the pull from Stage Left (127.0.0.1) was broken off: The console closed "
                             "the connection. The show was kept as it was."));
    }

    // A pull of 20 scenes, the state and 2 libraries completes on the wire,
    // but the disk holding the working copy fills in the middle of its save:
    // the pull is a failed pull.  The page says so and why, the live show is
    // the offline work again (state, scenes, libraries), the working copy is
    // the one saved before the pull, byte for byte, nothing is left beside
    // it, and "Go to editor" goes on with the offline work.
    void pullOntoAFullDiskIsAFailedPull()
    {
        // The application's data folder (the working copy's parent) on a
        // small file system of its own.
        MemoryFolder::SmallFileSystem disk(cFileIO::GetAppLocalDataPath(), 8 << 20);
        if (!disk.IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        sEmulatorSync console;
        for (int i = 0; i < 20; ++i)
            console.mScenes[i] = NamedImage(qPrintable(QString("Console %1").arg(i)));
        console.mLibraries[1] = Record("Console lib A");
        console.mLibraries[7] = Record("Console lib B");
        console.mState = NamedImage("Console show");
        QVERIFY(Begin(console));
        const QMap<QString, QByteArray> mine = PutOwnWork();
        QVERIFY(SyncFromShowsPage());
        const QMap<QString, QByteArray> workingCopy = Folder(cFileIO::GetCurrentShowDirectory());
        QCOMPARE(WorkingCopyShow(), mine);
        // Room for the working copy saved again as the pull starts (3 images
        // and a library beside the old copy), not for the 21 images pulled:
        // the save runs out of room after a few scenes.
        QVERIFY(disk.FillTo(700 * 1024));

        QCOMPARE(Run(false), QString("failed"));
        QCOMPARE(Status(), QString("The pulled show could not be stored: No space left on device. "
                                   "The show was kept as it was."));
        QTRY_COMPARE(ShowsLine(), QString("Sync: The pulled show could not be stored: No space left on device. "
                                          "The show was kept as it was."));
        if (const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR"); !dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/editorsync_pull_full_disk.png");
        QCOMPARE(ConsoleShow(mEmulator->Sync()).size(), 23);  // the console's show came whole
        QTRY_COMPARE(LiveShow(), mine);
        QCOMPARE(Folder(cFileIO::GetCurrentShowDirectory()), workingCopy);
        cStagedFolder::WaitForDiscards();
        QCOMPARE(QDir(cFileIO::GetAppLocalDataPath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{".filler", "CurrentShow"}));
        QVERIFY(!mWorld->Shown("editorSyncPage/storeAsShowButton"));
        QVERIFY(!mWorld->Find("editorSyncPage/goToEditorButton")->property("highlighted").toBool());

        QVERIFY(GoToEditor());
        const cConnectionStatus* normal = cConnectionInterface::Instance()->connectionManager()->normalConnection();
        QTRY_COMPARE_WITH_TIMEOUT(int(normal->currentState()), int(cConnectionInterfaceStateMachine::ConnectedState),
                                  10000);
        QTRY_COMPARE(LiveShow(), mine);
        QCOMPARE(Folder(cFileIO::GetCurrentShowDirectory()), workingCopy);
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_RO7));
    }

    // A pull stored as a show onto a working folder whose disk is full: the
    // page says it was not stored and why, in the colour of a failure, as
    // the Shows page does; no show folder is left.
    void storeAsShowOntoAFullDiskSaysWhy()
    {
        MemoryFolder::SmallFileSystem disk(mWork.path() + "/SHOWS", 4 << 20);
        if (!disk.IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        sEmulatorSync console;
        console.mScenes[0] = NamedImage("Console 0");
        console.mState = NamedImage("Console show");
        QVERIFY(Begin(console));
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(Run(false), QString("pulled"));
        QVERIFY(disk.FillTo(0));
        QVERIFY(mWorld->Press("editorSyncPage/storeAsShowButton"));
        mWorld->Find("editorSyncPage/syncShowNameInput")->setProperty("text", "From console");
        QVERIFY(mWorld->Press("editorSyncPage/syncNameOk"));
        QObject* status = mWorld->Find("editorSyncPage/syncStatus");
        QTRY_COMPARE(status->property("text").toString(), QString("The show was not stored: No space left on device."));
        QCOMPARE(status->property("color").value<QColor>(), QColor("#ff5a4f"));
        if (const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR"); !dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/editorsync_store_full_disk.png");
        cStagedFolder::WaitForDiscards();
        QCOMPARE(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{".filler"});
        // With room again the same store works, and says so in plain text.
        disk.Unfill();
        QVERIFY(mWorld->Press("editorSyncPage/storeAsShowButton"));
        mWorld->Find("editorSyncPage/syncShowNameInput")->setProperty("text", "From console");
        QVERIFY(mWorld->Press("editorSyncPage/syncNameOk"));
        QTRY_COMPARE(status->property("text").toString(), QString("Store: Success"));
        QCOMPARE(status->property("color").value<QColor>(), QColor("#9aa1ad"));
    }

    // "Sync with console" names the console before it starts; a push of the
    // offline RO-7 show to a KX-R console asks first, naming both models (a
    // pull too): No sends nothing, Yes pushes.
    void pushToAnotherModelAsksFirst()
    {
        QVERIFY(Begin(sEmulatorSync(), BOX_TYPE_KXR));
        PutScene(0, "Intro");
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(mWorld->Find("showsPage/syncTarget")->property("text").toString(),
                 QString("With Stage Left (127.0.0.1)"));
        QCOMPARE(mWorld->Find("showsPage/statusText")->property("text").toString(),
                 QString("Sync: connecting to Stage Left (127.0.0.1)"));
        QVERIFY(mWorld->Press("editorSyncPage/pushButton"));
        QCOMPARE(mWorld->Find("syncConfirm/question")->property("text").toString(),
                 QString("Push a RO-7 show to a KX-R console? Stage Left is a KX-R; the offline show was made for a "
                         "RO-7. Its show (current state, scenes and libraries) is replaced by the offline work."));
        QVERIFY(mWorld->Press("syncConfirm/no"));
        // A pull names both models too.
        QVERIFY(mWorld->Press("editorSyncPage/pullButton"));
        QCOMPARE(
            mWorld->Find("syncConfirm/question")->property("text").toString(),
            QString("Pull a KX-R show from Stage Left? Stage Left is a KX-R; the offline show was made for a RO-7. "
                    "The offline work (current state, scenes and libraries) is replaced by the console's KX-R "
                    "show."));
        QVERIFY(mWorld->Press("syncConfirm/no"));
        QTest::qWait(300);
        for (const sEmulatorFrame& frame : mEmulator->SyncRequests())
            QVERIFY(SyncRequestOf(frame) != SYNC_EDITOR);
        QVERIFY(mWorld->Press("editorSyncPage/pushButton"));
        QVERIFY(mWorld->Press("syncConfirm/yes"));
        QObject* panel = mWorld->Find("editorSyncPage/syncPanel");
        QTRY_COMPARE_WITH_TIMEOUT(panel->property("phase").toString(), QString("pushed"), 40000);
        QVERIFY(mEmulator->Sync().mScenes.contains(0));
    }

    // A pull of 300 scenes, the state and 100 libraries: the heartbeat keeps
    // its second all through the pull and the storing of the pulled show
    // (the console drops a link silent for 5 to 6 s), also while the link's
    // own thread is held up as long as the store takes (3 s here); the page
    // says that the show is being stored while it is; and "Go to editor"
    // ends the link with the sync, before the offline editor starts.
    void linkEndsWithItsSync_data()
    {
        QTest::addColumn<int>("storeMs");  // the store's extra length, the link's thread busy as long
        QTest::newRow("as-it-comes") << 0;
        QTest::newRow("slow-store-busy-link") << 3000;  // a slow store, the link's thread busy
    }
    void linkEndsWithItsSync()
    {
        QFETCH(int, storeMs);
        sEmulatorSync console;
        for (int i = 0; i < 300; ++i)
            console.mScenes[i] = NamedImage(qPrintable(QString("Console %1").arg(i)));
        for (int i = 0; i < 100; ++i)
            console.mLibraries[i] = Record(qPrintable(QString("Lib %1").arg(i)));
        console.mState = NamedImage("Console show");
        QVERIFY(Begin(console));
        // The store as the application makes it, with what the page says as
        // it begins, and as long as the row asks for, the link's thread
        // held up meanwhile.
        cShowManager* shows = cConnectionInterface::Instance()->showManager();
        QString storingStatus;
        bool linkHeld = storeMs == 0;
        shows->syncManager()->SetPullStore(
            [this, shows, storeMs, &storingStatus, &linkHeld]
            {
                storingStatus = Status();
                if (storeMs > 0)
                {
                    if (QThread* link = cNetworkConnection::Instance()->CurrentConnectionThread())
                    {
                        auto* job = new QObject;
                        job->moveToThread(link);
                        linkHeld = QMetaObject::invokeMethod(
                            job,
                            [job, storeMs]
                            {
                                QThread::msleep(ulong(storeMs));
                                delete job;
                            },
                            Qt::QueuedConnection);
                    }
                    QThread::msleep(ulong(storeMs));
                }
                shows->ScenePullCompleteSlot();
            });
        QVERIFY(SyncFromShowsPage());
        const int64_t from = cConsoleEmulator::NowNs();
        // The page hears of a pull once its show is stored.
        QCOMPARE(Run(false), QString("pulled"));
        const int64_t stored = cConsoleEmulator::NowNs();
        QVERIFY(linkHeld);
        QCOMPARE(storingStatus, QString("Storing the show…"));
        QCOMPARE(Status(), QString("Pull Complete"));
        QList<int64_t> beats{from};
        for (const sEmulatorFrame& beat : mEmulator->FramesOfType(5, sEmulatorFrame::LINK_UDP))
            if (beat.mReceivedNs > from)
                beats << beat.mReceivedNs;
        beats << stored;
        for (qsizetype i = 1; i < beats.size(); ++i)
            QVERIFY2(beats[i] - beats[i - 1] <= 1500000000,
                     qPrintable(QString("a heartbeat gap of %1 ms, %2 ms after the pull began")
                                    .arg((beats[i] - beats[i - 1]) / 1000000)
                                    .arg((beats[i - 1] - from) / 1000000)));

        bool linkAtEditorStart = true;
        cConnectionManager* connections = cConnectionInterface::Instance()->connectionManager();
        const QMetaObject::Connection started = connect(
            connections, &cConnectionManager::offlineModeConnectedSignal, this,
            [&linkAtEditorStart] { linkAtEditorStart = cNetworkConnection::Instance()->HasCurrentConnection(); });
        QVERIFY(mWorld->Press("editorSyncPage/goToEditorButton"));
        disconnect(started);
        QVERIFY(!linkAtEditorStart);
        QTRY_COMPARE(mEmulator->ClientCount(), 0);
        QTRY_VERIFY(!mWorld->Shown("editorSyncPage") && mWorld->Shown("homePage"));
    }

    // Waiting for a console that never enters sync mode, the link ends: the
    // operation ends with it, and the next sync connection does not start
    // the old one.
    void operationEndsWithItsLink()
    {
        sEmulatorSync console;
        console.mSyncReady = false;
        QVERIFY(Begin(console));
        QVERIFY(SyncFromShowsPage());
        QVERIFY(mWorld->Press("editorSyncPage/pushButton"));
        QVERIFY(mWorld->Press("syncConfirm/yes"));
        cShowManager* shows = cConnectionInterface::Instance()->showManager();
        QTRY_VERIFY(shows->syncManager()->SyncDriver()->GetSyncOperation().active);
        // The run has begun: it asks the console for readiness.
        QTRY_COMPARE(shows->syncManager()->SyncDriver()->State(), int(cShowSyncDriver::STATE_SYNC_REQUEST));
        mEmulator->CloseConnections();
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("editorSyncPage/failure"), 20000);
        QTRY_VERIFY(!shows->syncManager()->SyncDriver()->GetSyncOperation().active);
        QTRY_COMPARE(shows->syncManager()->SyncDriver()->State(), int(cShowSyncDriver::STATE_IDLE));
        QVERIFY(mWorld->Press("failureBack"));
        QTRY_VERIFY_WITH_TIMEOUT(!mWorld->Shown("editorSyncPage"), 10000);
        QTRY_COMPARE(ShowsLine(),
                     QString("Sync: the push to Stage Left (127.0.0.1) was broken off: The console closed the "
                             "connection. Nothing was changed."));
        // A new sync connection: the panel starts idle and nothing is asked
        // of the console until the engineer asks.
        mEmulator->ClearFrames();
        QVERIFY(SyncFromShowsPage());
        QCOMPARE(mWorld->Find("editorSyncPage/syncPanel")->property("phase").toString(), QString("idle"));
        QTest::qWait(500);
        for (const sEmulatorFrame& frame : mEmulator->SyncRequests())
            QVERIFY(SyncRequestOf(frame) != SYNC_EDITOR);
    }
};

NORVIK_SPLIT_TEST_MAIN(tst_showsyncfaults)
#include "tst_showsyncfaults.moc"
