#include "platform/rename/stagedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The file a link at `path` leads to (followed to its end, also when that
// does not exist yet); path itself otherwise.
QString ResolveLinks(const QString& path)
{
    QString resolved = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            return resolved;
        resolved = info.symLinkTarget();
    }
    return resolved;
}

// ".NAME-save-XXXXXX" beside the target: hidden, and carrying the kind of
// work that made it, so that the clean-up at start (cFileIO::
// RemoveSaveLeftovers) knows it for ours and no user's file matches it.
QString TemporaryName(const QString& target)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    QString name = target.left(slash + 1) + QLatin1Char('.') + target.mid(slash + 1) + QStringLiteral("-save-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(52)]);
    return name;
}
}  // namespace

cStagedFile::cStagedFile(const QString& target) : mTarget(ResolveLinks(target)) {}

cStagedFile::~cStagedFile() { Cancel(); }

bool cStagedFile::Fail(const char* call, int error)
{
    mFailed = true;
    mFailedCall = call;
    mError = error != 0 ? error : EIO;
    Cancel();
    errno = mError;
    return false;
}

bool cStagedFile::Open()
{
    if (mFd >= 0 || mFailed)
        return false;
    const QByteArray target = QFile::encodeName(mTarget);
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A folder is never replaced, and, as a save file does, a file the user
    // made read-only neither.
    if (exists && S_ISDIR(existing.st_mode))
        return Fail("open", EISDIR);
    if (exists && ::access(target.constData(), W_OK) != 0)
        return Fail("open", errno);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        mTemporary = TemporaryName(mTarget);
        mFd = ::open(QFile::encodeName(mTemporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (mFd >= 0 || errno != EEXIST)
            break;
    }
    if (mFd < 0)
    {
        const int error = errno;
        mTemporary.clear();
        return Fail("open", error);
    }
    // The new file takes the old one's permissions; a file system without
    // them (a FAT drive) refuses, which costs nothing.
    if (exists)
        (void)::fchmod(mFd, existing.st_mode & 07777);
    return true;
}

bool cStagedFile::Write(const char* data, qint64 size)
{
    if (mFd < 0)
        return false;
    while (size > 0)
    {
        const ssize_t n = ::write(mFd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail("write", n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

int cStagedFile::Seal()
{
    if (mFd < 0)
        return -2;
    // The data on the disk first: a rename that lands before it would put
    // an empty or torn file in the old one's place after a power cut.
    if (::fsync(mFd) != 0)
    {
        Fail("fsync", errno);
        return -2;
    }
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0)
    {
        Fail("close", errno);
        return -2;
    }
    return 0;
}

int cStagedFile::Commit()
{
    if (const int sealed = Seal(); sealed != 0)
        return sealed;
    if (::rename(QFile::encodeName(mTemporary).constData(), QFile::encodeName(mTarget).constData()) != 0)
    {
        Fail("rename", errno);
        return -3;
    }
    mTemporary.clear();
    if (!SyncFolder(QFileInfo(mTarget).absolutePath()))
    {
        Fail("sync folder", errno);
        return -3;
    }
    return 0;
}

void cStagedFile::Cancel()
{
    const int error = errno;
    if (mFd >= 0)
    {
        ::close(mFd);
        mFd = -1;
    }
    if (!mTemporary.isEmpty())
    {
        // A temporary that cannot go is a hidden leftover the next start
        // removes (cFileIO::RemoveSaveLeftovers).
        ::unlink(QFile::encodeName(mTemporary).constData());
        mTemporary.clear();
    }
    errno = error;
}

bool cStagedFile::SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // A file system that cannot sync a folder says so with EINVAL: its
    // names are as durable as it makes them.
    if (result != 0 && error == EINVAL)
        result = 0;
    errno = error;
    return result == 0;
}

bool cStagedFile::SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result == 0;
}
