// Leaving the offline work while it cannot be saved, for real: the
// application's folders (settings, data with the working copy, the working
// folder) lie on a small memory file system of the test's own, in a private
// mount namespace, filled to the last byte.  The application runs offline
// with the main document.  "Log out" and "Apply" of another console model
// must then stay where they are and ask ("Try again", "Leave without
// saving", "Cancel"); the working copy on disk and the live show stay as
// they were until the user chooses, and only "Leave without saving" leaves
// the work unsaved.  A window closed while the question is up asks too.
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/root/connectioninterface.h"
#include "liveshow.h"
#include "mainworld.h"
#include "mirror/live/livesystem.h"
#include "mirror/templates/modeltemplates.h"
#include "scenes/manager/scenemanager.h"
#include "services/gui/editorsettings.h"
#include "services/settings/persistentlocalsettings.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/stagedfolder.h"
#include "smallstore.h"
#include "support/layoutcheck.h"
#include "support/memoryfolder.h"

namespace
{
using namespace LiveShowFixture;

const char* const kLogoutText = "The show could not be saved before logging out: No space left on device. The "
                                "working copy keeps the show as last saved.";
const char* const kModelText = "The show could not be saved before changing the console model: No space left on "
                               "device. The working copy keeps the show as last saved.";
}  // namespace

class tst_leavefailures : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    QTemporaryDir mCache;
    std::unique_ptr<MemoryFolder::SmallFileSystem> mDisk;
    std::unique_ptr<MainWorld> mWorld;

    QString Work() const { return mStore.path() + "/work"; }
    cShowManager* Shows() const { return cConnectionInterface::Instance()->showManager(); }
    cEditorSettings* Editor() const { return cConnectionInterface::Instance()->menu()->editorSettings(); }
    const cConnectionStatus* Normal() const
    {
        return cConnectionInterface::Instance()->connectionManager()->normalConnection();
    }

    // The show's files: the working copy and the working folder, with
    // their bytes (the settings file is not the show's).
    static QMap<QString, QByteArray> FilesOf(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            QFile file(path);
            files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        }
        return files;
    }
    QMap<QString, QByteArray> Files() const
    {
        cStagedFolder::WaitForDiscards();
        QMap<QString, QByteArray> files = FilesOf(cFileIO::GetAppLocalDataPath());
        files.insert(FilesOf(Work()));
        return files;
    }
    // The working copy's files among `files`.
    static QMap<QString, QByteArray> WorkingCopyOf(const QMap<QString, QByteArray>& files)
    {
        QMap<QString, QByteArray> copy;
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it.key().startsWith(cFileIO::GetCurrentShowDirectory() + '/'))
                copy.insert(it.key(), it.value());
        return copy;
    }
    // The state's name in the working copy.
    static QByteArray WorkingCopyName()
    {
        cScene state;
        if (cSceneManager::InitSceneFromPath(&state, cFileIO::GetCurrentShowDirectory() + "/NVDATA.DAT") !=
            cSceneManager::SUCCESS)
            return "unreadable";
        return QByteArray(state.Data().name);
    }
    QString LeaveText() const { return mWorld->Find("leavePanel/leaveReason")->property("text").toString(); }
    void Shot(const QString& name) const
    {
        const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/leavefailures_" + name + ".png");
    }
    // A fresh start, offline on the home page as a RO-7, with work saved
    // ("Saved work") and more done since ("Unsaved work", a scene).
    bool BringUp()
    {
        const QString warnings = MainWorld::Close(mWorld);
        if (!warnings.isEmpty())
            qWarning("%s", qPrintable(warnings));
        cPersistentLocalSettings::Instance()->setOfflineBoxID(int(BOX_TYPE_RO7));
        mWorld = std::make_unique<MainWorld>();
        if (!mWorld->Load() || !QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 5000) ||
            !mWorld->Press("connectButton") || !QTest::qWaitFor([this] { return mWorld->Shown("homePage"); }, 10000))
            return false;
        NameLiveState("Saved work");
        if (Shows()->archiveCurrentShow() != 0)
            return false;
        NameLiveState("Unsaved work");
        PutScene(4, "Unsaved scene");
        return warnings.isEmpty();
    }
    // The question is up over the page, with the text; nothing changed.
    void ExpectAsked(const char* text, const QMap<QString, QByteArray>& files, const QMap<QString, QByteArray>& live)
    {
        QTRY_VERIFY(mWorld->Shown("leavePanel"));
        QCOMPARE(LeaveText(), QString(text));
        QVERIFY(mWorld->Shown("homePage"));
        QCOMPARE(int(Normal()->currentState()), int(cConnectionInterfaceStateMachine::ConnectedState));
        QCOMPARE(Files(), files);
        QCOMPARE(LiveShow(), live);
        QCOMPARE(WorkingCopyName(), QByteArray("Saved work"));
    }

private slots:
    void initTestCase()
    {
        SmallStore::Prepare(mStore, mCache, mDisk, Work());
        if (!SmallStore::Ready(mDisk))
            return;
        // Each case ends the session or closes the window: the application
        // stays, as a test needs it.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanupTestCase()
    {
        if (mDisk)
            mDisk->Unfill();
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        cStagedFolder::WaitForDiscards();
    }
    void cleanup()
    {
        if (mDisk)
            mDisk->Unfill();
    }

    // Log out with unsaved work on a full disk: it asks, and again after a
    // "Try again" that still fails.  "Cancel" stays in the editor (and a
    // window close then asks as the quit does); "Leave without saving" logs
    // out with the working copy as last saved; "Try again" once there is
    // room saves the work, then logs out.
    void logOutWithUnsavedWorkAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "leaveCancel";
        QTest::newRow("leave without saving") << "leaveWithoutSaving";
        QTest::newRow("try again") << "leaveRetry";
    }
    void logOutWithUnsavedWorkAsks()
    {
        QFETCH(QString, answer);
        if (!mDisk)
            QSKIP("No small disk");
        QVERIFY(BringUp());
        const QMap<QString, QByteArray> live = LiveShow();
        const QMap<QString, QByteArray> files = Files();
        QVERIFY(mDisk->FillTo(0));

        QVERIFY(mWorld->Press("logoutButton"));
        ExpectAsked(kLogoutText, files, live);
        Shot("logout");
        // The question whole at every standard size: its text and its three
        // buttons in the window, side by side.  (The strict check would
        // count the page under the panel as overlapping it.)
        if (answer == "leaveCancel")
        {
            const QSize size = mWorld->Window()->size();
            for (const QSize& at : layoutcheck::StandardSizes())
            {
                QVERIFY(layoutcheck::Resize(mWorld->Window(), at));
                const QRectF window(QPointF(0, 0), QSizeF(at));
                QList<QRectF> buttons;
                for (const char* name :
                     {"leavePanel/leaveRetry", "leavePanel/leaveWithoutSaving", "leavePanel/leaveCancel"})
                {
                    const QQuickItem* button = mWorld->Item(name);
                    const QRectF rect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
                    QVERIFY2(window.contains(rect), name);
                    for (const QRectF& other : std::as_const(buttons))
                        QVERIFY2(!other.intersects(rect), name);
                    buttons << rect;
                }
                const QQuickItem* reason = mWorld->Item("leavePanel/leaveReason");
                QVERIFY(!reason->property("truncated").toBool());
                QVERIFY(window.contains(reason->mapRectToScene(QRectF(0, 0, reason->width(), reason->height()))));
            }
            QVERIFY(layoutcheck::Resize(mWorld->Window(), size));
        }
        QVERIFY(mWorld->Press("leavePanel/leaveRetry"));
        ExpectAsked(kLogoutText, files, live);

        if (answer == "leaveRetry")
            mDisk->Unfill();
        QVERIFY(mWorld->Press(qPrintable("leavePanel/" + answer)));
        QTRY_VERIFY(!mWorld->Shown("leavePanel"));
        if (answer == "leaveCancel")
        {
            QVERIFY(mWorld->Shown("homePage"));
            QCOMPARE(int(Normal()->currentState()), int(cConnectionInterfaceStateMachine::ConnectedState));
            QCOMPARE(Files(), files);
            QCOMPARE(LiveShow(), live);
            // Closing the window still asks: the work is not saved.
            mWorld->Window()->close();
            QTRY_VERIFY(mWorld->Shown("quitPanel"));
            QVERIFY(mWorld->Window()->isVisible());
            QVERIFY(mWorld->Press("quitPanel/quitWithoutSaving"));
            QTRY_VERIFY(!mWorld->Window()->isVisible());
            QCOMPARE(Files(), files);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 10000);
        QCOMPARE(int(Normal()->currentState()), int(cConnectionInterfaceStateMachine::DisconnectedState));
        if (answer == "leaveWithoutSaving")
        {
            QCOMPARE(Files(), files);
            QCOMPARE(WorkingCopyName(), QByteArray("Saved work"));
            // The user chose: the window closes from the login page without
            // a question, and nothing is saved on the way.
            mDisk->Unfill();
            mWorld->Window()->close();
            QTRY_VERIFY(!mWorld->Window()->isVisible());
            cApplication::Instance()->AppMayTerminateSlot();
            QCOMPARE(WorkingCopyName(), QByteArray("Saved work"));
        }
        else
        {
            QCOMPARE(WorkingCopyName(), QByteArray("Unsaved work"));
            QVERIFY(QFileInfo::exists(cFileIO::GetCurrentShowDirectory() + "/SCENE004.DAT"));
        }
    }

    // "Apply" of another console model on the Setup page with unsaved work
    // on a full disk: it asks, the model stays.  "Cancel" keeps the model
    // and drops the choice; "Leave without saving" changes the model with
    // the working copy as last saved; "Try again" once there is room saves
    // the work, then changes the model.
    void modelChangeWithUnsavedWorkAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "leaveCancel";
        QTest::newRow("leave without saving") << "leaveWithoutSaving";
        QTest::newRow("try again") << "leaveRetry";
    }
    void modelChangeWithUnsavedWorkAsks()
    {
        QFETCH(QString, answer);
        if (!mDisk)
            QSKIP("No small disk");
        QVERIFY(BringUp());
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        cMenuModel* models = Editor()->offlineBoxIdMenuModel();
        models->setCurrentIndex(models->indexForValue(int(BOX_TYPE_DI5)));
        QVERIFY(Editor()->changeIsPendingOfflineBoxId());
        const QMap<QString, QByteArray> live = LiveShow();
        const QMap<QString, QByteArray> files = Files();
        QVERIFY(mDisk->FillTo(0));

        QVERIFY(mWorld->Press("applyModel"));
        ExpectAsked(kModelText, files, live);
        Shot("model");
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_RO7));
        QVERIFY(Editor()->changeIsPendingOfflineBoxId());
        QVERIFY(mWorld->Press("leavePanel/leaveRetry"));
        ExpectAsked(kModelText, files, live);
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_RO7));

        if (answer == "leaveRetry")
            mDisk->Unfill();
        QVERIFY(mWorld->Press(qPrintable("leavePanel/" + answer)));
        QTRY_VERIFY(!mWorld->Shown("leavePanel"));
        QVERIFY(mWorld->Shown("setupPage"));
        if (answer == "leaveCancel")
        {
            QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_RO7));
            QVERIFY(!Editor()->changeIsPendingOfflineBoxId());
            QCOMPARE(Files(), files);
            QCOMPARE(LiveShow(), live);
            return;
        }
        // The working copy as the choice left it, then the other model.
        const QByteArray saved = answer == "leaveRetry" ? "Unsaved work" : "Saved work";
        QCOMPARE(WorkingCopyName(), saved);
        if (answer == "leaveWithoutSaving")
            QCOMPARE(FilesOf(cFileIO::GetCurrentShowDirectory()), WorkingCopyOf(files));
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), int(BOX_TYPE_DI5));
        QTRY_COMPARE_WITH_TIMEOUT(
            []
            {
                cCMNetLocker lock;
                return int(gCMNetSystem->GetBoxId());
            }(),
            int(BOX_TYPE_DI5), 10000);
    }
};

QTEST_MAIN(tst_leavefailures)
#include "tst_leavefailures.moc"
