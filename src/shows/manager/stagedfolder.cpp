#include "shows/manager/stagedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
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

// Removes everything inside the open folder, never following a link.  A
// folder inside that is not writable (a user's read-only folder, carried
// into the new folder already) is made so first: what stays of it here is
// the replaced folder's, and would otherwise stay hidden for good.
void EmptyFolder(int folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir)
    {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names)
    {
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode))
        {
            ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        if ((info.st_mode & S_IRWXU) != S_IRWXU)
            ::fchmodat(folder, name.c_str(), (info.st_mode & 07777) | S_IRWXU, 0);
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0)
        {
            EmptyFolder(sub);
            ::close(sub);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes a hidden folder of ours (a staging folder, a folder replaced)
// with everything in it; what cannot go is logged and left for the next
// start.
void RemoveOwnFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    if ((info.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(name.constData(), (info.st_mode & 07777) | S_IRWXU);
    const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0)
    {
        EmptyFolder(folder);
        ::close(folder);
    }
    if (::rmdir(name.constData()) != 0)
        LOG_ERROR("%s Left to the next start: %s: %s", "cStagedFolder", name.constData(), std::strerror(errno));
}

void Discard(const QString& folder)
{
    std::lock_guard<std::mutex> lock(sRunning.mutex);
    sRunning.threads.emplace_back([folder] { RemoveOwnFolder(folder); });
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
}  // namespace

cStagedFolder::cStagedFolder(const QString& target)
    : mTarget(QDir::cleanPath(target)), mStaging(MakeHidden(cFileIO::StagingPrefix(mTarget, QStringLiteral("save"))))
{
    if (mStaging.isEmpty())
        LOG_ERROR("%s Cannot stage: %s", "cStagedFolder", mTarget.toLatin1().constData());
    else
        mUnsynced = std::make_unique<cFileIO::cUnsyncedWrites>(mStaging);
}

cStagedFolder::~cStagedFolder()
{
    mUnsynced.reset();
    if (!mCommitted && !mStaging.isEmpty())
        RemoveOwnFolder(mStaging);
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
        cFileIO::SetLastFailure(QStringLiteral("Not a folder"));
        LOG_ERROR("%s Not a folder: %s", "cStagedFolder", mTarget.toLatin1().constData());
        return false;
    }
    mUnsynced.reset();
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

void cStagedFolder::Recover(const QString& target)
{
    cFileIO::RecoverDirectory(target);
    // What that removal could not take: a folder of the user's that is
    // read-only, carried into the new folder already, in a staging folder
    // or in the folder it replaced (never one moved aside whose
    // replacement did not arrive).
    const QFileInfo info(target);
    const QString name = info.fileName();
    if (name.isEmpty())
        return;
    const bool there = info.exists() || info.isSymLink();
    const QDir parent(info.absolutePath());
    for (const QString& entry : parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (cFileIO::IsStagingName(entry, name, QStringLiteral("save")) ||
            (there && cFileIO::IsStagingName(entry, name, QStringLiteral("old"))))
            RemoveOwnFolder(parent.filePath(entry));
}

void cStagedFolder::RecoverAll(const QString& folder)
{
    WaitForDiscards();
    // ".NAME-kind-XXXXXX" of a known kind (cFileIO::IsStagingName): the
    // target's name lies between the dot and the kind.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.(.+)-(save|old|delete|copy|import)-[A-Za-z0-9]{6}")));
    const QStringList hidden =
        QDir(folder).entryList({QStringLiteral(".*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QSet<QString> targets;
    for (const QString& name : hidden)
    {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            targets.insert(match.captured(1));
    }
    for (const QString& target : targets)
        Recover(QDir(folder).filePath(target));
}
