// The scene pages' bench: the application's QML registration, the offline
// family hub (as "hub", with the local responders), and over it the users,
// a working folder of the bench's own, the scene manager ("sceneManager"),
// the units helper ("units") and "bench", which fills scenes, a cue
// list and scene files the way a show and the console would, and changes
// the files behind the page's back.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <memory>
#include <thread>

#include "drivers/responders/responderhub.h"
#include "metering/units/unitshelper.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/fileio.h"
#include "services/host/onlinesession.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "support/fakemounttable.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/withoutoverride.h"

#include <sys/stat.h>

namespace
{
const char* const kNames[] = {"Walk In", "Preset", "Welcome", "Speech", "Band Intro", "Song 1",
                              "Song 2",  "Ballad", "Song 4",  "Duet",   "Interval",   "Act 2 Open",
                              "Choir",   "Solo",   "Finale",  "Encore", "Bows",       "Walk Out"};

// Stands in for the composition root's answer.
class cBenchSession : public iOnlineSession
{
public:
    bool IsOnlineConnected() const override { return online; }
    bool online = false;
};

class cSceneBench : public QObject
{
    Q_OBJECT

public:
    cSceneBench(cQmlHubFixture* hub, cSceneManager* manager, cQtWorkingFSManager* working, QObject* parent)
        : QObject(parent), mHub(hub), mManager(manager), mWorking(working)
    {
    }

    // `count` stored scenes from slot 0, named, some with a crossfade and a
    // recall filter, and a cue list over every second one.
    Q_INVOKABLE void fill(int count)
    {
        {
            cCMNetLocker lock;
            sNVData& live = mHub->Fixture().Live();
            for (int i = 0; i < count; ++i)
            {
                cScene* slot = Scenes()->GetScene(UWORD(i));
                *slot = DriverFixture::Template();
                slot->SetValid(true);
                const QByteArray name =
                    i < int(std::size(kNames)) ? QByteArray(kNames[i]) : "Cue " + QByteArray::number(i + 1);
                slot->SetName(name.constData());
                if (i % 4 == 1)
                    slot->Data().sceneFilter.globalBits = 1;
                slot->FilterIsSet();
                live.crossfadeTimes[i] = UWORD((i % 5) * 1500);
            }
            for (int c = 0; c < NV_NUM_CUES; ++c)
                live.cues[c] = sNVCueEntry{0, 0, 0, kNoScene};
            for (int c = 0; c * 2 < count; ++c)
                live.cues[c] = sNVCueEntry{0, UBYTE(c % 2 ? 5 : 0), UWORD(c + 1), UWORD(c * 2)};
        }
        mManager->RefreshSceneMenuModelFromSceneArray();
        mManager->RefreshCueMenuModelFromSceneArray();
    }
    // Renames a slot in the mirror, as the console's copy of it would be.
    Q_INVOKABLE void renameSlot(int index, const QString& name)
    {
        cCMNetLocker lock;
        Scenes()->GetScene(UWORD(index))->SetName(name.toLatin1().constData());
    }
    // A slot stored under a name in the mirror (the lists read again).
    Q_INVOKABLE void storeSlot(int index, const QString& name)
    {
        {
            cCMNetLocker lock;
            cScene* slot = Scenes()->GetScene(UWORD(index));
            *slot = DriverFixture::Template();
            slot->SetValid(true);
            slot->SetName(name.toLatin1().constData());
        }
        mManager->RefreshSceneMenuModelFromSceneArray();
    }
    // The hub and the scene mirror offline, or in a normal online
    // connection, as the connection's sync switches them.
    Q_INVOKABLE void goOnline(bool online)
    {
        mSession.online = online;
        iOnlineSession::Install(online ? &mSession : nullptr);
        mHub->Hub().mOffline = !online;
        cCMNetLocker lock;
        mHub->Hub().NotifyConnectionMode();
    }
    // The console (or another surface) at work on slot `index`: "store"
    // stores a scene named `name` there, "rename" renames what it holds,
    // "clear" deletes it.  Its notice comes through the ring as the
    // console's: online the stored notice carries the scene's image, which
    // the mirror takes; offline the mirror is changed here and the notice
    // only tells.  False when the ring refused it.
    Q_INVOKABLE bool console(const QString& change, int index, const QString& name)
    {
        const bool clear = change == QLatin1String("clear");
        const UWORD word = UWORD(index | 0x2000 | (change == QLatin1String("rename") ? 0x4000 : 0));
        QByteArray bytes = QByteArrayLiteral("\x02\x02");
        bytes += char(clear ? 26 : 25);
        bytes += char(word & 0xFF);
        bytes += char(word >> 8);
        bytes += QByteArray(2, '\0');
        if (!mSession.online)
        {
            if (clear)
            {
                cCMNetLocker lock;
                Scenes()->GetScene(UWORD(index))->SetValid(false);
            }
            else
                storeSlot(index, name);
        }
        else if (!clear)
        {
            cScene scene(DriverFixture::Template());
            scene.Rename(name.toLatin1().constData());
            bytes += QByteArray(reinterpret_cast<const char*>(scene.Image()), int(NV_IMAGE_SIZE));
        }
        const cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM,
                                bytes.size() > 7 ? 1 : 0);
        bool ok = false;
        std::thread poster([&] { ok = PostMessageToSystem(msg); });
        poster.join();
        return ok;
    }
    // Scene files in the working folder: `count` valid ones and one damaged.
    Q_INVOKABLE void makeFiles(int count)
    {
        const QString scenes = mFolder.path() + "/SCENES";
        cFileIO::CreateWorkingFolder(mFolder.path());
        for (int i = 0; i < count; ++i)
        {
            auto scene = std::make_unique<cScene>(DriverFixture::Template());
            const QByteArray name = i < int(std::size(kNames)) ? QByteArray(kNames[std::size(kNames) - 1 - i])
                                                               : "File " + QByteArray::number(i);
            scene->Rename(name.constData());
            QByteArray bytes(reinterpret_cast<const char*>(scene->Image()), int(NV_IMAGE_SIZE));
            bytes[0] = char(0xA1);
            QFile file(scenes + "/" + cSceneManager::SceneFileName(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        QFile damaged(scenes + "/" + cSceneManager::SceneFileName(count));
        if (damaged.open(QIODevice::WriteOnly))
            damaged.write(QByteArray(1000, 'x'));
        damaged.close();
        mWorking->setWorkingDirUrl(QUrl::fromLocalFile(mFolder.path()));
        mManager->RebuildStorageSceneModelAtPath(scenes);
    }

    // SCENES holding only these scene files, numbered from 0, and the
    // lists read again.
    Q_INVOKABLE void setFiles(const QStringList& names)
    {
        for (const QString& name : cSceneManager::ListSceneFiles(scenesPath()))
            QFile::remove(scenesPath() + "/" + name);
        for (int i = 0; i < names.size(); ++i)
            writeFile(i, names[i]);
        mManager->RebuildStorageSceneModelAtPath(scenesPath());
    }
    // Another program at work in SCENES: a scene file written (a valid
    // scene of that name), or moved out of the folder.
    Q_INVOKABLE bool writeFile(int number, const QString& name) const
    {
        cScene scene(DriverFixture::Template());
        scene.Rename(name.toLatin1().constData());
        QByteArray bytes(reinterpret_cast<const char*>(scene.Image()), int(NV_IMAGE_SIZE));
        bytes[0] = char(0xA1);
        QFile file(scenesPath() + "/" + cSceneManager::SceneFileName(number));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    Q_INVOKABLE bool moveOut(int number) const
    {
        const QString name = cSceneManager::SceneFileName(number);
        QFile::remove(mFolder.path() + "/" + name);
        return QFile::rename(scenesPath() + "/" + name, mFolder.path() + "/" + name);
    }
    // The name of the scene a file of SCENES holds.
    Q_INVOKABLE QString fileScene(int number) const
    {
        return QString::fromLatin1(
            cSceneManager::ReadSceneInfoFromFile(scenesPath() + "/" + cSceneManager::SceneFileName(number))
                .name.c_str());
    }
    // Every file of SCENES ("SCENES/...") and of the working copy
    // ("local/..."), with a digest of its bytes.
    Q_INVOKABLE QVariantMap snapshot() const
    {
        QVariantMap files;
        for (const auto& [prefix, folder] : {std::pair{QStringLiteral("SCENES/"), scenesPath()},
                                             std::pair{QStringLiteral("local/"), cSceneManager::LocalSceneFolder()}})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            {
                QFile file(QDir(folder).filePath(name));
                const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                files.insert(prefix + name,
                             QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            }
        return files;
    }

    // While held, the page's lists do not follow the working folder's
    // changes (as when another program changes a file just before a tap);
    // let go, they are read again.
    Q_INVOKABLE void holdFolderChanges(bool hold)
    {
        mWorking->blockSignals(hold);
        if (!hold)
            mManager->RebuildStorageSceneModelAtPath(mFolder.path() + "/SCENES");
    }
    // A file of SCENES removed; a folder made or removed in its place; the
    // file moved out and a link to it left in its place.
    Q_INVOKABLE bool removeFile(const QString& name) { return QFile::remove(mFolder.path() + "/SCENES/" + name); }
    Q_INVOKABLE bool makeFolder(const QString& name, bool make)
    {
        const QString path = mFolder.path() + "/SCENES/" + name;
        return make ? QDir().mkpath(path) : QDir(path).removeRecursively();
    }
    Q_INVOKABLE bool makeLink(const QString& name)
    {
        const QString path = mFolder.path() + "/SCENES/" + name, moved = mFolder.path() + "/" + name;
        return QFile::rename(path, moved) && QFile::link(moved, path);
    }
    // A folder in place of the working copy's file of that slot (its save
    // fails), or none.
    Q_INVOKABLE bool blockLocalFile(int slot, bool block)
    {
        const QString path = cSceneManager::LocalSceneFolder() + cSceneManager::SceneFileName(slot);
        if (!block)
            return QDir(path).removeRecursively();
        QFile::remove(path);
        return QDir().mkpath(path);
    }
    // SCENES read-only, the bench then without the rights that pass over
    // it (as a user); or writable again, with them.
    Q_INVOKABLE void lockScenes(bool locked) { LockFolderAsUser(scenesPath(), locked, mUser); }
    Q_INVOKABLE QString scenesPath() const { return mFolder.path() + "/SCENES"; }

private:
    cSceneManagerRecipient* Scenes() const
    {
        return dynamic_cast<cSceneManagerRecipient*>(mHub->Hub().mRecipients[DEST_SCENEMANAGER]);
    }

    cQmlHubFixture* mHub;
    cSceneManager* mManager;
    cQtWorkingFSManager* mWorking;
    cBenchSession mSession;
    QTemporaryDir mFolder;
    std::unique_ptr<cWithoutOverride> mUser;
};
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikScenesTest", "tst_qml_scenes");
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + "/data").toUtf8());
    QDir().mkpath(data.path() + "/tmp");
    qputenv("TMPDIR", (data.path() + "/tmp").toUtf8());
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* io = new cFileIO(new cFakeMountTable(), nullptr);
    auto* working = new cQtWorkingFSManager(io);
    working->setWorkingDirUrl(QUrl());
    auto* users = new cQtUserPermissionManager();
    auto* manager = new cSceneManager(working, users);
    auto* units = new cUnitsHelper();
    auto* bench = new cSceneBench(hub, manager, working, &engine);
    engine.rootContext()->setContextProperty("sceneManager", manager);
    engine.rootContext()->setContextProperty("workingFolder", working);
    engine.rootContext()->setContextProperty("units", units);
    engine.rootContext()->setContextProperty("bench", bench);
    hub->AtTeardown(
        [=]
        {
            delete manager;
            delete users;
            delete units;
            delete working;
            delete io;
        });
}

#include "setup.moc"
