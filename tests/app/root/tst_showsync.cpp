// Shows end to end: the application as start-up brings it up with the main
// document, working offline, the console emulator on 127.0.0.1 (private
// network namespace) holding a state, two scenes and a library.  An editor
// sync from the offline editor pulls them (the working copy and the offline
// model follow), the pull is stored as a show from the editor-sync page,
// the page goes back to the editor, and a recall of the stored show brings
// back exactly what the console held.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "emulator/emulator.h"
#include "mainworld.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/templates/modeltemplates.h"
#include "services/settings/persistentlocalsettings.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/stagedfolder.h"

namespace
{
QByteArray ImageOf(const cScene& scene)
{
    return QByteArray(reinterpret_cast<const char*>(scene.Image()), NV_IMAGE_SIZE);
}

QByteArray NamedImage(const char* name)
{
    cScene scene;
    LoadModelTemplate(BOX_TYPE_RO7, scene);
    scene.Rename(name);
    return ImageOf(scene);
}

cSceneManagerRecipient* Scenes()
{
    return dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}
cLibraryManagerRecipient* Libraries()
{
    return dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
}
QByteArray SceneSlot(int index)
{
    cCMNetLocker lock;
    return Scenes()->IsSceneValid(UWORD(index)) ? ImageOf(*Scenes()->GetScene(UWORD(index))) : QByteArray();
}
QByteArray LibrarySlot(int index)
{
    cCMNetLocker lock;
    const cLibrary& slot = Libraries()->mSlots[size_t(index)];
    return slot.IsValid() ? QByteArray(reinterpret_cast<const char*>(slot.Image()), NV_LIBRARY_SIZE) : QByteArray();
}
QByteArray LiveName()
{
    cCMNetLocker lock;
    return QByteArray(LiveSystem()->NVData().Data().name);
}
}  // namespace

class tst_showsync : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    QTemporaryDir mWork;
    std::unique_ptr<MainWorld> mWorld;

private slots:
    void initTestCase() { QVERIFY(MainWorld::Prepare(mStore, mWork)); }
    void cleanup()
    {
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    void pullStoreRecallCompare()
    {
        cConsoleEmulator emulator;
        sEmulatorSync held;
        held.mBoxId = BOX_TYPE_RO7;
        held.mScenes[0] = NamedImage("Intro");
        held.mScenes[4] = NamedImage("Finale");
        held.mLibraries[2] = LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Vocal EQ"));
        held.mState = NamedImage("Console show");
        emulator.SetSync(held);
        QVERIFY(emulator.Start());

        QSettings().clear();
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->workingShowDir()->setValue(mWork.path());
        cPersistentLocalSettings::Instance()->setOfflineBoxID(7);
        mWorld = std::make_unique<MainWorld>();
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        QVERIFY(!mWorld->Shown("editorSyncPage"));
        cConnectionInterface* root = cConnectionInterface::Instance();
        cShowManager* shows = root->showManager();
        QVERIFY(shows && shows->syncManager());

        // The Shows page's sync from the offline editor, to the console last
        // connected to.
        root->connectionManager()->syncConnection()->connectToHostByIpAddress("127.0.0.1", false);
        QTRY_VERIFY(mWorld->Shown("editorSyncPage"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("editorSyncPage/syncPanel"), 20000);
        QVERIFY(mWorld->Press("editorSyncPage/pullButton"));
        QVERIFY(mWorld->Press("syncConfirm/yes"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("editorSyncPage/storeAsShowButton"), 30000);

        // The pull is the working copy now, and the console's model the
        // offline model.
        QCOMPARE(LiveName(), QByteArray("Console show"));
        QCOMPARE(SceneSlot(4), held.mScenes[4]);
        QCOMPARE(LibrarySlot(2), held.mLibraries[2]);
        const QString current = cFileIO::GetCurrentShowDirectory();
        QTRY_COMPARE(QDir(current).entryList(QDir::Files),
                     (QStringList{"LIB002.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE004.DAT"}));
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_RO7));

        // Stored as a show.
        // The row of buttons is laid out (the store button has just come).
        QTRY_VERIFY(mWorld->Item("editorSyncPage/goToEditorButton")->x() > 0);
        QVERIFY(mWorld->Press("editorSyncPage/storeAsShowButton"));
        QTRY_VERIFY(mWorld->Shown("syncNamePanel"));
        mWorld->Find("syncShowNameInput")->setProperty("text", "Pulled");
        QVERIFY(mWorld->Press("syncNameOk"));
        QCOMPARE(mWorld->Find("syncStatus")->property("text").toString(), QString("Store: Success"));
        const QString show = mWork.path() + "/SHOWS/SHOW0000";
        QCOMPARE(QDir(show).entryList(QDir::Files),
                 (QStringList{"LIB002.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE004.DAT", "SHOW.DAT"}));

        // Back to the editor.
        QVERIFY(mWorld->Press("editorSyncPage/goToEditorButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!mWorld->Shown("editorSyncPage"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        // The home page shows at once, while the editor's start runs for a
        // few more ticks of the hub: it ends by recalling the working copy's
        // state.  A user's first tap comes long after; the test waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(int(root->connectionManager()->normalConnection()->currentState()),
                                  int(cConnectionInterfaceStateMachine::ConnectedState), 10000);
        QTRY_VERIFY(mWorld->Shown("homePage"));

        // Other work meanwhile; the recall brings the console's back.
        {
            cCMNetLocker lock;
            Scenes()->SetSceneValid(4, false);
            Libraries()->mSlots[2] = cLibrary();
            std::strcpy(LiveSystem()->NVData().Data().name, "Other");
        }
        shows->RebuildShowModelAtPath(mWork.path() + "/SHOWS", false);
        const int row = shows->shows()->IndexForButtonText("Pulled");
        QVERIFY(row >= 0);
        QCOMPARE(shows->recallShow(row), 0);
        QCOMPARE(LiveName(), QByteArray("Console show"));
        // A scene file marks its image as a scene (byte 0, outside the
        // checksum); the rest is the console's.
        QCOMPARE(SceneSlot(0).mid(1), held.mScenes[0].mid(1));
        QCOMPARE(SceneSlot(4).mid(1), held.mScenes[4].mid(1));
        QCOMPARE(LibrarySlot(2), held.mLibraries[2]);
        cStagedFolder::WaitForDiscards();
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_showsync test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_showsync.moc"
