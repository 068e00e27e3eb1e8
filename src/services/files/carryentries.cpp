#include "services/files/carryentries.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "protocol/wire/log.h"
#include "services/files/fileio.h"

namespace
{
// The first call that failed: its errno, its name and the entry.
struct sFailure
{
    int error = 0;
    const char* call = "";
    QString path;
    QString reason;        // told in place of the errno's text when given
    bool reading = false;  // a folder of the source could not be read: told with its path
};

bool Fail(sFailure& failure, const char* call, const QString& path, int error)
{
    failure.error = error != 0 ? error : EIO;
    failure.call = call;
    failure.path = path;
    return false;
}

// A folder of the source could not be read (a folder of the user's closed
// to its owner): told with the folder's path below the source.
bool FailReading(sFailure& failure, const char* call, const QString& path, int error)
{
    Fail(failure, call, path, error);
    failure.reading = true;
    return false;
}

// A descriptor closed when it goes.
class cDescriptor
{
public:
    explicit cDescriptor(int fd) : mFd(fd) {}
    ~cDescriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    cDescriptor(const cDescriptor&) = delete;
    cDescriptor& operator=(const cDescriptor&) = delete;
    int Get() const { return mFd; }
    // Holds fd from now on, closing what it held.
    void Reset(int fd)
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }
    // Closes now: 0, or the errno of the close.
    int Close()
    {
        const int result = ::close(mFd);
        mFd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int mFd;
};

eEntryKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return eEntryKind::File;
    if (S_ISDIR(mode))
        return eEntryKind::Folder;
    if (S_ISLNK(mode))
        return eEntryKind::Link;
    return eEntryKind::Other;
}

// How a file comes through: by a hard link where the file system allows it
// (a save's carry: the same file, no bytes copied), or as a copy of its
// bytes (a copy of a folder: a file of its own).
enum class eFiles
{
    Link,
    Copy,
};

// What a walk carries with it: how files come through, and its first
// failure.
struct sCarry
{
    eFiles files;
    sFailure& failure;
};

// A hard link cannot be made here, but the entry can be made anew: a file
// system without hard links, a file another user owns (protected hard
// links), too many links.
bool LinkRefused(int error) { return error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP; }

// An attribute the file system does not keep (a FAT drive) is no failure.
bool AttributeUnsupported(int error) { return error == EPERM || error == EOPNOTSUPP || error == EINVAL; }

// The mode `mode` for the entry made anew with the mode `made` (open as
// fd).  A file system that keeps no modes (a FAT drive) refuses a chmod and
// shows a mode of its own, not the one the entry was made with: no failure
// there.  Where it kept `made`, it keeps modes, and a refused chmod is a
// failure (a read-only folder would come through writable).
bool KeepMode(int fd, mode_t mode, mode_t made, const QString& path, sFailure& failure)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    const int error = errno;
    struct stat now = {};
    if (::fstat(fd, &now) == 0 &&
        ((now.st_mode & 07777) == mode || (AttributeUnsupported(error) && (now.st_mode & 07777) != made)))
        return true;
    return Fail(failure, "chmod", path, error);
}

// The group of the original where the owner may give it (a folder shared
// with a group stays shared); one the owner is no member of stays the
// folder's own, as a copy by hand would have it.
void KeepGroup(int fd, const struct stat& info, const QString& path)
{
    struct stat now = {};
    if (::fstat(fd, &now) == 0 && now.st_gid != info.st_gid && ::fchown(fd, uid_t(-1), info.st_gid) != 0)
        LOG_INFO("%s Cannot give %s its group back: %s", "CarryEntries", qPrintable(path), std::strerror(errno));
}

// Group, mode and times of the entry made (with the mode `made`), as the
// original had them.
bool KeepAttributes(int fd, const struct stat& info, mode_t made, const QString& path, sFailure& failure)
{
    KeepGroup(fd, info, path);
    if (!KeepMode(fd, info.st_mode & 07777, made, path, failure))
        return false;
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (::futimens(fd, times) != 0 && !AttributeUnsupported(errno))
        return Fail(failure, "set the time of", path, errno);
    return true;
}

// A synced folder; one whose file system cannot sync folders (EINVAL)
// counts as done, as cStagedFile::SyncFolder has it.
bool SyncFolder(int fd, const QString& path, sFailure& failure)
{
    if (::fsync(fd) != 0 && errno != EINVAL)
        return Fail(failure, "fsync", path, errno);
    return true;
}

bool CopyFile(int from, int into, const char* name, const struct stat& info, const QString& path, sFailure& failure)
{
    // Only the regular file listed, never what a link put in its place
    // meanwhile points to, and never waiting on a FIFO.
    cDescriptor source(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (source.Get() < 0)
        return Fail(failure, "open", path, errno);
    struct stat opened = {};
    if (::fstat(source.Get(), &opened) != 0)
        return Fail(failure, "stat", path, errno);
    if (!S_ISREG(opened.st_mode))
        return Fail(failure, "open", path, EINVAL);
    constexpr mode_t kMade = 0600;
    cDescriptor target(::openat(into, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMade));
    if (target.Get() < 0)
        return Fail(failure, "create", path, errno);
    std::vector<char> buffer(size_t(1) << 16);
    for (;;)
    {
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(failure, "read", path, errno);
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t put = ::write(target.Get(), buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return Fail(failure, "write", path, put < 0 ? errno : EIO);
            done += put;
        }
    }
    if (!KeepAttributes(target.Get(), info, kMade, path, failure))
        return false;
    if (::fsync(target.Get()) != 0)
        return Fail(failure, "fsync", path, errno);
    if (const int error = target.Close(); error != 0)
        return Fail(failure, "close", path, error);
    return true;
}

bool CarryFolder(int from, dev_t device, int into, const QString& path, const tReplacedEntry* replaced,
                 QSet<QString>* carried, sCarry& carry);

// Another drive mounted at the entry `name` of the open folder `from` (on
// `device`), a folder or a file, is not the folder's to carry, nor to go with
// it: false, naming where it is mounted.
bool NotMounted(int from, dev_t device, const char* name, const struct stat& info, const QString& path,
                sFailure& failure)
{
    if (!cFileIO::IsMountedDrive(from, name, info.st_dev, device))
        return true;
    Fail(failure, "carry", path, EXDEV);
    failure.reason = QStringLiteral("another drive is mounted at ") + path;
    return false;
}

// The entry `name` of the open folder `from` (on the device `device`) into
// the open folder `into`.
bool CarryEntry(int from, dev_t device, int into, const std::string& name, const struct stat& info, const QString& path,
                sCarry& carry)
{
    sFailure& failure = carry.failure;
    const char* entry = name.c_str();
    switch (KindOf(info.st_mode))
    {
        case eEntryKind::Folder:
        {
            // Private while it fills; the original's mode once it is full.
            constexpr mode_t kMade = 0700;
            if (::mkdirat(into, entry, kMade) != 0)
                return Fail(failure, "mkdir", path, errno);
            cDescriptor source(::openat(from, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (source.Get() < 0)
                return FailReading(failure, "open", path, errno);
            cDescriptor target(::openat(into, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (target.Get() < 0)
                return Fail(failure, "open", path, errno);
            return CarryFolder(source.Get(), info.st_dev, target.Get(), path, nullptr, nullptr, carry) &&
                   KeepAttributes(target.Get(), info, kMade, path, failure) && SyncFolder(target.Get(), path, failure);
        }
        case eEntryKind::Link:
        {
            // The link's own text, made again: it points where it pointed.
            std::vector<char> text(size_t(info.st_size) + 2);
            for (;;)
            {
                const ssize_t length = ::readlinkat(from, entry, text.data(), text.size());
                if (length < 0)
                    return Fail(failure, "read the link", path, errno);
                if (size_t(length) < text.size())
                {
                    text[size_t(length)] = '\0';
                    break;
                }
                text.resize(text.size() * 2);
            }
            if (::symlinkat(text.data(), into, entry) != 0)
                return Fail(failure, "symlink", path, errno);
            return true;
        }
        case eEntryKind::File:
        case eEntryKind::Other:
        {
            if (carry.files == eFiles::Link)
            {
                // flags 0: a link is never followed.
                if (::linkat(from, entry, into, entry, 0) == 0)
                    return true;
                const int error = errno;
                if (!LinkRefused(error))
                    return Fail(failure, "link", path, error);
            }
            if (S_ISREG(info.st_mode))
                return CopyFile(from, into, entry, info, path, failure);
            if (::mknodat(into, entry, info.st_mode, info.st_rdev) != 0)
                return Fail(failure, "mknod", path, errno);
            return true;
        }
    }
    return true;
}

// Every entry of `from` into `into`; with `replaced` (the top folder) those
// the new content holds or claims stay behind.
bool CarryFolder(int from, dev_t device, int into, const QString& path, const tReplacedEntry* replaced,
                 QSet<QString>* carried, sCarry& carry)
{
    sFailure& failure = carry.failure;
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(from, names); error != 0)
        return Fail(failure, "list", path, error);
    // In the order of their names: the same folder is carried the same way
    // every time, and a failure meets the same entry.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const QString decoded = QFile::decodeName(QByteArray::fromStdString(name));
        const QString entry = path + '/' + decoded;
        struct stat info = {};
        if (::fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            // Gone since it was listed: nothing to carry.
            if (errno == ENOENT)
                continue;
            return Fail(failure, "stat", entry, errno);
        }
        // Also one the new content replaces: it would go with the old
        // folder, and a drive cannot.
        if (!NotMounted(from, device, name.c_str(), info, entry, failure))
            return false;
        if (replaced)
        {
            struct stat taken = {};
            if (::fstatat(into, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            {
                // The new content has this name: the old entry goes with the
                // old folder - unless it is a folder, which holds more than
                // its name.
                if (S_ISDIR(info.st_mode))
                    return Fail(failure, "carry", entry, EISDIR);
                continue;
            }
            if (errno != ENOENT)
                return Fail(failure, "stat", entry, errno);
            if ((*replaced)(decoded, KindOf(info.st_mode)))
                continue;
        }
        if (!CarryEntry(from, device, into, name, info, entry, carry))
            return false;
        if (carried)
            carried->insert(decoded);
    }
    return true;
}

// Records the failure's reason (LastFailure) and logs it.
bool Report(const sFailure& failure)
{
    cFileIO::SetLastFailure(!failure.reason.isEmpty() ? failure.reason
                                                      : QString::fromLocal8Bit(std::strerror(failure.error)));
    LOG_ERROR("%s Cannot %s %s: %s", "CarryEntries", failure.call, failure.path.toLatin1().constData(),
              qPrintable(cFileIO::LastFailure()));
    return false;
}

int OpenFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the folders `from` and `into`; false (reported) when one cannot be.
bool OpenBoth(const QString& from, const QString& into, cDescriptor& source, cDescriptor& target)
{
    sFailure failure;
    source.Reset(OpenFolder(from));
    if (source.Get() < 0)
        return Report(failure = {errno, "open", from, {}});
    target.Reset(OpenFolder(into));
    if (target.Get() < 0)
        return Report(failure = {errno, "open", into, {}});
    return true;
}

// The device of the open folder fd (0 when it cannot be read: every folder
// below then counts as another drive, and nothing is carried into it).
dev_t DeviceOf(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 ? info.st_dev : dev_t(0);
}

// Every entry of `from` into `into` (both open), those `replaced` claims
// left out when it is given; `into` synced when anything came into it.
bool CarryAll(const QString& from, const QString& into, const tReplacedEntry* replaced, QSet<QString>* carried,
              eFiles files)
{
    sFailure failure;
    sCarry carry{files, failure};
    cDescriptor source(-1);
    cDescriptor target(-1);
    if (!OpenBoth(from, into, source, target))
        return false;
    QSet<QString> names;
    if (!CarryFolder(source.Get(), DeviceOf(source.Get()), target.Get(), from, replaced, &names, carry) ||
        (!names.isEmpty() && !SyncFolder(target.Get(), into, failure)))
    {
        // A copy names the entry that could not be copied, below the folder,
        // and so does a carry a folder it could not read.
        const QString below = from + QLatin1Char('/');
        if ((files == eFiles::Copy || failure.reading) && failure.reason.isEmpty() && failure.path.startsWith(below))
            failure.reason = failure.path.mid(below.size()) + QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(failure.error));
        return Report(failure);
    }
    if (carried)
        carried->unite(names);
    return true;
}

// The mode a folder made now takes: 0777 less the umask, read without
// changing it (umask() would, for every thread, for a moment).
mode_t NewFolderMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:"))
            {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value & 0777);
                break;
            }
    return 0777 & ~mask;
}

// The first entry of a comparison that differs, or the call that failed on
// it: its path below the folders compared ("" for the folders themselves).
struct sCompare
{
    bool contents;
    QString entry;
    sFailure failure;  // the call that failed (error 0 while none has)
};

QString Decoded(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

// The entry `name` differs (an entry gone since it was listed differs too).
eCompared Differs(sCompare& compare, const std::string& name)
{
    compare.entry = Decoded(name);
    return eCompared::Different;
}

// The call failed on the entry `name`, or, when it found the entry gone
// (ENOENT), the entry differs: what was listed is not there.
eCompared FailedOn(sCompare& compare, const char* call, const std::string& name, int error)
{
    if (error == ENOENT)
        return Differs(compare, name);
    compare.entry = Decoded(name);
    Fail(compare.failure, call, compare.entry, error);
    return eCompared::Failed;
}

// Whether the entries `name` of the open folders `a` and `b` are the same
// (CompareEntries).
eCompared CompareEntry(int a, int b, const std::string& name, sCompare& compare);

// The two open folders hold the same names, each entry the same.
eCompared CompareFolder(int a, int b, sCompare& compare)
{
    std::vector<std::string> left;
    std::vector<std::string> right;
    if (const int error = cFileIO::ListNames(a, left); error != 0)
        return FailedOn(compare, "list", std::string(), error);
    if (const int error = cFileIO::ListNames(b, right); error != 0)
        return FailedOn(compare, "list", std::string(), error);
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    if (left != right)
    {
        // The first name that only one of them holds.
        std::vector<std::string> apart;
        std::set_symmetric_difference(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(apart));
        return Differs(compare, apart.empty() ? std::string() : apart.front());
    }
    for (const std::string& name : left)
        if (const eCompared result = CompareEntry(a, b, name, compare); result != eCompared::Same)
            return result;
    return eCompared::Same;
}

// Reads `size` bytes (fewer only at the end of the file) into `block`; the
// count read, or -1 with errno set.
ssize_t ReadBlock(int fd, char* block, size_t size)
{
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = ::read(fd, block + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// The same bytes in two regular files, never waiting on what is not one.
eCompared CompareBytes(int a, int b, const std::string& name, sCompare& compare)
{
    const char* entry = name.c_str();
    cDescriptor left(::openat(a, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (left.Get() < 0)
        return FailedOn(compare, "open", name, errno);
    cDescriptor right(::openat(b, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (right.Get() < 0)
        return FailedOn(compare, "open", name, errno);
    struct stat one = {};
    struct stat two = {};
    if (::fstat(left.Get(), &one) != 0 || ::fstat(right.Get(), &two) != 0)
        return FailedOn(compare, "stat", name, errno);
    if (!S_ISREG(one.st_mode) || !S_ISREG(two.st_mode) || one.st_size != two.st_size)
        return Differs(compare, name);
    std::vector<char> blockA(size_t(1) << 16);
    std::vector<char> blockB(blockA.size());
    for (;;)
    {
        const ssize_t n = ReadBlock(left.Get(), blockA.data(), blockA.size());
        if (n < 0)
            return FailedOn(compare, "read", name, errno);
        const ssize_t m = ReadBlock(right.Get(), blockB.data(), blockB.size());
        if (m < 0)
            return FailedOn(compare, "read", name, errno);
        if (n != m || std::memcmp(blockA.data(), blockB.data(), size_t(n)) != 0)
            return Differs(compare, name);
        if (n == 0)
            return eCompared::Same;
    }
}

// A link's own text; false (errno set) when it cannot be read.
bool LinkText(int folder, const char* name, std::string& text)
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t length = ::readlinkat(folder, name, buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (size_t(length) < buffer.size())
        {
            text.assign(buffer.data(), size_t(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

eCompared CompareEntry(int a, int b, const std::string& name, sCompare& compare)
{
    struct stat one = {};
    struct stat two = {};
    if (::fstatat(a, name.c_str(), &one, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(b, name.c_str(), &two, AT_SYMLINK_NOFOLLOW) != 0)
        return FailedOn(compare, "stat", name, errno);
    if (KindOf(one.st_mode) != KindOf(two.st_mode))
        return Differs(compare, name);
    switch (KindOf(one.st_mode))
    {
        case eEntryKind::Folder:
        {
            cDescriptor left(::openat(a, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (left.Get() < 0)
                return FailedOn(compare, "open", name, errno);
            cDescriptor right(::openat(b, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (right.Get() < 0)
                return FailedOn(compare, "open", name, errno);
            const eCompared result = CompareFolder(left.Get(), right.Get(), compare);
            if (result != eCompared::Same)
            {
                // The path below: this folder, then what differs inside it.
                compare.entry =
                    Decoded(name) + (compare.entry.isEmpty() ? QString() : QLatin1Char('/') + compare.entry);
                compare.failure.path = compare.entry;
            }
            return result;
        }
        case eEntryKind::Link:
        {
            std::string left;
            std::string right;
            if (!LinkText(a, name.c_str(), left) || !LinkText(b, name.c_str(), right))
                return FailedOn(compare, "read the link", name, errno);
            return left == right ? eCompared::Same : Differs(compare, name);
        }
        case eEntryKind::File: return compare.contents ? CompareBytes(a, b, name, compare) : eCompared::Same;
        case eEntryKind::Other:
            return (one.st_mode & S_IFMT) == (two.st_mode & S_IFMT) ? eCompared::Same : Differs(compare, name);
    }
    return eCompared::Same;
}

// The first entry below the open folder `folder` (on `device`), a folder or
// a file, that is another drive, as a path below it; "" when there is none.
QString MountedBelow(int folder, dev_t device)
{
    std::vector<std::string> names;
    cFileIO::ListNames(folder, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString decoded = QFile::decodeName(QByteArray::fromStdString(name));
        if (cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, device))
            return decoded;
        if (!S_ISDIR(info.st_mode))
            continue;
        cDescriptor sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub.Get() < 0)
            continue;
        if (const QString inner = MountedBelow(sub.Get(), info.st_dev); !inner.isEmpty())
            return decoded + QLatin1Char('/') + inner;
    }
    return QString();
}
}  // namespace

bool CarryEntry(const QString& from, const QString& into, const QString& name)
{
    sFailure failure;
    sCarry carry{eFiles::Link, failure};
    const QByteArray entry = QFile::encodeName(name);
    const QString path = from + '/' + name;
    cDescriptor source(-1);
    cDescriptor target(-1);
    if (!OpenBoth(from, into, source, target))
        return false;
    struct stat info = {};
    if (::fstatat(source.Get(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || Report(failure = {errno, "stat", path, {}});
    const dev_t device = DeviceOf(source.Get());
    if (!NotMounted(source.Get(), device, entry.constData(), info, path, failure) ||
        !CarryEntry(source.Get(), device, target.Get(), entry.toStdString(), info, path, carry))
        return Report(failure);
    return true;
}

bool CarryEntries(const QString& from, const QString& into, const tReplacedEntry& replaced, QSet<QString>* carried)
{
    // No folder there (none yet, a link, a file): nothing to carry; whoever
    // replaces it decides what that means.
    struct stat info = {};
    if (::lstat(QFile::encodeName(from).constData(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                                 : !S_ISDIR(info.st_mode))
        return true;
    return CarryAll(from, into, &replaced, carried, eFiles::Link);
}

bool CopyEntries(const QString& from, const QString& into)
{
    return CarryAll(from, into, nullptr, nullptr, eFiles::Copy);
}

bool TakeFolderMode(const QString& from, const QString& into)
{
    sFailure failure;
    cDescriptor target(OpenFolder(into));
    struct stat made = {};
    if (target.Get() < 0 || ::fstat(target.Get(), &made) != 0)
        return Report(failure = {errno, "open", into, {}});
    struct stat info = {};
    const bool there = ::lstat(QFile::encodeName(from).constData(), &info) == 0 && S_ISDIR(info.st_mode);
    if (there)
        KeepGroup(target.Get(), info, into);
    // A new folder keeps the set-group-ID bit its parent gave it.
    const mode_t mode = there ? info.st_mode & 07777 : NewFolderMode() | (made.st_mode & S_ISGID);
    return KeepMode(target.Get(), mode, made.st_mode & 07777, into, failure) || Report(failure);
}

eCompared CompareEntries(const QString& a, const QString& b, bool contents, QString* differing)
{
    sCompare compare{contents, {}, {}};
    eCompared result = eCompared::Same;
    cDescriptor left(OpenFolder(a));
    cDescriptor right(left.Get() >= 0 ? OpenFolder(b) : -1);
    if (left.Get() < 0 || right.Get() < 0)
        result = FailedOn(compare, "open", std::string(), errno);
    else
        result = CompareFolder(left.Get(), right.Get(), compare);
    if (result == eCompared::Failed)
    {
        // Logged with the folder it failed in; told with its path below.
        const QString entry = compare.failure.path;
        compare.failure.path = a + (entry.isEmpty() ? QString() : QLatin1Char('/') + entry);
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(compare.failure.error)));
        LOG_ERROR("%s Cannot %s %s (or its copy %s): %s", "CompareEntries", compare.failure.call,
                  compare.failure.path.toLatin1().constData(), b.toLatin1().constData(),
                  qPrintable(cFileIO::LastFailure()));
    }
    if (differing)
        *differing = result == eCompared::Same ? QString() : compare.entry;
    return result;
}

QString CompareFailure(const QString& differing)
{
    return (differing.isEmpty() ? QString() : differing + QStringLiteral(": ")) + cFileIO::LastFailure();
}

QString FindMountedDrive(const QString& folder)
{
    cDescriptor top(OpenFolder(folder));
    if (top.Get() < 0)
        return QString();
    const QString below = MountedBelow(top.Get(), DeviceOf(top.Get()));
    return below.isEmpty() ? QString() : folder + QLatin1Char('/') + below;
}
