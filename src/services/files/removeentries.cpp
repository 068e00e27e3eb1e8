#include "services/files/removeentries.h"

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#endif

namespace
{
// Who removes: the owner the file system sees, and whether it may act as
// the owner of every file (CAP_FOWNER: chmod any folder, remove any entry
// of a sticky folder).
struct sRemover
{
    uid_t uid = ::geteuid();
    bool owner = false;

    sRemover()
    {
#ifdef __linux__
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        owner = ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
#endif
    }
    // Whether this process may change the mode of the entry.
    bool Owns(const struct stat& info) const { return owner || info.st_uid == uid; }
};

// What stood in a removal's way: the errno of the first call that failed
// or of the first refusal, the entry as a path below the folder removed
// ("" for the folder itself), whether that is another drive mounted there;
// every drive met; and the modes that could not be put back.
struct sRemovalFailure
{
    int error = 0;
    std::string entry;
    bool mounted = false;
    std::vector<std::string> drives;
    std::vector<std::pair<std::string, int>> notPutBack;  // the entry and the errno of its chmod
};

// Notes a failure at `entry` unless one is noted already; every drive is
// noted.
void Note(sRemovalFailure& failure, int error, const std::string& entry, bool mounted = false)
{
    if (mounted)
        failure.drives.push_back(entry);
    if (failure.error != 0)
        return;
    failure.error = error != 0 ? error : EIO;
    failure.entry = entry;
    failure.mounted = mounted;
}

// The entry `name` below the path `below` ("" the top).
std::string Below(const std::string& below, const std::string& name)
{
    return below.empty() ? name : below + '/' + name;
}

QString Decoded(const std::string& entry) { return QFile::decodeName(QByteArray::fromStdString(entry)); }

// The failure in words, for the folder at `root`: where drives are mounted
// (each of them), or the entry and the reason of its call ("Photos/a.jpg:
// Permission denied"; the reason alone for the folder itself); and the
// modes that could not be put back.
QString Reason(const sRemovalFailure& failure, const QString& root)
{
    QString reason;
    if (failure.mounted)
    {
        QStringList drives;
        for (const std::string& drive : failure.drives)
            drives << (drive.empty() ? root : root + '/' + Decoded(drive));
        reason = drives.size() == 1 ? QStringLiteral("another drive is mounted at ") + drives.first()
                                    : QStringLiteral("other drives are mounted at ") +
                                          drives.first(drives.size() - 1).join(QStringLiteral(", ")) +
                                          QStringLiteral(" and ") + drives.last();
    }
    else
    {
        const QString entry = Decoded(failure.entry);
        const QString why = QString::fromLocal8Bit(std::strerror(failure.error));
        reason = entry.isEmpty() ? why : entry + QStringLiteral(": ") + why;
    }
    if (!failure.notPutBack.empty())
    {
        QStringList modes;
        for (const auto& [entry, error] : failure.notPutBack)
            modes << (entry.empty() ? root : Decoded(entry)) + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(error));
        reason += QStringLiteral(" (the earlier mode could not be put back: ") + modes.join(QStringLiteral("; ")) + ')';
    }
    return reason;
}

// Whether the entry `name` of `folder` is immutable or append-only, where
// the file system tells it: neither it nor (for a folder) what is in it can
// be removed, by anyone.
bool Pinned(int folder, const char* name)
{
#if defined(STATX_ATTR_IMMUTABLE) && defined(STATX_ATTR_APPEND)
    struct statx info = {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &info) != 0)
        return false;
    const auto pinned = static_cast<decltype(info.stx_attributes)>(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    return (info.stx_attributes_mask & info.stx_attributes & pinned) != 0;
#else
    Q_UNUSED(folder);
    Q_UNUSED(name);
    return false;
#endif
}

// ---------------------------------------------------------------------------
// The check, before anything is touched.  Each step answers whether to go
// on: false at a refusal that is no drive (noted); drives are noted and
// passed over, so that every one is named.

bool FolderRemovable(int parent, const char* name, const struct stat& info, const std::string& entry,
                     const sRemover& who, sRemovalFailure& failure);

// Whether every entry of the open folder `folder` (described by `self`, at
// the path `below` under the folder to remove) can be removed.
bool EntriesRemovable(int folder, const struct stat& self, const std::string& below, const sRemover& who,
                      sRemovalFailure& failure)
{
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(folder, names); error != 0)
    {
        Note(failure, error, below);
        return false;
    }
    std::sort(names.begin(), names.end());
    // In a sticky folder only the entry's owner, the folder's owner (or one
    // who may act as every owner) removes an entry.
    const bool sticky = (self.st_mode & S_ISVTX) != 0 && self.st_uid != who.uid && !who.owner;
    for (const std::string& name : names)
    {
        const std::string entry = Below(below, name);
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                continue;
            Note(failure, errno, entry);
            return false;
        }
        if (cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, self.st_dev))
        {
            Note(failure, EBUSY, entry, true);
            continue;
        }
        if (Pinned(folder, name.c_str()) || (sticky && info.st_uid != who.uid))
        {
            Note(failure, EPERM, entry);
            return false;
        }
        if (S_ISDIR(info.st_mode) && !FolderRemovable(folder, name.c_str(), info, entry, who, failure))
            return false;
    }
    return true;
}

// Whether the folder `name` of `parent` (described by `info`) can be
// emptied: written and searched by this process, or by its owner once the
// removal has opened it (a user's read-only folder; another user's is
// not), with every entry in it removable.  One of the owner's that this
// process cannot read (0000) is opened for the look and given its mode
// back at once.
bool FolderRemovable(int parent, const char* name, const struct stat& info, const std::string& entry,
                     const sRemover& who, sRemovalFailure& failure)
{
    const int closed = ::faccessat(parent, name, R_OK | W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (closed != 0 && (closed == EROFS || !who.Owns(info)))
    {
        Note(failure, closed, entry);
        return false;
    }
    const mode_t mode = info.st_mode & 07777;
    const bool readable = closed == 0 || ::faccessat(parent, name, R_OK | X_OK, AT_EACCESS) == 0;
    if (!readable && ::fchmodat(parent, name, mode | S_IRUSR | S_IXUSR, 0) != 0)
    {
        Note(failure, errno, entry);
        return false;
    }
    bool goOn = false;
    const int sub = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat self = {};
    if (sub < 0 || ::fstat(sub, &self) != 0)
        Note(failure, errno, entry);
    else
        goOn = EntriesRemovable(sub, self, entry, who, failure);
    if (!readable && (sub >= 0 ? ::fchmod(sub, mode) : ::fchmodat(parent, name, mode, 0)) != 0)
    {
        const int error = errno;
        LOG_ERROR("%s Cannot put back the mode of %s: %s", "RemoveFolder", entry.c_str(), std::strerror(error));
        failure.notPutBack.emplace_back(entry, error);
        Note(failure, error, entry);
        goOn = false;
    }
    if (sub >= 0)
        ::close(sub);
    return goOn;
}

// Whether the folder at `path` (a real folder, not a link) can be removed
// whole, itself too: false with why in `failure`.
bool TreeRemovable(const QString& path, sRemovalFailure& failure)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        Note(failure, errno, std::string());
    else if (!S_ISDIR(info.st_mode))
        Note(failure, ENOTDIR, std::string());
    else if (cFileIO::IsMountPoint(path))
        Note(failure, EBUSY, std::string(), true);
    else if (Pinned(AT_FDCWD, name.constData()))
        Note(failure, EPERM, std::string());
    else
        FolderRemovable(AT_FDCWD, name.constData(), info, std::string(), sRemover(), failure);
    return failure.error == 0;
}

// ---------------------------------------------------------------------------
// The removal.

// A folder the removal opened for its owner, and its mode before.
struct sOpened
{
    std::string entry;
    mode_t mode;
};

// Makes the folder `name` of `folder` writable and searchable for its owner
// where it is not and `readOnly` says so, when this process may (another
// user's folder is left as it is: the removal meets it and tells why).
// false: the chmod failed (noted).
bool OpenUp(int folder, const char* name, const struct stat& info, const std::string& entry, eReadOnly readOnly,
            const sRemover& who, std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    if (readOnly != eReadOnly::MakeWritable || (info.st_mode & S_IRWXU) == S_IRWXU || !who.Owns(info))
        return true;
    const mode_t mode = info.st_mode & 07777;
    if (::fchmodat(folder, name, mode | S_IRWXU, 0) != 0)
    {
        Note(failure, errno, entry);
        return false;
    }
    opened.push_back({entry, mode});
    return true;
}

// Opens every folder inside the open folder `folder` (on `device`, at the
// path `below`) for its owner before anything is removed: a call that fails
// here leaves all of it in place.  Drives are passed over (the removal
// meets them).  false: a call failed (noted).
bool OpenUpAll(int folder, dev_t device, const std::string& below, eReadOnly readOnly, const sRemover& who,
               std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(folder, names); error != 0)
    {
        Note(failure, error, below);
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string entry = Below(below, name);
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                continue;
            Note(failure, errno, entry);
            return false;
        }
        if (!S_ISDIR(info.st_mode) || cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, device))
            continue;
        if (!OpenUp(folder, name.c_str(), info, entry, readOnly, who, opened, failure))
            return false;
        // One that cannot be opened is met by the removal, which tells why.
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        const bool done = OpenUpAll(sub, info.st_dev, entry, readOnly, who, opened, failure);
        ::close(sub);
        if (!done)
            return false;
    }
    return true;
}

// Gives each folder opened still there its mode before, the innermost
// first; `top` is the folder removed (its path `path`, or -1 when it could
// not be opened).  What cannot be put back is noted.
void PutBack(int top, const QByteArray& path, const std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    for (auto it = opened.crbegin(); it != opened.crend(); ++it)
    {
        int result = 0;
        if (it->entry.empty())
            result = top >= 0 ? ::fchmod(top, it->mode) : ::chmod(path.constData(), it->mode);
        else if (top >= 0)
        {
            const int folder = ::openat(top, it->entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0 && errno == ENOENT)
                continue;
            result = folder < 0 ? -1 : ::fchmod(folder, it->mode);
            const int error = errno;
            if (folder >= 0)
                ::close(folder);
            errno = error;
        }
        if (result == 0)
            continue;
        const int error = errno;
        LOG_ERROR("%s Cannot put back the mode of %s in %s: %s", "RemoveDirectory", it->entry.c_str(), path.constData(),
                  std::strerror(error));
        failure.notPutBack.emplace_back(it->entry, error);
    }
}

// Removes everything inside the open folder `folder` (on the device
// `device`, at the path `below` under the folder removed), never following
// a link nor entering another drive mounted inside (a folder or a file,
// left whole), and goes on past a failure so that as little as possible
// stays; the first failure goes to `failure`, each entry removed counts in
// `removed`.
void RemoveContents(int folder, dev_t device, const std::string& below, sRemovalFailure& failure, int& removed)
{
    // The names first: entries removed while the folder is read may be
    // listed or not.
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(folder, names); error != 0)
        Note(failure, error, below);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string entry = Below(below, name);
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno != ENOENT)
                Note(failure, errno, entry);
            continue;
        }
        if (cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, device))
        {
            LOG_ERROR("%s Another drive is mounted at %s: left whole", "RemoveDirectory", entry.c_str());
            Note(failure, EBUSY, entry, true);
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
            {
                Note(failure, errno, entry);
                continue;
            }
            RemoveContents(sub, info.st_dev, entry, failure, removed);
            ::close(sub);
            if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                Note(failure, errno, entry);
            else
                ++removed;
        }
        else if (::unlinkat(folder, name.c_str(), 0) != 0)
            Note(failure, errno, entry);
        else
            ++removed;
    }
}

// Removes the folder at path with everything in it: its folders opened for
// their owner first (OpenUpAll), then emptied (RemoveContents) and removed.
// With `whole` nothing is removed once a call of the opening failed; else
// the removal goes on so that as little as possible stays.  What could not
// go is in the answer (error 0 when all went), every mode opened put back;
// `removed` counts the entries that went.
sRemovalFailure RemoveTree(const QString& path, eReadOnly readOnly, bool whole, int& removed)
{
    sRemovalFailure failure;
    const sRemover who;
    std::vector<sOpened> opened;
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        Note(failure, errno, std::string());
    else if (S_ISDIR(info.st_mode))
        OpenUp(AT_FDCWD, name.constData(), info, std::string(), readOnly, who, opened, failure);
    int folder = -1;
    struct stat self = {};
    bool usable = false;
    if (failure.error == 0)
    {
        folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        usable = folder >= 0 && ::fstat(folder, &self) == 0;
        if (!usable)
            Note(failure, errno, std::string());
    }
    const bool openedUp = usable && (readOnly == eReadOnly::Fail ||
                                     OpenUpAll(folder, self.st_dev, std::string(), readOnly, who, opened, failure));
    if (usable && (openedUp || !whole))
    {
        RemoveContents(folder, self.st_dev, std::string(), failure, removed);
        // Gone whole after all (an entry that failed went meanwhile).
        if (::rmdir(name.constData()) == 0)
            failure = sRemovalFailure();
        else
            Note(failure, errno, std::string());
    }
    if (failure.error != 0)
        PutBack(folder, name, opened, failure);
    if (folder >= 0)
        ::close(folder);
    return failure;
}

// The kind of hidden name a removal moves its folder to.
const QString& DeleteKind()
{
    static const QString kind = QStringLiteral("delete");
    return kind;
}
}  // namespace

QString WhyNotRemovable(const QString& path)
{
    sRemovalFailure failure;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return TreeRemovable(clean, failure) ? QString() : Reason(failure, clean);
}

cFileIO::eRemoval RemoveWhole(const QString& target)
{
    using eRemoval = cFileIO::eRemoval;
    const QString clean = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    // An empty path would name the current folder, and the root everything.
    if (target.isEmpty() || clean == QDir::rootPath())
    {
        cFileIO::SetLastFailure(QStringLiteral("Invalid path"));
        LOG_ERROR("%s Cannot delete path: %s", "RemoveDirectory", target.toLatin1().constData());
        return eRemoval::Kept;
    }
    const QByteArray from = QFile::encodeName(clean);
    // Nothing is moved or removed unless all of it can go.
    sRemovalFailure refused;
    if (!TreeRemovable(clean, refused))
    {
        cFileIO::SetLastFailure(Reason(refused, clean));
        LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveFolder", from.constData(),
                  qPrintable(cFileIO::LastFailure()));
        return eRemoval::Kept;
    }
    // "delete": a start after a kill finishes the removal.  The name is
    // reserved by an empty folder made for it, which the rename takes the
    // place of.
    QTemporaryDir reserved(cFileIO::StagingPrefix(clean, DeleteKind()) + QStringLiteral("XXXXXX"));
    if (!reserved.isValid())
    {
        cFileIO::SetLastFailure(reserved.errorString());
        LOG_ERROR("%s Cannot delete path: %s", "RemoveFolder", from.constData());
        return eRemoval::Kept;
    }
    reserved.setAutoRemove(false);
    const QString aside = reserved.path();
    const QByteArray to = QFile::encodeName(aside);
    if (::rmdir(to.constData()) != 0 || ::rename(from.constData(), to.constData()) != 0)
    {
        const int failed = errno;
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(failed)));
        // The reserved name goes again when it is still there.
        ::rmdir(to.constData());
        LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveFolder", from.constData(), std::strerror(failed));
        return eRemoval::Kept;
    }
    // The user's read-only folders in it go too: the user asked for all of
    // it to go.
    int removed = 0;
    const sRemovalFailure left = RemoveTree(aside, eReadOnly::MakeWritable, true, removed);
    if (left.error != 0)
    {
        // What could not go comes back to its place rather than stay
        // hidden: the user sees what is left, and why.
        const int notBack = RenameToFreeName(aside, clean);
        const bool back = notBack == 0;
        cFileIO::SetLastFailure(Reason(left, clean) + (back
                                                           ? QString()
                                                           : QStringLiteral(" (it could not come back to its place: ") +
                                                                 QString::fromLocal8Bit(std::strerror(notBack)) + ')'));
        cStagedFile::SyncFolder(QFileInfo(clean).absolutePath());
        LOG_ERROR("%s %s: %s: %s", "RemoveFolder",
                  !back          ? "Left to the next start"
                  : removed == 0 ? "Not removed"
                                 : "Not removed whole",
                  back ? from.constData() : to.constData(), qPrintable(cFileIO::LastFailure()));
        return !back ? eRemoval::LeftAside : removed == 0 ? eRemoval::Kept : eRemoval::Partly;
    }
    // Gone for good only once its parent folder is synced; until then a
    // power cut may leave the hidden name, which the next start removes.
    if (!cStagedFile::SyncFolder(QFileInfo(clean).absolutePath()))
    {
        cFileIO::SetLastFailure();
        LOG_ERROR("%s Cannot sync the folder of: %s", "RemoveFolder", from.constData());
        return eRemoval::NotSynced;
    }
    return eRemoval::Removed;
}

bool RemoveHiddenFolder(const QString& path, eReadOnly readOnly)
{
    int removed = 0;
    const sRemovalFailure failed = RemoveTree(path, readOnly, false, removed);
    if (failed.error == 0)
        return true;
    cFileIO::SetLastFailure(Reason(failed, path));
    LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveDirectory", path.toLatin1().constData(),
              qPrintable(cFileIO::LastFailure()));
    // Where drives are mounted names the leftover already.
    cFileIO::cUnremovedLeftovers::Add(failed.mounted ? cFileIO::LastFailure()
                                                     : path + QStringLiteral(": ") + cFileIO::LastFailure());
    return false;
}

int FinishHiddenRemovals(const QString& folder, const cFileIO::tNameRule& isTarget)
{
    if (folder.isEmpty() || !isTarget)
        return 0;
    // ".NAME-delete-XXXXXX": the target's name lies between the dot and the
    // kind, and the whole name is of that form exactly.
    const qsizetype tail = 1 + DeleteKind().size() + 1 + 6;
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    {
        if (name.size() <= 1 + tail || !name.startsWith(QLatin1Char('.')))
            continue;
        const QString target = name.mid(1, name.size() - 1 - tail);
        if (!cFileIO::IsStagingName(name, target, DeleteKind()) || !isTarget(target))
            continue;
        LOG_INFO("Removing %s, left by an interrupted removal", qPrintable(dir.filePath(name)));
        // The user asked for all of it to go, read-only folders too.
        if (RemoveHiddenFolder(dir.filePath(name), eReadOnly::MakeWritable))
            ++removed;
    }
    return removed;
}

int RenameToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef SYS_renameat2
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL: the file system cannot refuse to replace; ENOSYS: the kernel.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    struct stat taken = {};
    if (::lstat(target.constData(), &taken) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}
