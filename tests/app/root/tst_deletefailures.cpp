// Deletes that fail, for real: a file or folder that is a mount point of
// itself (a bind mount, in the test's private mount namespace) cannot be
// unlinked, removed or renamed (EBUSY, "Device or resource busy"), whoever
// asks, root included.  The application runs offline with the main
// document.  A show delete that would reach onto such a mount point is
// refused before anything is touched, naming it: the show stays whole and
// listed; a scene file that cannot be deleted is told through the alert.
// Every message names the system's reason for the call that failed.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>

#include "app/root/connectioninterface.h"
#include "liveshow.h"
#include "mainworld.h"
#include "mirror/templates/modeltemplates.h"
#include "scenes/manager/scenemanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/stagedfolder.h"

namespace
{
using namespace LiveShowFixture;

// Makes the entry at path a mount point of itself: it reads as before and
// cannot be removed or renamed until released.
bool MakeBusy(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) == 0;
}
void Release(const QString& path) { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
}  // namespace

class tst_deletefailures : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    QTemporaryDir mWork;
    std::unique_ptr<MainWorld> mWorld;
    QStringList mBusy;  // released at the end of each case

    QString Shows() const { return mWork.path() + "/SHOWS"; }
    cShowManager* ShowManager() const { return cConnectionInterface::Instance()->showManager(); }
    cSceneManager* SceneFiles() const { return cConnectionInterface::Instance()->sceneManager(); }
    QString Status() const { return mWorld->Find("showsPage/statusText")->property("text").toString(); }
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    bool Busy(const QString& path)
    {
        if (!MakeBusy(path))
            return false;
        mBusy << path;
        return true;
    }
    bool BringUp()
    {
        const QString warnings = MainWorld::Close(mWorld);
        if (!warnings.isEmpty())
            qWarning("%s", qPrintable(warnings));
        mWorld = std::make_unique<MainWorld>();
        return warnings.isEmpty() && mWorld->Load() &&
               QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 5000) && mWorld->Press("connectButton") &&
               QTest::qWaitFor([this] { return mWorld->Shown("homePage"); }, 10000);
    }
    // Every alert the window shows, read away.
    QStringList Alerts()
    {
        QStringList alerts;
        QObject* alert = mWorld->Find("errorAlert");
        while (alert->property("alertShown").toBool())
        {
            alerts << alert->property("alertTitle").toString() + "|" + alert->property("alertText").toString();
            QMetaObject::invokeMethod(alert, "acknowledge");
        }
        return alerts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(MainWorld::Prepare(mStore, mWork));
        QSettings().clear();
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->workingShowDir()->setValue(mWork.path());
        cPersistentLocalSettings::Instance()->setOfflineBoxID(int(BOX_TYPE_RO7));
        QVERIFY(BringUp());
        // A probe: only a private mount namespace lets the test mount.
        if (!MakeBusy(mWork.path()))
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        Release(mWork.path());
    }
    void cleanup()
    {
        for (const QString& path : std::as_const(mBusy))
            Release(path);
        mBusy.clear();
    }
    void cleanupTestCase()
    {
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        cStagedFolder::WaitForDiscards();
    }

    // A show deleted (or renamed) from the Shows page while one of its scene
    // files, its folder or its SHOW.DAT is a mount point (another drive, for
    // all the application can tell): nothing is moved or removed, the show
    // stays whole and listed, and the page names where the drive is mounted,
    // the delete's question already.  "<show>" stands for the show's folder.
    void showDeleteLeavesTheShowWholeOrGone_data()
    {
        QTest::addColumn<QString>("busy");    // in the show's folder: "" the folder itself
        QTest::addColumn<QString>("action");  // "delete" or "rename"
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("text");
        QTest::newRow("a scene file in use")
            << "SCENE002.DAT"
            << "delete"
            << "Delete \"Doomed\"? It cannot be deleted as it is: another drive is mounted at <show>/SCENE002.DAT. "
               "Nothing of it would be removed."
            << "The show was not deleted: another drive is mounted at <show>/SCENE002.DAT.";
        QTest::newRow("the folder in use")
            << ""
            << "delete"
            << "Delete \"Doomed\"? It cannot be deleted as it is: another drive is mounted at <show>. Nothing of it "
               "would be removed."
            << "The show was not deleted: another drive is mounted at <show>.";
        QTest::newRow("SHOW.DAT in use, renamed")
            << "SHOW.DAT"
            << "rename"
            << ""
            << "The show was not renamed: another drive is mounted at <show>/SHOW.DAT. Its name was kept.";
    }
    void showDeleteLeavesTheShowWholeOrGone()
    {
        QFETCH(QString, busy);
        QFETCH(QString, action);
        QFETCH(QString, question);
        QFETCH(QString, text);
        QVERIFY(BringUp());
        PutScene(0, "One");
        PutScene(2, "Two");
        PutScene(7, "Three");
        NameLiveState("Doomed");
        const int number = ShowManager()->saveCurrentShowToWorkingFolder("Doomed");
        QVERIFY(number >= 0);
        const QString folder = Shows() + '/' + cShowManager::ShowFolderName(number);
        const QStringList files = Entries(folder);
        QCOMPARE(files, (QStringList{"NVDATA.DAT", "SCENE000.DAT", "SCENE002.DAT", "SCENE007.DAT", "SHOW.DAT"}));
        QVERIFY(Busy(busy.isEmpty() ? folder : folder + '/' + busy));

        QVERIFY(mWorld->Press("pageButton_Utility"));
        QVERIFY(mWorld->Press("utilityTab_Shows"));
        QTRY_VERIFY(mWorld->Shown("showsPage"));
        // By its number: a case that failed may have left another "Doomed".
        const auto row = [&] { return ShowManager()->shows()->indexForValue(number); };
        QTRY_VERIFY(row() >= 0);
        ShowManager()->shows()->setCurrentIndex(row());
        if (action == "delete")
        {
            QVERIFY(mWorld->Press("showsPage/deleteButton"));
            QTRY_COMPARE(mWorld->Find("showsPage/confirmPanel")->property("question").toString(),
                         question.replace("<show>", folder));
            QVERIFY(mWorld->Press("showsPage/confirmPanel/yes"));
        }
        else
        {
            QVERIFY(mWorld->Press("showsPage/renameButton"));
            QVERIFY(mWorld->Find("showsPage/showNameInput")->setProperty("text", "Renamed"));
            QVERIFY(mWorld->Press("showsPage/nameOk"));
        }
        QTRY_COMPARE(Status(), text.replace("<show>", folder));
        if (const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR"); !dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/deletefailures_" + (action == "rename" ? "rename_" : "") +
                                                (busy.isEmpty() ? "folder" : "file") + ".png");
        cStagedFolder::WaitForDiscards();
        // Whole and listed, nothing hidden beside.
        QCOMPARE(Entries(folder), files);
        QVERIFY(row() >= 0);
        QCOMPARE(ShowManager()->shows()->ItemAt(row())->buttonText(), "Doomed");
        QVERIFY(!Entries(Shows()).join(' ').contains('.' + cShowManager::ShowFolderName(number) + '-'));
        Release(busy.isEmpty() ? folder : folder + '/' + busy);
        mBusy.clear();
        QCOMPARE(ShowManager()->deleteShow(row()), 0);
    }

    // A scene the user deletes from the editor whose file in the working
    // copy cannot be deleted, and a scene file of the working folder's
    // SCENES that cannot be deleted: both are told through the alert, with
    // the system's reason.
    void sceneDeleteThatFailsIsTold_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("alert");
        QTest::newRow("scene of the editor")
            << false
            << "Scene Delete|Scene 4 was not deleted from the working copy: Device or resource busy. It is gone from "
               "the editor; the working copy keeps its file.";
        QTest::newRow("scene file of SCENES")
            << true << "Scene Delete|Scene \"Scene 6\" was not deleted: Device or resource busy.";
    }
    void sceneDeleteThatFailsIsTold()
    {
        QFETCH(bool, working);
        QFETCH(QString, alert);
        // A slot of each case's own: the first leaves its file behind.
        const int slot = working ? 5 : 3;
        QVERIFY(BringUp());
        QCOMPARE(SceneFiles()->storeScene(slot, "Kept", true), 0);
        const QString key = QString("SCENE%1").arg(slot, 3, 10, QChar('0'));
        QTRY_VERIFY(LiveShow().contains(key));
        const QString local = cFileIO::GetCurrentShowDirectory() + '/' + key + ".DAT";
        QTRY_VERIFY(QFileInfo::exists(local));
        QString path = local;
        if (working)
        {
            SceneFiles()->RebuildStorageSceneModelAtPath(mWork.path() + "/SCENES", false);
            const int before = SceneFiles()->storageSceneMenuModel()->items()->count();
            QVERIFY(SceneFiles()->copyLocalToWorking(slot));
            QCOMPARE(SceneFiles()->storageSceneMenuModel()->items()->count(), before + 1);
            SceneFiles()->RebuildStorageSceneModelAtPath(mWork.path() + "/SCENES", false);
            const QStringList files = QDir(mWork.path() + "/SCENES").entryList(QDir::Files, QDir::Name);
            QVERIFY(!files.isEmpty());
            path = mWork.path() + "/SCENES/" + files.last();
        }
        const QByteArray bytes = LibraryFixture::Read(path);
        QVERIFY(Busy(path));
        QVERIFY(Alerts().isEmpty());

        if (working)
        {
            const cMenuModel* stored = SceneFiles()->storageSceneMenuModel();
            int row = -1;
            for (int i = 0; i < stored->items()->count(); ++i)
                if (stored->ItemAt(i)->subtext().endsWith(QFileInfo(path).fileName()))
                    row = i;
            QVERIFY(row >= 0);
            SceneFiles()->deleteWorking(row);
        }
        else
            SceneFiles()->deleteScene(slot);
        QObject* shown = mWorld->Find("errorAlert");
        QTRY_VERIFY(shown->property("alertShown").toBool());
        if (const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR"); !dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/deletefailures_scene_" + (working ? "working" : "editor") +
                                                ".png");
        QCOMPARE(Alerts(), QStringList{alert});
        QCOMPARE(LibraryFixture::Read(path), bytes);
        if (!working)
            QTRY_VERIFY(!LiveShow().contains(key));
    }
};

QTEST_MAIN(tst_deletefailures)
#include "tst_deletefailures.moc"
