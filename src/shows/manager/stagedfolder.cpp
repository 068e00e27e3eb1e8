#include "shows/manager/stagedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"
#include "services/files/fileio.h"

namespace
{
// The removals of replaced folders still running; a process that ends
// (exit) waits for them.
struct sDiscards
{
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~sDiscards()
    {
        for (std::thread& thread : threads)
            thread.join();
    }
};
sDiscards sRunning;

void Discard(const QString& folder)
{
    std::lock_guard<std::mutex> lock(sRunning.mutex);
    sRunning.threads.emplace_back([folder] { cFileIO::RemoveOwnFolder(folder); });
}

// A new empty hidden folder whose name starts with the prefix; "" when
// none can be made.
QString MakeHidden(const QString& prefix)
{
    QTemporaryDir folder(prefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
    {
        cFileIO::SetLastFailure(folder.errorString());
        return QString();
    }
    folder.setAutoRemove(false);
    return folder.path();
}

// A target shared with a group (its set-group-ID bit) gives its group to
// every file made in it: the staging folder takes that group and bit from
// the start, so that what the save writes there takes it as a file written
// in the target would.
void TakeSharedGroup(const QString& target, const QString& staging)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(target).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (info.st_mode & S_ISGID) == 0)
        return;
    const QByteArray path = QFile::encodeName(staging);
    // Through a descriptor of the staging folder itself, never a link at
    // its name.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made = {};
    if (fd < 0 || ::fchown(fd, uid_t(-1), info.st_gid) != 0 || ::fstat(fd, &made) != 0 ||
        ::fchmod(fd, (made.st_mode & 07777) | S_ISGID) != 0)
        LOG_INFO("%s Cannot give %s the group of %s: %s", "cStagedFolder", path.constData(), qPrintable(target),
                 std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
}
}  // namespace

cStagedFolder::cStagedFolder(const QString& target, const QString& namedAs)
    : mTarget(QDir::cleanPath(target)),
      mStaging(MakeHidden(
          cFileIO::StagingPrefix(namedAs.isEmpty() ? mTarget : QDir::cleanPath(namedAs), QStringLiteral("save"))))
{
    if (mStaging.isEmpty())
        LOG_ERROR("%s Cannot stage: %s", "cStagedFolder", mTarget.toLatin1().constData());
    else
    {
        TakeSharedGroup(mTarget, mStaging);
        mUnsynced = std::make_unique<cFileIO::cUnsyncedWrites>(mStaging);
    }
}

cStagedFolder::~cStagedFolder()
{
    mUnsynced.reset();
    if (!mCommitted && !mStaging.isEmpty())
        cFileIO::RemoveOwnFolder(mStaging);
}

bool cStagedFolder::KeepFile(const QString& name)
{
    if (mStaging.isEmpty() || !cFileIO::IsPlainEntryName(name))
        return false;
    const QByteArray from = QFile::encodeName(mTarget + '/' + name);
    struct stat info = {};
    if (::lstat(from.constData(), &info) != 0)
    {
        if (errno == ENOENT)
            return true;
        cFileIO::SetLastFailure();
        return false;
    }
    if (!S_ISREG(info.st_mode))
    {
        cFileIO::SetLastFailure(QStringLiteral("Not a regular file: ") + name);
        return false;
    }
    // By hard link, or, on a file system without them, a copy, synced.
    if (!CarryEntry(mTarget, mStaging, name))
        return false;
    mKept.insert(name);
    return true;
}

bool cStagedFolder::CarryRest(const tReplacedEntry& replaced)
{
    if (mStaging.isEmpty() || mCommitted)
        return false;
    // The carried files are synced by the carry, or are the target's own
    // (hard links): the sync at the commit leaves them out.
    return CarryEntries(mTarget, mStaging, replaced, &mKept);
}

bool cStagedFolder::Commit()
{
    if (mStaging.isEmpty() || mCommitted)
        return false;
    // Only a real folder is replaced: a link swapped out would have its
    // removal empty what it points to, and a file is not ours to move.
    const QFileInfo target(mTarget);
    if (target.isSymLink() || (target.exists() && !target.isDir()))
    {
        cFileIO::SetLastFailure(mTarget + QStringLiteral(" is not a folder"));
        LOG_ERROR("%s Not a folder: %s", "cStagedFolder", mTarget.toLatin1().constData());
        return false;
    }
    // A folder that is another drive mounted there cannot be swapped out,
    // and is not ours to replace.
    if (cFileIO::IsMountPoint(mTarget))
    {
        cFileIO::SetLastFailure(QStringLiteral("another drive is mounted at ") + mTarget);
        LOG_ERROR("%s Another drive: %s", "cStagedFolder", mTarget.toLatin1().constData());
        return false;
    }
    mUnsynced.reset();
    // The folder keeps its own mode (a folder shared with a group stays
    // shared, a read-only one read-only); a new one takes a new folder's.
    if (!TakeFolderMode(mTarget, mStaging))
    {
        LOG_ERROR("%s Cannot keep the mode of: %s", "cStagedFolder", mTarget.toLatin1().constData());
        return false;
    }
    // The files first (all at once), then the folder holding their names.
    QString retired;
    if (!SyncFiles(mStaging, mKept) || !Sync(mStaging) || !cFileIO::ReplaceDirectory(mStaging, mTarget, &retired))
    {
        cFileIO::SetLastFailure();
        LOG_ERROR("%s Cannot replace: %s", "cStagedFolder", mTarget.toLatin1().constData());
        return false;
    }
    mCommitted = true;
    // The swap itself is durable only once the parent folder is synced: a
    // failed sync is a failed save (the new folder is in place, but may not
    // be on the disk).
    const bool synced = Sync(QFileInfo(mTarget).absolutePath());
    if (!synced)
    {
        cFileIO::SetLastFailure();
        LOG_ERROR("%s Cannot sync the folder of: %s", "cStagedFolder", mTarget.toLatin1().constData());
    }
    // The old folder, under a hidden name now, goes meanwhile (or at the
    // next start when the process ends first).
    if (!retired.isEmpty())
        Discard(retired);
    return synced;
}

bool cStagedFolder::Sync(const QString& path)
{
    return QFileInfo(path).isDir() ? cStagedFile::SyncFolder(path) : cStagedFile::SyncFile(path);
}

bool cStagedFolder::SyncFiles(const QString& folder, const QSet<QString>& skip)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    names.removeIf([&skip](const QString& name) { return skip.contains(name); });
    // Many syncs at once: the file system commits them together (one
    // journal commit and cache flush for many files), where one after the
    // other each would wait for its own.
    constexpr int kThreads = 16;
    std::atomic<int> failure{0};  // the errno of a failed sync
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads && t < names.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                for (qsizetype i = t; i < names.size(); i += kThreads)
                {
                    const int fd = ::open(QFile::encodeName(folder + '/' + names[i]).constData(), O_RDONLY | O_CLOEXEC);
                    if (fd < 0 || ::fdatasync(fd) != 0)
                        failure = errno != 0 ? errno : EIO;
                    if (fd >= 0)
                        ::close(fd);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    if (failure != 0)
        errno = failure;
    return failure == 0;
}

void cStagedFolder::WaitForDiscards()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(sRunning.mutex);
        running.swap(sRunning.threads);
    }
    for (std::thread& thread : running)
        thread.join();
}

void cStagedFolder::RecoverAll(const QString& folder, const cFileIO::tNameRule& isTarget,
                               const cFileIO::tHeldElsewhere& elsewhere)
{
    WaitForDiscards();
    if (folder.isEmpty() || !isTarget)
        return;
    // ".NAME-KIND-XXXXXX" (cFileIO::IsStagingName) only of the kinds made
    // for a folder of this folder, and only for a NAME the rule takes: a
    // user's ".Notes-save-Ab12Cd" or ".Backup-old-Ab12Cd" is theirs.
    const QStringList kinds = OwnKinds();
    const QStringList hidden =
        QDir(folder).entryList({QStringLiteral(".*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QSet<QString> targets;
    // The target of a leftover, and the target of a target that is itself
    // hidden (a save's staging beside a held folder: the held folder's own
    // name goes back too, also when the held folder is not there yet).
    const std::function<void(const QString&)> add = [&](const QString& name)
    {
        for (const QString& kind : kinds)
        {
            const qsizetype tail = 1 + kind.size() + 1 + 6;
            if (name.size() <= 1 + tail)
                continue;
            const QString target = name.mid(1, name.size() - 1 - tail);
            if (cFileIO::IsStagingName(name, target, kind) && isTarget(target) && !targets.contains(target))
            {
                targets.insert(target);
                add(target);
            }
        }
    };
    for (const QString& name : hidden)
        add(name);
    // What a command left beside a folder it held (".SHOW0001-held-Ab12Cd",
    // hidden: it sorts first) is resolved before the held folder goes back
    // to its name.
    QStringList ordered(targets.cbegin(), targets.cend());
    ordered.sort();
    for (const QString& target : ordered)
        cFileIO::RecoverDirectory(QDir(folder).filePath(target), kinds, elsewhere);
}

QStringList cStagedFolder::OwnKinds()
{
    // A save's staging, a folder moved aside for its replacement, a copy
    // coming in, a removal under way, a folder held by a command.
    return {QStringLiteral("save"), QStringLiteral("old"), QStringLiteral("copy"), QStringLiteral("delete"),
            QStringLiteral("held")};
}
