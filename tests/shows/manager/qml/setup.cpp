// The Shows page's bench: the application's QML registration, the offline
// family hub with the local responders and the KX7 template as its default
// scene, a working folder of the test's own, the scene, library and show
// managers over it ("shows", "scenes", "libraries"), the file helper
// ("fileIO", which makes the folder chooser's new folders), and "bench", which
// fills the live work, writes shows with damaged files, relists and raises
// the show-manager driver's notifications; the desktop URL handler is a
// recorder ("bench.shares()").
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "drivers/responders/responderhub.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/fileio.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showfixture.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/showmanagerdriver.h"
#include "shows/manager/stagedfolder.h"
#include "support/fakemounttable.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/urlrecorder.h"
#include "support/withoutoverride.h"

#include <memory>
#include <sys/stat.h>

class cShowBench : public QObject
{
    Q_OBJECT

public:
    cShowBench(cShowManager* shows, cSceneManager* scenes, cQtWorkingFSManager* working, QObject* parent)
        : QObject(parent), mShows(shows), mScenes(scenes), mWorking(working)
    {
    }

    // The share folder opened by each share (the desktop handler is a
    // recorder).
    Q_INVOKABLE int shares() const { return int(mUrls.opened.size()); }
    Q_INVOKABLE void forgetShares() { mUrls.opened.clear(); }

    // `count` stored scenes from slot 0 and `libraries` gate libraries.
    Q_INVOKABLE void fill(int count, int libraries)
    {
        mScenes->ClearSceneFlags();
        for (int i = 0; i < count; ++i)
        {
            cScene scene(DriverFixture::Template());
            scene.Rename(qPrintable(QStringLiteral("Scene %1").arg(i)));
            mScenes->StoreScene(scene, i);
        }
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
        cCMNetLocker lock;
        for (int i = 0; i < cLibraryManager::kUserSlots; ++i)
            recipient->mSlots[size_t(i)].SetValid(false);
        for (int i = 0; i < libraries; ++i)
            recipient->mSlots[size_t(i)] = LibraryFixture::Record(LIB_TYPE_GATE, "Gate");
    }
    // Flips a byte of a file of show `number` (its check fails).
    Q_INVOKABLE void damage(int number, const QString& file)
    {
        const QString path = mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number) + '/' + file;
        QByteArray bytes = LibraryFixture::Read(path);
        bytes[300] = char(bytes[300] ^ 0x40);
        LibraryFixture::Write(path, bytes);
    }
    // Lays the user's entries in the folder of show `number`: a name
    // ending in "/" a folder, else a file.
    Q_INVOKABLE void plant(int number, const QStringList& names)
    {
        const QString folder = mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number) + '/';
        for (const QString& name : names)
            if (name.endsWith('/'))
                QDir().mkpath(folder + name);
            else
                LibraryFixture::Write(folder + name, "the user's");
    }
    Q_INVOKABLE void removeShows()
    {
        for (const QString& name : QDir(mWorking->showsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(mWorking->showsPath() + '/' + name).removeRecursively();
        relist();
    }
    // The working copy's files, by name; and the working copy emptied.
    Q_INVOKABLE QStringList workingCopyFiles() const
    {
        return QDir(cFileIO::GetCurrentShowDirectory()).entryList(QDir::Files, QDir::Name);
    }
    Q_INVOKABLE void clearWorkingCopy() { QDir(cFileIO::GetCurrentShowDirectory()).removeRecursively(); }
    Q_INVOKABLE void relist() { mShows->RebuildShowModelAtPath(mWorking->showsPath(), false); }
    // No working folder chosen (false), or the bench's own again.
    Q_INVOKABLE void useWorkingFolder(bool on)
    {
        if (mWork.isEmpty())
            mWork = mWorking->workingDirString();
        mWorking->setWorkingDirUrl(on ? QUrl::fromLocalFile(mWork) : QUrl());
    }
    // The working folder's SCENES read-only, the bench then without the
    // rights that pass over it (as a user); or writable again, with them.
    Q_INVOKABLE void lockScenes(bool locked) { LockFolderAsUser(scenesPath(), locked, mUser); }
    // The folder of show `number` closed to its owner (0000), the bench then
    // as a user; or open again, with the rights.
    Q_INVOKABLE void closeShow(int number, bool closed)
    {
        const QByteArray folder = QFile::encodeName(mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number));
        if (!closed)
            mUser.reset();
        ::chmod(folder.constData(), closed ? 0 : 0755);
        if (closed)
            mUser = std::make_unique<cWithoutOverride>();
    }
    // The mode of the folder of show `number`.
    Q_INVOKABLE int showMode(int number) const
    {
        struct stat info = {};
        const QByteArray folder = QFile::encodeName(mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number));
        return ::lstat(folder.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    Q_INVOKABLE QString scenesPath() const { return mWorking->scenesPath(); }
    Q_INVOKABLE int storedScenes() { return ShowFixture::StoredScenes(*mScenes); }
    // A folder of the test's own outside the working folder (as a user
    // picks one for an export).
    Q_INVOKABLE QString otherFolder() const { return mOther.path(); }
    Q_INVOKABLE QUrl otherFolderUrl() const { return QUrl::fromLocalFile(mOther.path()); }
    Q_INVOKABLE bool makeOtherFolder(const QString& name) const { return QDir(mOther.path()).mkpath(name); }
    // What the other folder holds, by name; and all of it removed.
    Q_INVOKABLE QStringList otherEntries() const
    {
        return QDir(mOther.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    Q_INVOKABLE void clearOtherFolder() const
    {
        for (const QString& name : otherEntries())
        {
            const QString path = mOther.path() + '/' + name;
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    // Another program at work in SHOWS while the page asks: show folder
    // `number` moved out (into the other folder), a show folder written
    // (its SHOW.DAT only), a show's name written over in its SHOW.DAT.
    Q_INVOKABLE bool moveShowOut(int number) const
    {
        QDir().mkpath(mOther.path() + "/moved");
        const QString name = cShowManager::ShowFolderName(number);
        return QDir().rename(mWorking->showsPath() + '/' + name, mOther.path() + "/moved/" + name);
    }
    Q_INVOKABLE bool writeShow(int number, const QString& name) const
    {
        const QString folder = mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number);
        return QDir().mkpath(folder) && LibraryFixture::Write(folder + "/SHOW.DAT", cShowManager::ShowFileBytes(name));
    }
    Q_INVOKABLE bool retitleShow(int number, const QString& name) const
    {
        const QString path = mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number) + "/SHOW.DAT";
        return LibraryFixture::Write(path, cShowManager::ShowFileBytes(name));
    }
    // Another program puts show folder `number` back to its name while a
    // command holds it aside, at the command's step `step` (from 0).
    Q_INVOKABLE void putBackWhenHeld(int number, int step)
    {
        auto steps = std::make_shared<int>(0);
        const QString shows = mWorking->showsPath();
        const QString name = cShowManager::ShowFolderName(number);
        mShows->SetStepHook(
            [=]
            {
                if ((*steps)++ != step)
                    return;
                for (const QString& entry : QDir(shows).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
                    if (entry.startsWith('.' + name + "-held-"))
                        QDir().rename(shows + '/' + entry, shows + '/' + name);
            });
    }
    Q_INVOKABLE void stopPuttingBack() { mShows->SetStepHook({}); }
    Q_INVOKABLE QString showName(int number) const
    {
        return cShowManager::ShowNameFromFolder(mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number));
    }
    // The scene files of show `number`.
    Q_INVOKABLE int showScenes(int number) const
    {
        return int(
            cSceneManager::ListSceneFiles(mWorking->showsPath() + '/' + cShowManager::ShowFolderName(number)).size());
    }
    // Every file of the working folder, by its path there, with a digest
    // of its bytes.
    Q_INVOKABLE QVariantMap snapshot() const
    {
        // A folder a save replaced goes on a thread of its own.
        cStagedFolder::WaitForDiscards();
        QVariantMap files;
        const QString root = mWorking->workingDirString();
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            files.insert(QDir(root).relativeFilePath(path),
                         QString::fromLatin1(
                             QCryptographicHash::hash(LibraryFixture::Read(path), QCryptographicHash::Sha256).toHex()));
        }
        return files;
    }
    // The driver's notifications, as a console event would raise them.
    Q_INVOKABLE void overwriteStarted() { emit mShows->Driver()->ShowOverwriteStarted(); }
    Q_INVOKABLE void overwriteDone() { emit mShows->Driver()->ShowOverwriteDone(); }

private:
    cShowManager* mShows;
    cSceneManager* mScenes;
    cQtWorkingFSManager* mWorking;
    QString mWork;
    std::unique_ptr<cWithoutOverride> mUser;
    UrlRecorder mUrls;
    QTemporaryDir mOther;
};

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikShowTest", "tst_qml_shows");
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + "/data").toLocal8Bit());
    qputenv("TMPDIR", data.path().toLocal8Bit());
    const QString work = data.path() + "/work";
    QDir(work).removeRecursively();
    cFileIO::CreateWorkingFolder(work);

    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    {
        cCMNetLocker lock;
        auto* recipient = dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
        recipient->SetDefaultSceneForBox(new cScene(DriverFixture::Template()), 3);
    }
    auto* io = new cFileIO(new cFakeMountTable(), nullptr);
    auto* working = new cQtWorkingFSManager(io, io);
    working->setWorkingDirUrl(QUrl::fromLocalFile(work));
    auto* users = new cQtUserPermissionManager();
    auto* scenes = new cSceneManager(working, users);
    auto* libraries = new cLibraryManager(working);
    auto* shows = new cShowManager(scenes, libraries, working);
    engine.rootContext()->setContextProperty("shows", shows);
    engine.rootContext()->setContextProperty("scenes", scenes);
    engine.rootContext()->setContextProperty("libraries", libraries);
    engine.rootContext()->setContextProperty("workingFolder", working);
    engine.rootContext()->setContextProperty("fileIO", io);
    engine.rootContext()->setContextProperty("bench", new cShowBench(shows, scenes, working, &engine));
    hub->AtTeardown(
        [=]
        {
            delete shows;
            delete libraries;
            delete scenes;
            delete users;
            delete io;
        });
}

#include "setup.moc"
