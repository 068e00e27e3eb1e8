// The library pages' bench: the application's QML registration, the offline
// family hub (as "hub", with the local responders), the channel manager
// over it, a working folder of the test's own whose LIBRARY holds two
// library files and a damaged one, the library manager with its helper (as
// "libraries"), input 3 and FX return 2 ("input3", "fxReturn2"), and
// "bench", which stores a user library as if the console had and changes
// the files behind the page's back.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <cstring>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "services/files/fileio.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/libraries/librarymanager.h"
#include "support/fakemounttable.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

class cLibraryBench : public QObject
{
    Q_OBJECT

public:
    cLibraryBench(cLibraryManager* manager, cQtWorkingFSManager* working, QObject* parent)
        : QObject(parent), mManager(manager), mWorking(working), mWork(working->workingDirString())
    {
    }

    // A user library of that type and name in slot `slot`, and the user
    // models rebuilt (as after the console's cache).
    Q_INVOKABLE void userLibrary(int slot, int type, const QString& name, int fxProgram = 0)
    {
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
        {
            cCMNetLocker lock;
            recipient->mSlots[size_t(slot)] =
                LibraryFixture::Record(eLibraryType(type), name.toLatin1().constData(), UBYTE(fxProgram));
        }
        mManager->RebuildUserLibModelsSlot();
    }
    Q_INVOKABLE void clearUserLibraries() { mManager->ClearUserLibraries(); }
    // A user slot emptied, and the user models rebuilt (as after the
    // console deleted it).
    Q_INVOKABLE void clearSlot(int slot)
    {
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
        {
            cCMNetLocker lock;
            recipient->mSlots[size_t(slot)].SetValid(false);
        }
        mManager->RebuildUserLibModelsSlot();
    }
    Q_INVOKABLE bool slotValid(int slot) const
    {
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
        cCMNetLocker lock;
        return recipient->mSlots[size_t(slot)].IsValid();
    }

    // No working folder chosen (false), or the bench's own again.
    Q_INVOKABLE void useWorkingFolder(bool on) { mWorking->setWorkingDirUrl(on ? QUrl::fromLocalFile(mWork) : QUrl()); }

    // While held, the page's lists do not follow the working folder's
    // changes (as when another program changes a file just before a tap);
    // let go, they are read again.
    Q_INVOKABLE void holdFolderChanges(bool hold)
    {
        mWorking->blockSignals(hold);
        if (!hold)
            mManager->RebuildStorageLibModelAtPath(mWorking->libraryPath());
    }
    // A library file of LIBRARY written, or removed; a folder made or
    // removed in its place; the file moved out and a link to it left in
    // its place.
    Q_INVOKABLE bool writeFile(int number, int type, const QString& name)
    {
        return LibraryFixture::Write(Path(number), LibraryFixture::File(LibraryFixture::Record(
                                                       eLibraryType(type), name.toLatin1().constData())));
    }
    Q_INVOKABLE bool removeFile(int number) { return QFile::remove(Path(number)); }
    Q_INVOKABLE bool makeFolder(int number, bool make)
    {
        return make ? QDir().mkpath(Path(number)) : QDir(Path(number)).removeRecursively();
    }
    Q_INVOKABLE bool makeLink(int number)
    {
        const QString moved = mWork + "/" + cLibraryManager::LibraryFileName(number);
        return QFile::rename(Path(number), moved) && QFile::link(moved, Path(number));
    }
    // LIBRARY holding only these library files (types and names), numbered
    // from 0, and the list read again.
    Q_INVOKABLE void setFiles(const QList<int>& types, const QStringList& names)
    {
        for (const QString& name : cLibraryManager::ListLibraryFiles(mWorking->libraryPath()))
            QFile::remove(mWorking->libraryPath() + "/" + name);
        for (int i = 0; i < names.size() && i < types.size(); ++i)
            writeFile(i, types[i], names[i]);
        mManager->RebuildStorageLibModelAtPath(mWorking->libraryPath());
    }
    // Another program moves a library file out of LIBRARY.
    Q_INVOKABLE bool moveOut(int number)
    {
        const QString moved = mWork + "/" + cLibraryManager::LibraryFileName(number);
        QFile::remove(moved);
        return QFile::rename(Path(number), moved);
    }
    // The name of the library a file of LIBRARY holds; of a user slot ("" for none).
    Q_INVOKABLE QString fileLibrary(int number) const { return cLibraryManager::GetLibraryFileInfo(Path(number)).name; }
    Q_INVOKABLE QString slotName(int slot) const
    {
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
        cCMNetLocker lock;
        const cLibrary& library = recipient->mSlots[size_t(slot)];
        return library.IsValid() ? QString::fromLatin1(library.Data().name, qsizetype(strnlen(library.Data().name, 16)))
                                 : QString();
    }
    // Every file of LIBRARY ("LIBRARY/...") and of the working copy
    // ("local/..."), with a digest of its bytes.
    Q_INVOKABLE QVariantMap snapshot() const
    {
        QVariantMap files;
        for (const auto& [prefix, folder] : {std::pair{QStringLiteral("LIBRARY/"), mWorking->libraryPath()},
                                             std::pair{QStringLiteral("local/"), cFileIO::GetCurrentShowDirectory()}})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
                files.insert(prefix + name, QString::fromLatin1(QCryptographicHash::hash(
                                                                    LibraryFixture::Read(QDir(folder).filePath(name)),
                                                                    QCryptographicHash::Sha256)
                                                                    .toHex()));
        return files;
    }
    // A folder in place of the working copy's file of that user slot (its
    // save fails), or none.
    Q_INVOKABLE bool blockLocalFile(int slot, bool block)
    {
        const QString path = cFileIO::GetCurrentShowDirectory() + "/" + cLibraryManager::LibraryFileName(slot);
        if (!block)
            return QDir(path).removeRecursively();
        QFile::remove(path);
        return QDir().mkpath(path);
    }

private:
    QString Path(int number) const { return mWorking->libraryPath() + "/" + cLibraryManager::LibraryFileName(number); }

    cLibraryManager* mManager;
    cQtWorkingFSManager* mWorking;
    QString mWork;
};

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikLibraryTest", "tst_qml_libraries");
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + "/data").toLocal8Bit());
    const QString work = data.path() + "/work";
    QDir(work).removeRecursively();
    cFileIO::CreateWorkingFolder(work);
    LibraryFixture::Write(work + "/LIBRARY/LIB000.DAT",
                          LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Lead Vox")));
    LibraryFixture::Write(work + "/LIBRARY/LIB001.DAT",
                          LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_FX, "Big Hall", 3)));
    LibraryFixture::Write(work + "/LIBRARY/LIB002.DAT",
                          LibraryFixture::Damaged(LibraryFixture::Record(LIB_TYPE_GATE, "Snare Gate")));

    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* io = new cFileIO(new cFakeMountTable(), nullptr);
    auto* working = new cQtWorkingFSManager(io, io);
    working->setWorkingDirUrl(QUrl::fromLocalFile(work));
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* manager = new cLibraryManager(working);
    manager->SetQmlHelper(new cKXLibraryQmlHelper(manager));
    manager->RebuildStorageLibModelAtPath(working->libraryPath());
    engine.rootContext()->setContextProperty("libraries", manager);
    engine.rootContext()->setContextProperty("input3", static_cast<cChannel*>(channels->GetAudioChannelByIndex(2)));
    engine.rootContext()->setContextProperty("fxReturn2", static_cast<cChannel*>(channels->GetAudioChannelByIndex(65)));
    engine.rootContext()->setContextProperty("workingFolder", working);
    engine.rootContext()->setContextProperty("bench", new cLibraryBench(manager, working, &engine));
    hub->AtTeardown(
        [=]
        {
            delete manager;
            delete channels;
            delete io;
        });
}

#include "setup.moc"
