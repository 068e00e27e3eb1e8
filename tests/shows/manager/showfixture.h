// The show manager's bench: the scene manager's bench (offline family hub
// over the KX7 state with the local responders, a working-folder manager
// over a fake mount table) with the library manager and the show manager
// over them, a working folder of the test's own and the four model
// templates as default scenes (ids 1, 2 and 3; 7 is left without one, so
// that its template recall fails).  Helpers for scenes, libraries, files and
// folder snapshots.
//
// Call ShowFixture::UsePrivateFolders() once, before the application object
// exists.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "mirror/live/livesystem.h"
#include "scenes/manager/scenefixture.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showmanager.h"

class ShowFixture
{
public:
    static void UsePrivateFolders() { SceneFixture::UsePrivateFolders(); }

    // A folder as {relative path: bytes}, hidden entries included.
    using Snapshot = QMap<QString, QByteArray>;

    static Snapshot Snap(const QString& folder)
    {
        Snapshot out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            out.insert(QDir(folder).relativeFilePath(path), LibraryFixture::Read(path));
        }
        return out;
    }
    // Every entry of a folder and its sub-folders as {relative path: what it
    // is}, never following a link and opening nothing but regular files:
    // "file <mode> <bytes>", "folder <mode>", "link <its text>", "other".
    static Snapshot Tree(const QString& folder)
    {
        Snapshot out;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            const QByteArray name = QFile::encodeName(path);
            struct stat info = {};
            QByteArray what = "other";
            if (::lstat(name.constData(), &info) != 0)
                what = "gone";
            else if (S_ISLNK(info.st_mode))
            {
                char text[4096] = {};
                const ssize_t n = ::readlink(name.constData(), text, sizeof text - 1);
                what = "link " + QByteArray(text, n > 0 ? int(n) : 0);
            }
            else if (S_ISDIR(info.st_mode))
                what = "folder " + QByteArray::number(info.st_mode & 07777, 8);
            else if (S_ISREG(info.st_mode))
                what = "file " + QByteArray::number(info.st_mode & 07777, 8) + ' ' + LibraryFixture::Read(path);
            out.insert(QDir(folder).relativeFilePath(path), what);
        }
        return out;
    }
    // The file's inode (0 when there is none).
    static quint64 Inode(const QString& path)
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
    }
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // A scene of the KX7 template with a name.
    static std::unique_ptr<cScene> NamedScene(const char* name)
    {
        auto scene = std::make_unique<cScene>(DriverFixture::Template());
        scene->Rename(name);
        return scene;
    }

    explicit ShowFixture(const QString& work) : io(new cFakeMountTable(), nullptr), working(&io)
    {
        CreateLocalResponders(hub.Hub());
        {
            cCMNetLocker lock;
            for (int model : {1, 2, 3})
                sceneRecipient()->SetDefaultSceneForBox(new cScene(DriverFixture::Template()), model);
        }
        working.setWorkingDirUrl(QUrl::fromLocalFile(work));
        scenes = std::make_unique<cSceneManager>(&working, &users);
        libraries = std::make_unique<cLibraryManager>(&working);
        Rebuild();
    }
    ~ShowFixture()
    {
        shows.reset();
        libraries.reset();
        scenes.reset();
    }

    // A fresh show manager (as after a start).
    void Rebuild()
    {
        shows.reset();
        shows = std::make_unique<cShowManager>(scenes.get(), libraries.get(), &working);
    }

    cSceneManagerRecipient* sceneRecipient()
    {
        return dynamic_cast<cSceneManagerRecipient*>(hub.Recipient(DEST_SCENEMANAGER));
    }
    cLibraryManagerRecipient* libraryRecipient()
    {
        return dynamic_cast<cLibraryManagerRecipient*>(hub.Recipient(DEST_LIBRARYMANAGER));
    }

    // Scenes `count` slots from 0, each named `prefix` and its number.
    void FillScenes(int count, const QString& prefix)
    {
        scenes->ClearSceneFlags();
        for (int i = 0; i < count; ++i)
            scenes->StoreScene(*NamedScene(qPrintable(prefix + QString::number(i))), i);
    }
    // Libraries in `count` user slots from 0.
    void FillLibraries(int count, const QString& prefix)
    {
        cCMNetLocker lock;
        for (int i = 0; i < cLibraryManager::kUserSlots; ++i)
            libraryRecipient()->mSlots[size_t(i)].SetValid(false);
        for (int i = 0; i < count; ++i)
            libraryRecipient()->mSlots[size_t(i)] =
                LibraryFixture::Record(LIB_TYPE_GATE, qPrintable(prefix + QString::number(i)));
    }
    // The live state's name field (16 bytes).
    void RenameLive(const char* name)
    {
        cCMNetLocker lock;
        LiveSystem()->NVData().Rename(name);
    }
    std::string LiveName()
    {
        cCMNetLocker lock;
        return LiveSystem()->NVData().GetName();
    }
    QByteArray LiveImage()
    {
        cCMNetLocker lock;
        LiveSystem()->NVData().UpdateImage();
        return QByteArray(reinterpret_cast<const char*>(LiveSystem()->NVData().Image()), int(NV_IMAGE_SIZE));
    }
    int StoredScenes() { return StoredScenes(*scenes); }
    static int StoredScenes(cSceneManager& manager)
    {
        int n = 0;
        for (int i = 0; i < cSceneManager::kMaxScenes; ++i)
        {
            sSceneInfo info;
            UWORD fade = 0;
            n += manager.GetSceneSummary(i, info, fade) && info.stored ? 1 : 0;
        }
        return n;
    }
    int ValidLibraries()
    {
        cCMNetLocker lock;
        int n = 0;
        for (int i = 0; i < cLibraryManager::kUserSlots; ++i)
            n += libraryRecipient()->mSlots[size_t(i)].IsValid() ? 1 : 0;
        return n;
    }

    DriverFixture hub;
    FakeOnlineSession session;
    cFileIO io;
    cQtWorkingFSManager working;
    cQtUserPermissionManager users;
    std::unique_ptr<cSceneManager> scenes;
    std::unique_ptr<cLibraryManager> libraries;
    std::unique_ptr<cShowManager> shows;
};
