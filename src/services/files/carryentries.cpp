#include "services/files/carryentries.h"

#include <QFile>
#include <cerrno>
#include <cstring>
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
};

bool Fail(sFailure& failure, const char* call, const QString& path, int error)
{
    failure.error = error != 0 ? error : EIO;
    failure.call = call;
    failure.path = path;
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

// A hard link cannot be made here, but the entry can be made anew: a file
// system without hard links, a file another user owns (protected hard
// links), too many links.
bool LinkRefused(int error) { return error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP; }

// An attribute the file system does not keep (a FAT drive) is no failure.
bool AttributeUnsupported(int error) { return error == EPERM || error == EOPNOTSUPP || error == EINVAL; }

// Mode and times of the entry made, as the original had them.
bool KeepAttributes(int fd, const struct stat& info, const QString& path, sFailure& failure)
{
    if (::fchmod(fd, info.st_mode & 07777) != 0 && !AttributeUnsupported(errno))
        return Fail(failure, "chmod", path, errno);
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
    cDescriptor target(::openat(into, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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
    if (!KeepAttributes(target.Get(), info, path, failure))
        return false;
    if (::fsync(target.Get()) != 0)
        return Fail(failure, "fsync", path, errno);
    if (const int error = target.Close(); error != 0)
        return Fail(failure, "close", path, error);
    return true;
}

bool CarryFolder(int from, int into, const QString& path, const tReplacedEntry* replaced, QSet<QString>* carried,
                 sFailure& failure);

bool CarryEntry(int from, int into, const std::string& name, const struct stat& info, const QString& path,
                sFailure& failure)
{
    const char* entry = name.c_str();
    switch (KindOf(info.st_mode))
    {
        case eEntryKind::Folder:
        {
            // Private while it fills; the original's mode once it is full.
            if (::mkdirat(into, entry, 0700) != 0)
                return Fail(failure, "mkdir", path, errno);
            cDescriptor source(::openat(from, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (source.Get() < 0)
                return Fail(failure, "open", path, errno);
            cDescriptor target(::openat(into, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (target.Get() < 0)
                return Fail(failure, "open", path, errno);
            return CarryFolder(source.Get(), target.Get(), path, nullptr, nullptr, failure) &&
                   KeepAttributes(target.Get(), info, path, failure) && SyncFolder(target.Get(), path, failure);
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
            // flags 0: a link is never followed.
            if (::linkat(from, entry, into, entry, 0) == 0)
                return true;
            const int error = errno;
            if (!LinkRefused(error))
                return Fail(failure, "link", path, error);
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
bool CarryFolder(int from, int into, const QString& path, const tReplacedEntry* replaced, QSet<QString>* carried,
                 sFailure& failure)
{
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(from, names); error != 0)
        return Fail(failure, "list", path, error);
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
        if (!CarryEntry(from, into, name, info, entry, failure))
            return false;
        if (carried)
            carried->insert(decoded);
    }
    return true;
}
// Records the failure's reason (LastFailure) and logs it.
bool Report(const sFailure& failure)
{
    cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(failure.error)));
    LOG_ERROR("%s Cannot %s %s: %s", "CarryEntries", failure.call, failure.path.toLatin1().constData(),
              qPrintable(cFileIO::LastFailure()));
    return false;
}

int OpenFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
}  // namespace

bool CarryEntry(const QString& from, const QString& into, const QString& name)
{
    sFailure failure;
    const QByteArray entry = QFile::encodeName(name);
    const QString path = from + '/' + name;
    cDescriptor source(OpenFolder(from));
    if (source.Get() < 0)
        return Report(failure = {errno, "open", from});
    cDescriptor target(OpenFolder(into));
    if (target.Get() < 0)
        return Report(failure = {errno, "open", into});
    struct stat info = {};
    if (::fstatat(source.Get(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || Report(failure = {errno, "stat", path});
    if (!CarryEntry(source.Get(), target.Get(), entry.toStdString(), info, path, failure))
        return Report(failure);
    return true;
}

bool CarryEntries(const QString& from, const QString& into, const tReplacedEntry& replaced, QSet<QString>* carried)
{
    cDescriptor source(OpenFolder(from));
    // No folder there (none yet, a link, a file): nothing to carry; whoever
    // replaces it decides what that means.
    if (source.Get() < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
        return true;
    sFailure failure;
    QSet<QString> names;
    bool done = false;
    if (source.Get() < 0)
        Fail(failure, "open", from, errno);
    else
    {
        cDescriptor target(OpenFolder(into));
        if (target.Get() < 0)
            Fail(failure, "open", into, errno);
        else
            done = CarryFolder(source.Get(), target.Get(), from, &replaced, &names, failure) &&
                   (names.isEmpty() || SyncFolder(target.Get(), into, failure));
    }
    if (!done)
        return Report(failure);
    if (carried)
        carried->unite(names);
    return true;
}
