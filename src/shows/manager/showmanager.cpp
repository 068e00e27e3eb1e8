#include "shows/manager/showmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mirror/live/livesystem.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/scene.h"
#include "platform/rename/stagedfile.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/files/heldfolder.h"
#include "services/files/removeentries.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/sync/qtdiscoveryobjects.h"
#include "shows/export/filesharer.h"
#include "shows/export/ziphelper.h"
#include "shows/libraries/librarydriver.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/saveleftovers.h"
#include "shows/manager/showmanagerdriver.h"
#include "shows/manager/stagedfolder.h"
#include "shows/sync/syncmanager.h"

namespace
{
const QString kShowFile = QStringLiteral("SHOW.DAT");
const QString kStateFile = QStringLiteral("NVDATA.DAT");

// Records why a folder cannot be written, in the system's words ("Read-only
// file system"), for the message of the save it stopped.
void NoteWhyNotWritable(const QString& folder)
{
    const QString why = cFileIO::WhyNotWritable(folder);
    cFileIO::SetLastFailure(why.isEmpty() ? QStringLiteral("The folder cannot be written") : why);
}

// Why `folder` (of a row) is no real show folder of SHOWS, which a delete
// refuses.
QString NotAShowFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QStringLiteral("The show folder is a link");
    if (!info.exists())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    if (!info.isDir())
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    return QStringLiteral("The show folder is not in SHOWS");
}

// The show's name in the bytes of its SHOW.DAT: up to the first zero, at
// most 16 bytes.
QString NameOfHeader(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const qsizetype end = std::min<qsizetype>(zero < 0 ? bytes.size() : zero, cShowManager::kNameBytes);
    return QString::fromUtf8(bytes.constData(), end);
}

// The name in the header of the open folder `folder` into `name` ("" when
// it holds no SHOW.DAT, or none that is a regular file): 0, or the errno of
// the call that failed.  `follow`: a link named SHOW.DAT is followed.
int ReadNameInOpenFolder(int folder, bool follow, QString& name)
{
    name.clear();
    const int fd = ::openat(folder, "SHOW.DAT", O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? 0 : errno;
    int error = 0;
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISREG(info.st_mode))
    {
        QByteArray bytes(cShowManager::kShowFileSize, '\0');
        qsizetype got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        if (error == 0)
            name = NameOfHeader(bytes);
    }
    ::close(fd);
    return error;
}

// The name of the show in the open folder `folder`, read through it ("" when
// its SHOW.DAT is no regular file or cannot be read).
QString ShowNameInOpenFolder(int folder)
{
    QString name;
    ReadNameInOpenFolder(folder, true, name);
    return name;
}

// The name in the header of the held folder `folder` into `name`, its
// SHOW.DAT never followed through a link: 0, or the errno of the call that
// failed (ENOENT for the folder itself: it is gone).
int ReadHeldName(const QString& folder, QString& name)
{
    name.clear();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const int error = ReadNameInOpenFolder(dir, false, name);
    ::close(dir);
    return error;
}

// What became of a held folder that another program moved from its hidden
// name: "" while it is still there.
QString MovedWhileHeld(const cHeldFolder& hold)
{
    struct stat info = {};
    if (hold.Path().isEmpty() || ::lstat(QFile::encodeName(hold.Path()).constData(), &info) == 0 || errno != ENOENT)
        return QString();
    const QString from = QFileInfo(hold.Origin()).fileName();
    return ::lstat(QFile::encodeName(hold.Origin()).constData(), &info) == 0
               ? QStringLiteral("Another program put ") + from + QStringLiteral(" back while it was held")
               : QStringLiteral("Another program moved ") + from + QStringLiteral(" away while it was held");
}

// The show folder names of path ("SHOWnnnn", upper case), by name: every
// entry that takes a number, links included.
QStringList ShowFolderNames(const QString& path) { return cQtWorkingFSManager::ShowFolderNames(path); }

// The show folders of path that are shown and written: real folders only.
// A show folder that is a symbolic link would have every write to the show
// land wherever it points, outside SHOWS: it is skipped (and logged).
QStringList ListedShowFolderNames(const QString& path)
{
    QStringList names = ShowFolderNames(path);
    names.removeIf(
        [&path](const QString& name)
        {
            if (!QFileInfo(path + '/' + name).isSymLink())
                return false;
            LOG_ERROR("%s Linked show folder skipped: %s", "GetShowDirsAndNames",
                      (path + '/' + name).toLatin1().constData());
            return true;
        });
    return names;
}

struct sTemplate
{
    const char* text;
    const char* file;
    int model;
};
constexpr sTemplate kTemplates[] = {
    {"KX-R Template", "KXR.DAT", 7},
    {"VE-5 Rozazavo", "KX5.DAT", 1},
    {"DA-6 Rizozudi", "KX6.DAT", 2},
    {"ZI-7 Zidaroze", "KX7.DAT", 3},
};
}  // namespace

// ---------------------------------------------------------------------------
// Construction

cShowManager::cShowManager(cSceneManager* sceneManager, cLibraryManager* libraryManager,
                           cQtWorkingFSManager* workingFSManager, QObject* parent)
    : QObject(parent), mSceneManager(sceneManager), mLibraryManager(libraryManager), mWorkingFSManager(workingFSManager)
{
    if (gCMNetSystem)
        mSceneRecipient = dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
    // What an interrupted save or delete left goes (or comes back) first;
    // what cannot go is told.
    cFileIO::cUnremovedLeftovers unremoved;
    cStagedFolder::WaitForDiscards();
    cFileIO::RecoverDirectory(CurrentShowFolder());
    // In the working folder only under its lock: what another live copy
    // holds, takes, stages or looked into there is its work in progress.
    const bool ownsWorkingFolder = mWorkingFSManager && mWorkingFSManager->holdsWorkingDir();
    if (ownsWorkingFolder && !ShowsPath().isEmpty())
    {
        // The modes a delete's look into a show folder left opened first
        // (also into one a command held aside), then what a kill left held.
        const cFileIO::tNameRule shows = cHeldFolder::WithHeld(&cQtWorkingFSManager::IsShowFolderName);
        PutBackLookedModes(ShowsPath(), shows);
        // A held show whose number another show took goes to a free number
        // once every leftover is resolved (one moved aside may come back to
        // its own number first), told as a command's give-back tells it.
        QList<std::pair<QString, QString>> taken;
        cStagedFolder::RecoverAll(ShowsPath(), shows,
                                  [&taken](const QString& held, const QString& target)
                                  {
                                      taken.append({held, target});
                                      return true;
                                  });
        QStringList moved;
        for (const auto& [held, target] : taken)
            moved << GiveToFreeNumber(held, target, ShowNameFromFolder(held), EEXIST) + '.';
        if (!moved.isEmpty())
        {
            LOG_ERROR("%s %s", "cShowManager", moved.join(' ').toUtf8().constData());
            ErrorRoute::Report(QStringLiteral("Shows"), moved.join(' '));
        }
    }
    // And what a kill at a save's rename or in an export left beside the files.
    RemoveSaveLeftovers({CurrentShowFolder(), ownsWorkingFolder ? ShowsPath() : QString(),
                         ownsWorkingFolder ? mWorkingFSManager->scenesPath() : QString(),
                         ownsWorkingFolder ? mWorkingFSManager->libraryPath() : QString(),
                         cFileSharer::GetShareFolder(), QSettings().fileName()});
    // The working folder is the user's: nothing there goes by its look but
    // the original show folders whose removal a kill or a failure cut short
    // (hidden aside already, ".SHOW0000-delete-XXXXXX"), by the one rule the
    // removal of the originals takes them by.
    if (ownsWorkingFolder && mWorkingFSManager->workingDirIsValid())
        cFileIO::FinishRemovals(mWorkingFSManager->workingDirString(), &cQtWorkingFSManager::IsShowFolderName);
    if (const QStringList& left = unremoved.Left(); left.size() == 1)
        ErrorRoute::Report(
            QStringLiteral("Clean-up Error"),
            QStringLiteral("A hidden leftover of an earlier delete, save or copy could not be removed: ") +
                left.first() + QStringLiteral(". It stays where it is; each start tries again."));
    else if (!left.isEmpty())
        ErrorRoute::Report(
            QStringLiteral("Clean-up Error"),
            QStringLiteral("Hidden leftovers of an earlier delete, save or copy could not be removed: ") +
                left.join(QStringLiteral("; ")) +
                QStringLiteral(". They stay where they are; each start tries again."));
    // An export killed while it wrote (into the working folder, the share
    // folder or a folder of the user's choice) recorded its staging file.
    cZipHelper::RemoveStagingLeftovers();

    LoadCurrentStateFromFile();
    mShows = new cMenuModel(QStringLiteral("Shows MenuModel"), this);
    mSyncManager = new cSyncManager(mSceneManager, mLibraryManager);
    mSyncManager->SetPullStore([this] { ScenePullCompleteSlot(); });
    connect(mSyncManager, &cSyncManager::syncEndedSignal, this, &cShowManager::SyncEndedSlot);
    mDefaultShowTypes = new cMenuModel(QStringLiteral("DefaultShowTypes MenuModel"), this);
    for (const sTemplate& entry : kTemplates)
        mDefaultShowTypes->AddItem(QString::fromLatin1(entry.text), QString::fromLatin1(entry.file), 0, entry.model);
    UpdatePickerIndexForOfflineBoxIdSlot();

    if (mWorkingFSManager)
        connect(mWorkingFSManager, &cQtWorkingFSManager::RebuildShowsAtPath, this,
                &cShowManager::RebuildShowModelAtPath);
    cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    connect(settings, &cPersistentLocalSettings::offlineBoxIDChanged, this,
            &cShowManager::UpdatePickerIndexForOfflineBoxIdSlot);
    {
        cCMNetLocker lock;
        mOfflineDiscovery = new cQtCMNet2OfflineDiscoveryObject();
        mDriver = new cQtShowManagerDriver();
    }
    connect(mDriver, &cQtShowManagerDriver::ShowStoreNewStarted, this,
            [this] { SetBusy(QStringLiteral("Storing new show")); });
    connect(mDriver, &cQtShowManagerDriver::ShowOverwriteStarted, this,
            [this] { SetBusy(QStringLiteral("Overwriting show")); });
    connect(mDriver, &cQtShowManagerDriver::ShowRecallStartedSignal, this,
            [this] { SetBusy(QStringLiteral("Recalling show")); });
    connect(mDriver, &cQtShowManagerDriver::ShowStoreNewDone, this, &cShowManager::ResetBusySlot);
    connect(mDriver, &cQtShowManagerDriver::ShowOverwriteDone, this, &cShowManager::ResetBusySlot);
    connect(mDriver, &cQtShowManagerDriver::ShowRecallDoneSignal, this, &cShowManager::ResetBusySlot);

    RebuildShowModelAtPath(ShowsPath(), false);
    connect(settings, &cPersistentLocalSettings::settingsReset, this, &cShowManager::PersistentSettingsChangedSlot);
}

cShowManager::~cShowManager()
{
    // The export's calls are queued to this object: it must finish first.
    if (mExport)
        mExport->wait();
    cStagedFolder::WaitForDiscards();
    delete mSyncManager;
    mSyncManager = nullptr;
    cCMNetLocker lock;
    delete mOfflineDiscovery;
    mOfflineDiscovery = nullptr;
    delete mDriver;
    mDriver = nullptr;
}

// ---------------------------------------------------------------------------
// Busy indication

void cShowManager::SetBusy(const QString& reason)
{
    if (reason != mBusyReason)
    {
        mBusyReason = reason;
        emit busyReasonChanged();
    }
    if (!mBusy)
    {
        mBusy = true;
        emit busyChanged();
    }
}

void cShowManager::SetBusyProgress(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress != mBusyProgress)
    {
        mBusyProgress = progress;
        emit busyProgressChanged();
    }
}

void cShowManager::ResetBusySlot()
{
    if (!mBusyReason.isEmpty())
    {
        mBusyReason.clear();
        emit busyReasonChanged();
    }
    if (mBusy)
    {
        mBusy = false;
        emit busyChanged();
    }
}

// ---------------------------------------------------------------------------
// Names and listing

QString cShowManager::ShowFolderName(int number)
{
    return QStringLiteral("SHOW%1").arg(number, 4, 10, QLatin1Char('0'));
}

QByteArray cShowManager::ShowFileBytes(const QString& name)
{
    QByteArray bytes(kShowFileSize, '\0');
    // The same 17 bytes as a library name: 16 sanitised bytes and a zero.
    cQtLibraryManagerDriver::CopyLibraryName(name, bytes.data());
    return bytes;
}

QString cShowManager::ShowNameFromFolder(const QString& folder)
{
    QByteArray bytes;
    if (cFileIO::LoadFromFile(bytes, folder + '/' + kShowFile, kShowFileSize) != 0)
    {
        LOG_ERROR("%s(FileBytes,%s) FAILED", "LoadShowFileFromFile", folder.toLatin1().constData());
        return QString();
    }
    return NameOfHeader(bytes);
}

void cShowManager::GetShowDirsAndNames(const QString& path, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries,
                                       bool sort)
{
    entries.clear();
    for (const QString& folder : ListedShowFolderNames(path))
        entries.append({ShowNameFromFolder(path + '/' + folder), folder, 0, true});
    if (sort)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
}

int cShowManager::FirstFreeShowNumber(const QString& path)
{
    // A number is free when no entry at all holds its name: a file or a
    // link (dangling too: QDir::System) named "SHOW0003" would fail a store
    // there.
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<bool> taken(size_t(kMaxShows), false);
    for (const QString& name : names)
    {
        const int number = cQtWorkingFSManager::NumberFromName(name);
        if (cQtWorkingFSManager::IsShowFolderName(name) && number < kMaxShows)
            taken[size_t(number)] = true;
    }
    for (int number = 0; number < kMaxShows; ++number)
        if (!taken[size_t(number)])
            return number;
    return -1;
}

QString cShowManager::ShowsPath() const { return mWorkingFSManager ? mWorkingFSManager->showsPath() : QString(); }

QString cShowManager::CurrentShowFolder() { return cFileIO::GetCurrentShowDirectory(); }

void cShowManager::RemoveLeftStagings()
{
    mLeftStagings.removeIf(
        [](const QString& staging)
        {
            if (!QFileInfo::exists(staging) && !QFileInfo(staging).isSymLink())
                return true;
            return cFileIO::IsWritableDirectory(QFileInfo(staging).absolutePath()) && cFileIO::RemoveOwnFolder(staging);
        });
}

void cShowManager::RebuildShowModelAtPath(QString WorkingShowPath, bool bClear)
{
    const QString path = QFileInfo(WorkingShowPath).absoluteFilePath();
    if (!mWorkingFSManager || !mWorkingFSManager->evaluateWorkingDirIsValid())
    {
        mShows->items()->clear();
        return;
    }
    // The folder is valid (writable) again: what a refused save could not
    // remove goes now.
    RemoveLeftStagings();
    QList<cQtWorkingFSManager::sWorkingFSEntry> entries;
    GetShowDirsAndNames(path, entries, true);
    QList<iQtMenuItemInterface*> items;
    if (!bClear && cFileIO::IsWritableDirectory(path))
        for (const auto& entry : entries)
            items.append(new cMenuItem(entry.name.isEmpty() ? entry.fileName : entry.name, path + '/' + entry.fileName,
                                       0, cQtWorkingFSManager::NumberFromName(entry.fileName), mShows->items()));
    // The show picked stays picked wherever the list now sorts it.
    mShows->ReplaceItemsKeepingPick(items);
    emit rebuiltShowModelSignal();
}

int cShowManager::ShowNumberFromMenuIndex(int index) const
{
    const iQtMenuItemInterface* item = index >= 0 ? mShows->ItemAt(index) : nullptr;
    if (!item)
    {
        LOG_ERROR("%s(%d) OUT_OF_RANGE", "ShowNumberFromMenuIndex", index);
        return -1;
    }
    return item->value() < 0 ? -1 : item->value();
}

QString cShowManager::FolderOfRow(int index) const
{
    const iQtMenuItemInterface* item = index >= 0 ? mShows->ItemAt(index) : nullptr;
    return item ? item->subtext() : QString();
}

int cShowManager::RowOfNamedShow(int number, const QString& name)
{
    // SHOWS itself says which show the folder holds now: the list may not
    // have followed another program's change yet.
    const QString folderName = number >= 0 && number < kMaxShows ? ShowFolderName(number) : QString();
    const QString folder = ShowsPath() + '/' + folderName;
    QString now;
    if (!folderName.isEmpty() && !ShowsPath().isEmpty() && IsShowFolderOfShows(folder))
    {
        now = ShowNameFromFolder(folder);
        if (now.isEmpty())
            now = folderName;
    }
    const auto named = [&](int row)
    {
        const iQtMenuItemInterface* item = mShows->ItemAt(row);
        return item && item->value() == number && item->buttonText() == name &&
               QFileInfo(item->subtext()).fileName() == folderName;
    };
    int row = -1;
    if (now == name)
    {
        row = mShows->indexForValue(number);
        if (!named(row))
        {
            RebuildShowModelAtPath(ShowsPath(), false);
            row = mShows->indexForValue(number);
        }
    }
    if (now == name && named(row))
    {
        mLastChange.clear();
        return row;
    }
    NoteNotAsNamed(number, name, now);
    return -1;
}

void cShowManager::NoteNotAsNamed(int number, const QString& name, const QString& now)
{
    const QString folderName = number >= 0 && number < kMaxShows ? ShowFolderName(number) : QString();
    const QString shown = QStringLiteral("\"") + name + QStringLiteral("\"");
    const QString which = folderName.isEmpty() ? QStringLiteral("show number %1").arg(number) : folderName;
    if (now.isEmpty())
        mLastChange = shown + QStringLiteral(" (") + which + QStringLiteral(") is no longer in SHOWS");
    else if (now == name)
        mLastChange = shown + QStringLiteral(" (") + which + QStringLiteral(") is not listed now");
    else
        mLastChange = which + QStringLiteral(" is now named \"") + now + QStringLiteral("\", no longer ") + shown;
    LOG_ERROR("%s %s", "RowOfNamedShow", mLastChange.toUtf8().constData());
    // The list shows what SHOWS holds now.
    RebuildShowModelAtPath(ShowsPath(), false);
}

// ---------------------------------------------------------------------------
// Holding a show folder

int cShowManager::HeldAsNamed(cHeldFolder& hold, int number, const QString& name, bool readInPlace)
{
    // On a file system mounted read-only no entry is renamed or swapped:
    // the folder is looked at and acted on where it is (and a write to it
    // fails with its reason).  A command that only reads (a recall) reads
    // in place also a show it may not move aside (another user's in a
    // shared sticky SHOWS, a folder it may not rename, another drive's).
    const int held = hold.Error();
    const bool inPlace = held == EROFS || (readInPlace && (held == EPERM || held == EACCES || held == EXDEV));
    const bool readOnly = !hold.IsHeld() && inPlace && IsShowFolderOfShows(hold.Origin());
    if (!hold.IsHeld() && !readOnly)
    {
        if (hold.Error() == ENOENT && !name.isEmpty())
        {
            NoteNotAsNamed(number, name, QString());
            return NOT_AS_NAMED;
        }
        const QString& folder = hold.Origin();
        const QFileInfo info(folder);
        if (cFileIO::IsMountPoint(folder))
            cFileIO::SetLastFailure(QStringLiteral("another drive is mounted at ") + folder);
        else if (info.isSymLink() || !info.isDir())
            cFileIO::SetLastFailure(NotAShowFolder(folder));
        else
            cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(hold.Error())));
        SetSaveFailure(true);
        return hold.Error() == ENOENT ? NOT_FOUND : CANNOT_WRITE;
    }
    Step();
    if (name.isEmpty())
        return SUCCESS;
    // What the rename took is what the command acts on: its own name says
    // whether it is the show named.  A header that cannot be read says
    // nothing: the show is not acted on, and the line tells why.
    QString now;
    const int error = ReadHeldName(hold.Where(), now);
    if (const QString moved = MovedWhileHeld(hold); !moved.isEmpty())
    {
        hold.Release();
        mLastChange = moved;
        LOG_ERROR("%s %s", "HeldAsNamed", mLastChange.toUtf8().constData());
        RebuildShowModelAtPath(ShowsPath(), false);
        return NOT_AS_NAMED;
    }
    if (error != 0)
    {
        GiveBack(hold, name);
        const QString unread = hold.Origin() + '/' + kShowFile + QStringLiteral(" cannot be read (") +
                               QString::fromLocal8Bit(std::strerror(error)) + ')';
        mLastChange = mLastChange.isEmpty() ? unread : unread + QStringLiteral(". ") + mLastChange;
        LOG_ERROR("%s %s", "HeldAsNamed", mLastChange.toUtf8().constData());
        return NOT_AS_NAMED;
    }
    if (now.isEmpty())
        now = ShowFolderName(number);
    if (now == name)
        return SUCCESS;
    GiveBack(hold, now);
    NoteNotAsNamed(number, name, now);
    return NOT_AS_NAMED;
}

void cShowManager::GiveBack(cHeldFolder& hold, const QString& name)
{
    if (!hold.IsHeld())
        return;
    const int error = hold.PutBack();
    if (error == 0)
        return;
    // Another program moved it meanwhile: nothing of it is hidden.
    if (const QString moved = MovedWhileHeld(hold); !moved.isEmpty())
    {
        hold.Release();
        mLastChange = moved;
        LOG_ERROR("%s %s", "GiveBack", mLastChange.toUtf8().constData());
        RebuildShowModelAtPath(ShowsPath(), false);
        return;
    }
    // Another entry took the name meanwhile: the show goes to a free number
    // rather than stay hidden.
    mLastChange = GiveToFreeNumber(hold.Path(), hold.Origin(), name, error);
    hold.Release();
    LOG_ERROR("%s %s", "GiveBack", mLastChange.toUtf8().constData());
    RebuildShowModelAtPath(ShowsPath(), false);
}

QString cShowManager::GiveToFreeNumber(const QString& held, const QString& origin, const QString& name, int error)
{
    const QString from = QFileInfo(origin).fileName();
    const QString shown = QStringLiteral("\"") + (name.isEmpty() ? from : name) + QStringLiteral("\"");
    const QString head = shown + QStringLiteral(" could not go back to ") + from + QStringLiteral(" (") +
                         QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("): ");
    const int number = FirstFreeShowNumber(ShowsPath());
    const QString to = number < 0 ? QString() : ShowFolderName(number);
    if (!to.isEmpty() && RenameToFreeName(held, ShowsPath() + '/' + to) == 0)
    {
        cStagedFile::SyncFolder(ShowsPath());
        return head + QStringLiteral("it is now ") + to;
    }
    return head + QStringLiteral("it waits hidden as ") + QFileInfo(held).fileName() +
           QStringLiteral(" until a start finds its name or a number free");
}

void cShowManager::ShowFailureAtOrigin(const cHeldFolder& hold)
{
    const QString failure = hold.AsOrigin(mLastSaveFailure);
    if (failure != mLastSaveFailure)
    {
        mLastSaveFailure = failure;
        emit lastSaveFailureChanged();
    }
}

// ---------------------------------------------------------------------------
// Results

QString cShowManager::stringFromShowResult(int Result) const
{
    switch (Result)
    {
        case SUCCESS: return QStringLiteral("Success");
        case OUT_OF_RANGE: return QStringLiteral("Out of range show index");
        case NOT_FOUND: return QStringLiteral("File not found");
        case INVALID_DATA: return QStringLiteral("Current state invalid");
        case VERSION_NOT_SUPPORTED: return QStringLiteral("Unsupported version");
        case STORAGE_FULL: return QStringLiteral("Storage full");
        case CANNOT_WRITE: return QStringLiteral("Cannot write to file path");
        case NOT_AS_NAMED: return QStringLiteral("Not the show named");
        default: return QStringLiteral("Unknown");
    }
}

bool cShowManager::evaluateWorkingShowDirIsValid()
{
    const bool valid = mWorkingFSManager && mWorkingFSManager->evaluateWorkingDirIsValid();
    if (!valid)
        mShows->items()->clear();
    return valid;
}

int cShowManager::freeShowSlotAvailable()
{
    if (!cFileIO::IsWritableDirectory(ShowsPath()))
        return CANNOT_WRITE;
    return FirstFreeShowNumber(ShowsPath()) < 0 ? STORAGE_FULL : SUCCESS;
}

// ---------------------------------------------------------------------------
// Saving

cScene* cShowManager::CopyLiveState()
{
    cCMNetLocker lock;
    cCMNetLiveSystem* live = LiveSystem();
    return live ? new cScene(static_cast<const cScene&>(live->NVData())) : new cScene();
}

bool cShowManager::SaveCurrentStateToPath(const QString& folder)
{
    QByteArray buffer(NV_IMAGE_SIZE, '\0');
    {
        cCMNetLocker lock;
        cCMNetLiveSystem* live = LiveSystem();
        if (!live)
            return false;
        live->NVData().UpdateImage();
        live->NVData().GetImage(reinterpret_cast<UBYTE*>(buffer.data()), size_t(buffer.size()));
    }
    // A show's state image whatever the live image carried (byte 0 is
    // outside the checksum).
    buffer[0] = char(kShowImageKind);
    if (cFileIO::SaveToFileInFolder(buffer, folder, kStateFile) != 0)
    {
        LOG_ERROR("%s Failed to save scene:%s", "SaveCurrentStateToPath", folder.toLatin1().constData());
        return false;
    }
    return true;
}

void cShowManager::SetSaveFailure(bool failed)
{
    QString failure;
    if (failed)
        failure = cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
    if (failure != mLastSaveFailure)
    {
        mLastSaveFailure = failure;
        emit lastSaveFailureChanged();
    }
}

tReplacedEntry cShowManager::ReplacedBySave(unsigned content)
{
    // The files of the kinds the save writes, by their whole names: the
    // state always, the header, the scene and the library files when the
    // save writes or keeps them (one the save does not write again, a scene
    // deleted since, goes with them), and the temporaries of an earlier save
    // of the application's files that a kill left.  A folder is never the
    // application's.
    return [content](const QString& name, eEntryKind kind)
    {
        if (kind == eEntryKind::Folder)
            return false;
        if (name == kStateFile)
            return true;
        if ((content & (kHeader | kKeepHeader)) && name == kShowFile)
            return true;
        if ((content & (kScenes | kKeepScenes)) && cSceneManager::IsSceneFileName(name))
            return true;
        if ((content & kLibraries) && cLibraryManager::IsLibraryFileName(name))
            return true;
        return kind == eEntryKind::File && IsSaveLeftover(name);
    };
}

int cShowManager::SaveShowToPath(const QString& name, const QString& folder, unsigned content, const QString& namedAs)
{
    cFileIO::ClearLastFailure();
    std::optional<cStagedFolder> staged;
    staged.emplace(folder, namedAs);
    bool whole = staged->IsValid();
    const QString path = staged->Path();
    if (whole && (content & kHeader))
    {
        QByteArray header = ShowFileBytes(name);
        if (cFileIO::SaveToFileInFolder(header, path, kShowFile) != 0)
        {
            LOG_ERROR("%s Failed to save show:%s", "SaveShowFileToFile", name.toLatin1().constData());
            whole = false;
        }
    }
    if (whole && (content & kKeepHeader))
        whole = staged->KeepFile(kShowFile);
    if (whole && (content & kScenes))
        whole = mSceneManager->SaveLocalScenesToPath(path + '/');
    if (whole && (content & kKeepScenes))
        for (const QString& scene : cSceneManager::ListSceneFiles(folder))
            whole = whole && staged->KeepFile(scene);
    if (whole && (content & kLibraries))
        whole = mLibraryManager->SaveLibrariesToPath(path);
    // Everything else of the folder is the user's and comes through.
    whole = whole && SaveCurrentStateToPath(path);
    Step();
    whole = whole && staged->CarryRest(ReplacedBySave(content));
    Step();
    // A held folder that another program moved from its hidden name
    // meanwhile is not made anew there: the save has nothing to replace.
    struct stat held = {};
    if (whole && !namedAs.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &held) != 0)
    {
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(errno)));
        whole = false;
    }
    whole = whole && staged->Commit();
    mLastSaveResult = whole ? SUCCESS : CANNOT_WRITE;
    if (!whole)
        LOG_ERROR("%s Failed to save show folder:%s", "SaveShowToPath", folder.toLatin1().constData());
    SetSaveFailure(!whole);
    // The staging of a save that failed goes with it; one that cannot go
    // now (the folder no longer writable) goes as soon as the folder can be
    // written again (or at the next start).
    staged.reset();
    if (!whole && !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        mLeftStagings << path;
    return mLastSaveResult;
}

int cShowManager::StoreShowAtNumber(int number, const QString& name, unsigned content)
{
    return SaveShowToPath(name, ShowsPath() + '/' + ShowFolderName(number), content);
}

int cShowManager::saveCurrentShowToWorkingFolder(QString Name)
{
    mLastChange.clear();
    if (!cFileIO::IsWritableDirectory(ShowsPath()))
    {
        LOG_ERROR("WorkingShowsDirectory: %s in invalid", ShowsPath().toLatin1().constData());
        NoteWhyNotWritable(ShowsPath());
        SetSaveFailure(true);
        return CANNOT_WRITE;
    }
    const int number = FirstFreeShowNumber(ShowsPath());
    if (number < 0)
        return STORAGE_FULL;
    if (Name.isEmpty())
        Name = ShowFolderName(number);
    const int result = StoreShowAtNumber(number, Name, kHeader | kScenes | kLibraries);
    return result == SUCCESS ? number : result;
}

int cShowManager::overwriteShow(int Index)
{
    mLastChange.clear();
    const int number = ShowNumberFromMenuIndex(Index);
    return number < 0 ? OUT_OF_RANGE : OverwriteShowNumber(number, QString());
}

int cShowManager::OverwriteShowNumber(int number, const QString& name)
{
    if (!cFileIO::IsWritableDirectory(ShowsPath()))
    {
        LOG_ERROR("mWorkingShowsString: %s in invalid", ShowsPath().toLatin1().constData());
        NoteWhyNotWritable(ShowsPath());
        SetSaveFailure(true);
        return CANNOT_WRITE;
    }
    // The save reads the old folder and swaps the new one in where the
    // show is held: the show it looked at, whatever is swapped in SHOWS.
    cHeldFolder hold(ShowsPath() + '/' + ShowFolderName(number));
    const int held = HeldAsNamed(hold, number, name);
    // The folder of a row, gone meanwhile, is made anew (without a
    // header): no other show is there to be overwritten.
    if (held == NOT_FOUND && name.isEmpty())
        return StoreShowAtNumber(number, QString(), kKeepHeader | kScenes | kLibraries);
    if (held != SUCCESS)
        return held;
    Step();
    const int result = SaveShowToPath(QString(), hold.Where(), kKeepHeader | kScenes | kLibraries, hold.Origin());
    // The folder the save replaced is named after the held one: it is
    // removed before the show goes back to its name, so that a start never
    // takes it for a replacement that did not arrive and brings it back
    // in the show's place.
    cStagedFolder::WaitForDiscards();
    Step();
    ShowFailureAtOrigin(hold);
    GiveBack(hold, name);
    return result;
}

// ---------------------------------------------------------------------------
// The working copy

void cShowManager::SetShowScene(const cScene& scene)
{
    cCMNetLocker lock;
    if (mSceneRecipient)
        mSceneRecipient->SetShowScene(scene);
}

int cShowManager::SaveCurrentShow(const cScene& scene, unsigned content)
{
    const int result = SaveShowToPath(QStringLiteral("Current"), CurrentShowFolder(), content);
    // The show scene mirrors what the working copy holds: it changes only
    // with it.
    if (result == SUCCESS)
        SetShowScene(scene);
    return result;
}

int cShowManager::archiveCurrentShow()
{
    const std::unique_ptr<cScene> copy(CopyLiveState());
    return SaveCurrentShow(*copy, kScenes | kLibraries);
}

int cShowManager::archiveCurrentState()
{
    const std::unique_ptr<cScene> copy(CopyLiveState());
    return SaveCurrentShow(*copy, kKeepScenes | kLibraries);
}

int cShowManager::GetCurrentStateFromFilePath(cScene* scene, const QString& path)
{
    if (cSceneManager::InitSceneFromPath(scene, path) != cSceneManager::SUCCESS)
    {
        LOG_ERROR("%s NVDATA.DAT not found!", "GetCurrentStateFromFilePath");
        return NOT_FOUND;
    }
    if (!scene->IsValid())
    {
        LOG_ERROR("%s Sentinel or checksum error", "GetCurrentStateFromFilePath");
        return INVALID_DATA;
    }
    return SUCCESS;
}

void cShowManager::LoadCurrentStateFromFile()
{
    auto scene = std::make_unique<cScene>();
    const QString path = CurrentShowFolder() + '/' + kStateFile;
    if (QFileInfo::exists(path))
    {
        if (GetCurrentStateFromFilePath(scene.get(), path) != SUCCESS)
            scene->SetValid(false);
    }
    else
        scene->SetValid(false);
    SetShowScene(*scene);
}

void cShowManager::PersistentSettingsChangedSlot() { LoadCurrentStateFromFile(); }

void cShowManager::offlineModeConnectedSlot()
{
    const QString folder = CurrentShowFolder();
    const bool hasState = QFileInfo::exists(folder + '/' + kStateFile);
    if (hasState)
        mSceneManager->ImportScenesFromPath(folder);
    else
        mSceneManager->ClearLocalScenes();
    mLibraryManager->LoadOfflineLibrariesFromPath(folder, hasState);
}

void cShowManager::ScenePullCompleteSlot()
{
    if (!mSyncManager->isPullComplete())
        return;
    mSceneManager->SendLocalInitFromNvSlot(NV_UPDATE_SHOW);
    // A pull is done only once the working copy holds it: a pulled show that
    // cannot be stored (a full disk) is a failed pull, and the show goes
    // back to the working copy, as after a pull cut short, so that what is
    // live is what is on disk.
    if (archiveCurrentShow() != SUCCESS)
    {
        const QString why = mLastSaveFailure;
        const bool restored = RestoreFromWorkingCopy();
        mSyncManager->SetPullFailure(QStringLiteral("The pulled show could not be stored: ") + why + '.' +
                                     (restored ? QStringLiteral(" The show was kept as it was.")
                                               : QStringLiteral(" The show could not be put back whole from the "
                                                                "working copy.")));
        emit pullRestoredSignal(restored);
        return;
    }
    UBYTE model = 0;
    {
        cCMNetLocker lock;
        model = gCMNetSystem ? gCMNetSystem->GetBoxId() : 0;
    }
    cPersistentLocalSettings::Instance()->setOfflineBoxID(model);
}

// Clearing the slots as a pull begins, so that a completed pull leaves
// exactly what the console delivered, would leave a half-replaced show after
// a cut or failed one, and the next archive would make it permanent.
void cShowManager::SyncEndedSlot(bool push, bool itemsBegun, bool complete)
{
    if (push || complete || !itemsBegun)
        return;
    emit pullRestoredSignal(RestoreFromWorkingCopy());
}

int cShowManager::SaveWorkBeforeRecall()
{
    // The work goes to the working copy first: a recall that cannot be
    // stored afterwards is put back from there exactly as it was; one that
    // cannot even save the work touches nothing.
    mLastPutBack = true;
    return archiveCurrentShow();
}

int cShowManager::StoreRecalledOrPutBack()
{
    const int result = archiveCurrentShow();
    if (result != SUCCESS)
        PutBackAfterFailedSave();
    return result;
}

void cShowManager::PutBackAfterFailedSave()
{
    // The failure stays the answer, whatever the put-back reads.
    const QString why = mLastSaveFailure;
    mLastPutBack = RestoreFromWorkingCopy();
    if (!mLastPutBack)
        LOG_ERROR("%s The working copy could not be put back whole", "PutBackAfterFailedSave");
    if (why != mLastSaveFailure)
    {
        mLastSaveFailure = why;
        emit lastSaveFailureChanged();
    }
}

bool cShowManager::RestoreFromWorkingCopy()
{
    const QString folder = CurrentShowFolder();
    auto scene = std::make_unique<cScene>();
    bool restored = GetCurrentStateFromFilePath(scene.get(), folder + '/' + kStateFile) == SUCCESS &&
                    RecallShowFromScene(scene.get()) == SUCCESS;
    if (!restored)
        LOG_ERROR("%s The working copy's state could not be recalled", "SyncEndedSlot");
    mSceneManager->ImportScenesFromPath(folder);
    mLibraryManager->LoadLibrariesFromPath(folder, true);
    return restored && mSceneManager->lastImportFailureCount() == 0 && mLibraryManager->lastImportFailureCount() == 0;
}

void cShowManager::UpdatePickerIndexForOfflineBoxIdSlot()
{
    const int row = mDefaultShowTypes->indexForValue(cPersistentLocalSettings::Instance()->offlineBoxID());
    mDefaultShowTypes->setCurrentIndex(row < 0 ? 0 : row);
}

void cShowManager::SetOfflineBoxId(int boxId)
{
    {
        cCMNetLocker lock;
        mOfflineDiscovery->SetBoxId(boxId);
    }
    cPersistentLocalSettings::Instance()->setOfflineBoxID(boxId);
}

// ---------------------------------------------------------------------------
// Recall

int cShowManager::RecallShowFromScene(const cScene* scene)
{
    if (!scene)
    {
        emit recallFailedSignal();
        return NOT_FOUND;
    }
    bool accepted = false;
    {
        cCMNetLocker lock;
        accepted = gCMNetSystem && gCMNetSystem->RecallShow(*scene, false);
        if (accepted)
            mSceneManager->SendLocalInitFromNvSlot(NV_UPDATE_SHOW);
    }
    if (!accepted)
    {
        emit recallFailedSignal();
        return VERSION_NOT_SUPPORTED;
    }
    return SUCCESS;
}

int cShowManager::RecallShowAtPath(const QString& folder)
{
    auto scene = std::make_unique<cScene>();
    int result = GetCurrentStateFromFilePath(scene.get(), folder + '/' + kStateFile);
    if (result == SUCCESS)
        result = SaveWorkBeforeRecall();
    if (result == SUCCESS)
        result = RecallShowFromScene(scene.get());
    if (result != SUCCESS)
        return result;
    emit recallSuccessSignal();
    Step();
    mSceneManager->ImportScenesFromPath(folder);
    Step();
    mLibraryManager->LoadLibrariesFromPath(folder, true);
    // A recall is done only once the working copy holds it (the next start
    // recalls that): one it cannot take is undone, the show put back whole.
    return StoreRecalledOrPutBack();
}

int cShowManager::recallShowNamed(int Number, QString Name)
{
    if (RowOfNamedShow(Number, Name) < 0)
        return NOT_AS_NAMED;
    Step();
    return RecallShowNumber(Number, Name);
}

int cShowManager::recallShow(int Index)
{
    mLastChange.clear();
    const int number = FolderOfRow(Index).isEmpty() ? -1 : ShowNumberFromMenuIndex(Index);
    return number < 0 ? OUT_OF_RANGE : RecallShowNumber(number, QString());
}

int cShowManager::RecallShowNumber(int number, const QString& name)
{
    // Every file is read from the show held: the show looked at (where it
    // cannot be moved aside, from the folder in place, as its name says).
    cHeldFolder hold(ShowsPath() + '/' + ShowFolderName(number));
    const int held = HeldAsNamed(hold, number, name, true);
    // A folder that cannot be taken is not read (CANNOT_WRITE would say the
    // working copy failed): nothing is recalled, and the line says why.
    if (held == CANNOT_WRITE && !name.isEmpty())
    {
        mLastChange = QStringLiteral("\"") + name + QStringLiteral("\" (") + ShowFolderName(number) +
                      QStringLiteral(") could not be opened: ") + mLastSaveFailure;
        return NOT_AS_NAMED;
    }
    if (held != SUCCESS)
        return held == CANNOT_WRITE ? NOT_FOUND : held;
    Step();
    const int result = RecallShowAtPath(hold.Where());
    GiveBack(hold, name);
    return result;
}

int cShowManager::recallDefaultShow(int Index)
{
    int result = OUT_OF_RANGE;
    const iQtMenuItemInterface* item = Index >= 0 ? mDefaultShowTypes->ItemAt(Index) : nullptr;
    if (item)
    {
        const int model = item->value();
        std::unique_ptr<cScene> scene;
        {
            cCMNetLocker lock;
            if (mSceneRecipient)
                if (const cScene* defaults = mSceneRecipient->DefaultSceneForBox(model))
                    scene = std::make_unique<cScene>(*defaults);
        }
        result = scene ? SaveWorkBeforeRecall() : NOT_FOUND;
        if (result == SUCCESS)
            result = RecallShowFromScene(scene.get());
        else if (result == NOT_FOUND)
            result = RecallShowFromScene(nullptr);
        if (result == SUCCESS)
        {
            // Only a template that was recalled empties the scenes and
            // libraries: a failed one leaves the show as it was.
            mSceneManager->ClearLocalScenes();
            mLibraryManager->ClearUserLibraries();
            result = SaveCurrentShow(*scene, kScenes | kLibraries);
            // As for a show: a template the working copy cannot take is
            // undone, and the offline model stays the one the copy was made
            // for.
            if (result != SUCCESS)
            {
                PutBackAfterFailedSave();
                return result;
            }
            SetOfflineBoxId(model);
            return result;
        }
    }
    LOG_ERROR("%s - Failed with result:%d", "recallDefaultShow", result);
    return result;
}

// ---------------------------------------------------------------------------
// Rename and delete

bool cShowManager::IsShowFolderOfShows(const QString& folder) const
{
    const QFileInfo info(folder);
    return !info.isSymLink() && info.isDir() && info.canonicalPath() == QFileInfo(ShowsPath()).canonicalFilePath();
}

int cShowManager::RenameShowFile(const QString& folder, const QString& name)
{
    const QString path = folder + '/' + kShowFile;
    QByteArray bytes;
    // Only a real folder of SHOWS: through a link (also one planted after
    // the list was read) the new header would land outside it.
    if (!IsShowFolderOfShows(folder) || QFileInfo(path).isSymLink() || !QFileInfo(path).isFile() ||
        cFileIO::LoadFromFile(bytes, path, 0) != 0)
    {
        LOG_ERROR("%s Cannot open path: %s", "RenameShowFile", path.toLatin1().constData());
        return OUT_OF_RANGE;
    }
    // A SHOW.DAT that is another drive mounted there (a file bound on it)
    // cannot be replaced: refused by name, as a save refuses it.
    if (cFileIO::IsMountPoint(path))
    {
        cFileIO::SetLastFailure(QStringLiteral("another drive is mounted at ") + path);
        LOG_ERROR("%s Not renamed: %s", "RenameShowFile", qPrintable(cFileIO::LastFailure()));
        SetSaveFailure(true);
        return CANNOT_WRITE;
    }
    // A header too short to hold a name grows to a whole one (the reader
    // pads the same way); the bytes after the name stay as they were.
    if (bytes.size() <= kNameBytes)
        bytes.append(QByteArray(kShowFileSize - bytes.size(), '\0'));
    const QByteArray header = ShowFileBytes(name);
    std::copy_n(header.constData(), kNameBytes + 1, bytes.data());
    cFileIO::ClearLastFailure();
    const bool saved = cFileIO::SaveToFileInFolder(bytes, folder, kShowFile) == 0;
    SetSaveFailure(!saved);
    return saved ? SUCCESS : CANNOT_WRITE;
}

int cShowManager::renameShowNamed(int Number, QString Name, QString NewName)
{
    if (RowOfNamedShow(Number, Name) < 0)
        return NOT_AS_NAMED;
    Step();
    return RenameShowNumber(Number, Name, NewName);
}

int cShowManager::overwriteShowNamed(int Number, QString Name)
{
    if (RowOfNamedShow(Number, Name) < 0)
        return NOT_AS_NAMED;
    Step();
    return OverwriteShowNumber(Number, Name);
}

int cShowManager::deleteShowNamed(int Number, QString Name)
{
    if (RowOfNamedShow(Number, Name) >= 0)
    {
        Step();
        return DeleteShowNumber(Number, Name);
    }
    mLastDeleteOutcome = NOT_DELETED;
    return NOT_AS_NAMED;
}

int cShowManager::renameShow(QString ShowName, int Index)
{
    mLastChange.clear();
    const iQtMenuItemInterface* item = Index >= 0 ? mShows->ItemAt(Index) : nullptr;
    if (!item || item->value() < 0)
        return OUT_OF_RANGE;
    return RenameShowNumber(item->value(), QString(), ShowName);
}

int cShowManager::RenameShowNumber(int number, const QString& name, const QString& newName)
{
    // The new header is written into the show held: the show looked at.
    cHeldFolder hold(ShowsPath() + '/' + ShowFolderName(number));
    const int held = HeldAsNamed(hold, number, name);
    if (held != SUCCESS)
        return held == NOT_AS_NAMED || (held == CANNOT_WRITE && IsShowFolderOfShows(hold.Origin())) ? held
                                                                                                    : OUT_OF_RANGE;
    Step();
    const int result = RenameShowFile(hold.Where(), newName);
    ShowFailureAtOrigin(hold);
    GiveBack(hold, result == SUCCESS ? newName : name);
    if (result != SUCCESS)
        return result;
    RebuildShowModelAtPath(ShowsPath(), false);
    mShows->setCurrentIndex(mShows->indexForValue(number));
    return SUCCESS;
}

int cShowManager::deleteShow(int Index)
{
    mLastChange.clear();
    mLastDeleteOutcome = NOT_DELETED;
    const int number = ShowNumberFromMenuIndex(Index);
    return number < 0 ? OUT_OF_RANGE : DeleteShowNumber(number, QString());
}

int cShowManager::DeleteShowNumber(int number, const QString& name)
{
    mLastDeleteOutcome = NOT_DELETED;
    const QString folder = ShowsPath() + '/' + ShowFolderName(number);
    // The show is taken aside by one rename first (only a real folder: a
    // link would have the removal empty whatever it points to), and what
    // that rename took is what is removed, once its own name says it is the
    // show named.
    cFileIO::ClearLastFailure();
    cHeldFolder hold(folder);
    const int held = HeldAsNamed(hold, number, name);
    if (held == NOT_AS_NAMED)
        return held;
    if (held == SUCCESS)
        Step();
    const cFileIO::eRemoval removal = held == SUCCESS ? cFileIO::RemoveFolder(hold.Where()) : cFileIO::eRemoval::Kept;
    if (held == SUCCESS && !cFileIO::LastFailure().isEmpty())
        cFileIO::SetLastFailure(hold.AsOrigin(cFileIO::LastFailure()));
    // What is left comes back to its place; what went or stays hidden for
    // the next start to finish is no longer held.
    if (removal == cFileIO::eRemoval::Kept || removal == cFileIO::eRemoval::Partly)
        GiveBack(hold, name);
    else
        hold.Release();
    switch (removal)
    {
        case cFileIO::eRemoval::Removed: mLastDeleteOutcome = DELETED; break;
        case cFileIO::eRemoval::NotSynced: mLastDeleteOutcome = DELETED_UNSYNCED; break;
        case cFileIO::eRemoval::LeftAside: mLastDeleteOutcome = DELETED_LEFT_HIDDEN; break;
        case cFileIO::eRemoval::Partly: mLastDeleteOutcome = PARTLY_DELETED; break;
        case cFileIO::eRemoval::Kept: mLastDeleteOutcome = NOT_DELETED; break;
    }
    if (removal == cFileIO::eRemoval::Kept)
    {
        if (cFileIO::LastFailure().isEmpty())
            NoteWhyNotWritable(ShowsPath());
        LOG_ERROR("%s Not deleted: %s: %s", "deleteShow", folder.toLatin1().constData(),
                  qPrintable(cFileIO::LastFailure()));
        SetSaveFailure(true);
        return CANNOT_WRITE;
    }
    // What is left of a show that could not be removed whole is listed
    // again (under its folder's name when its name went).
    SetSaveFailure(removal != cFileIO::eRemoval::Removed);
    RebuildShowModelAtPath(ShowsPath(), false);
    return removal == cFileIO::eRemoval::Partly ? CANNOT_WRITE : SUCCESS;
}

QString cShowManager::deleteRefusal(int Index) const
{
    const QString folder = FolderOfRow(Index);
    if (folder.isEmpty())
        return QString();
    return IsShowFolderOfShows(folder) ? WhyNotRemovable(folder) : NotAShowFolder(folder);
}

QStringList cShowManager::usersEntries(int Index) const
{
    const QString folder = FolderOfRow(Index);
    if (folder.isEmpty() || !IsShowFolderOfShows(folder))
        return {};
    // The application's files are the ones a store writes.
    const tReplacedEntry application = ReplacedBySave(kHeader | kScenes | kLibraries);
    const QDir dir(folder);
    QStringList entries;
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase))
    {
        const QFileInfo info(dir.filePath(name));
        const eEntryKind kind = info.isSymLink() ? eEntryKind::Link
                                : info.isDir()   ? eEntryKind::Folder
                                : info.isFile()  ? eEntryKind::File
                                                 : eEntryKind::Other;
        if (!application(name, kind))
            entries << (kind == eEntryKind::Folder ? name + '/' : name);
    }
    return entries;
}

QString cShowManager::usersEntriesUnread(int Index) const
{
    const QString folder = FolderOfRow(Index);
    if (folder.isEmpty() || !IsShowFolderOfShows(folder))
        return QString();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::vector<std::string> names;
    const int error = fd < 0 ? errno : cFileIO::ListNames(fd, names);
    if (fd >= 0)
        ::close(fd);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

// ---------------------------------------------------------------------------
// Export

namespace
{
// Where an export into the working folder goes ("" without one).
QString WorkingFolderOf(const cQtWorkingFSManager* working)
{
    return working && working->workingDirIsValid() ? working->workingDirString() : QString();
}
}  // namespace

int cShowManager::RefuseUnwritableWorkingFolder()
{
    const QString folder = mWorkingFSManager ? mWorkingFSManager->workingDirString() : QString();
    // Read at the tap, whether the folder's watcher has told it yet or not:
    // a working folder that cannot be written refuses the export with why.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return SUCCESS;
    const QString why = cFileIO::WhyNotWritable(folder);
    if (why.isEmpty())
        return SUCCESS;
    cFileIO::SetLastFailure(QStringLiteral("the working folder ") + folder + QStringLiteral(" cannot be written: ") +
                            why);
    LOG_ERROR("%s Not exported: %s", "shareShow", qPrintable(cFileIO::LastFailure()));
    SetSaveFailure(true);
    return CANNOT_WRITE;
}

int cShowManager::shareShow(int Index, QQuickItem* parentItem)
{
    Q_UNUSED(parentItem);  // the archive is not offered next to an item here
    if (Index < 0 || !mShows->ItemAt(Index))
        return ExportShow(Index, WorkingFolderOf(mWorkingFSManager));
    if (const int refused = RefuseUnwritableWorkingFolder(); refused != SUCCESS)
        return refused;
    return ExportShow(Index, WorkingFolderOf(mWorkingFSManager));
}

int cShowManager::exportShowTo(int Index, const QUrl& Folder)
{
    return ExportShow(Index, Folder.isLocalFile() ? Folder.toLocalFile() : QString());
}

int cShowManager::shareShowNamed(int Number, QString Name, QQuickItem* parentItem)
{
    Q_UNUSED(parentItem);
    if (RowOfNamedShow(Number, Name) < 0)
        return NOT_AS_NAMED;
    if (const int refused = RefuseUnwritableWorkingFolder(); refused != SUCCESS)
        return refused;
    Step();
    return ExportShowNumber(Number, Name, WorkingFolderOf(mWorkingFSManager));
}

int cShowManager::exportShowNamedTo(int Number, QString Name, const QUrl& Folder)
{
    if (RowOfNamedShow(Number, Name) < 0)
        return NOT_AS_NAMED;
    Step();
    return ExportShowNumber(Number, Name, Folder.isLocalFile() ? Folder.toLocalFile() : QString());
}

int cShowManager::ExportShow(int Index, const QString& target)
{
    const iQtMenuItemInterface* item = Index >= 0 ? mShows->ItemAt(Index) : nullptr;
    if (!item || item->value() < 0)
        return OUT_OF_RANGE;
    return ExportShowNumber(item->value(), QString(), target);
}

int cShowManager::ExportShowNumber(int number, const QString& name, const QString& target)
{
    if (target.isEmpty() || !QFileInfo(target).isDir())
    {
        LOG_ERROR("%s No folder to export into", "ExportShow");
        return NOT_FOUND;
    }
    if (mExport)
    {
        LOG_ERROR("%s An export is running", "shareShow");
        return UNKNOWN_ERROR;
    }
    // The export reads every entry through the folder it opened here: the
    // show whose name it read there, whatever is swapped in SHOWS while the
    // archive is written.
    const QString folder = ShowsPath() + '/' + ShowFolderName(number);
    const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
    {
        const int error = errno;
        if (error == ENOENT && !name.isEmpty())
        {
            NoteNotAsNamed(number, name, QString());
            return NOT_AS_NAMED;
        }
        LOG_ERROR("%s Cannot open %s: %s", "ExportShow", qPrintable(folder), std::strerror(error));
        cFileIO::SetLastFailure(QFileInfo(folder).isSymLink() ? NotAShowFolder(folder)
                                                              : QString::fromLocal8Bit(std::strerror(error)));
        SetSaveFailure(true);
        return NOT_FOUND;
    }
    Step();
    QString now = ShowNameInOpenFolder(opened);
    if (now.isEmpty())
        now = ShowFolderName(number);
    if (!name.isEmpty() && now != name)
    {
        ::close(opened);
        NoteNotAsNamed(number, name, now);
        return NOT_AS_NAMED;
    }
    Step();
    SetBusyProgress(0.0);
    SetBusy(QStringLiteral("Exporting show"));
    mExport = cFileSharer::ExportOpenFolderInBackground(
        opened, folder, now, target, this, [this](double value) { SetBusyProgress(value); },
        [this](const cFileSharer::sExport& result)
        {
            SetBusyProgress(1.0);
            ResetBusySlot();
            mExportPath = result.path;
            mExportFolderOpened = result.opened;
            mExportLeftOut = result.leftOut;
            if (result.failure != mLastSaveFailure)
            {
                mLastSaveFailure = result.failure;
                emit lastSaveFailureChanged();
            }
            emit exportDone();
        });
    return SUCCESS;
}

bool cShowManager::openExportFolder() { return cFileSharer::OpenFolderOf(mExportPath); }
