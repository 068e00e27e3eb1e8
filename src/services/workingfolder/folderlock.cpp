/*
 * Claims a folder by creating a lock file in it that names the process, program and host. Locks()
 * counts the holders of each folder, so several cFolderLock objects in one process share one file:
 * the first Take writes it and the last Release removes it. A lock left by a process of this host
 * that has ended is deleted and the creation tried again. The map has no mutex, so calls must come
 * from one thread.
 */
#include "services/workingfolder/folderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace
{
struct sShared
{
    QByteArray written;
    int holders = 0;
};

std::map<QString, sShared>& Locks()
{
    static std::map<QString, sShared> locks;
    return locks;
}

QString Key(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path resolves symbolic links, so two routes to one folder share a key. It is
    // empty for a folder that does not exist, hence the fallback.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The lock's text: "PID\nPROGRAM\nHOST\n".
QByteArray OwnText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

// The lock file's text ("" when it cannot be read).
QByteArray ReadLock(const QByteArray& path)
{
    // O_NONBLOCK keeps the open from waiting if the name is a FIFO, and O_NOFOLLOW refuses a
    // symbolic link.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray text(1024, '\0');
    const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    return n > 0 ? text.left(qsizetype(n)) : QByteArray();
}

// Whether the process a lock of this host names is gone (or is another
// program now, its number taken again).
bool IsGone(qint64 pid, const QByteArray& program)
{
    // For kill, 0 and negative numbers mean process groups, not one process.
    if (pid <= 0)
        return false;
    // Signal 0 only tests for existence. EPERM means the process exists, so ESRCH alone counts as
    // gone.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    char exe[4096] = {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    QByteArray name(exe, qsizetype(n));
    name = name.mid(name.lastIndexOf('/') + 1);
    // Linux adds this 10-character suffix when a running program's file has been removed or
    // replaced.
    if (name.endsWith(" (deleted)"))
        name.chop(10);
    return !program.isEmpty() && name != program;
}
}  // namespace

QString cFolderLock::FileName() { return QStringLiteral(".KX-Norvik.lock"); }

cFolderLock::eTake cFolderLock::Take(const QString& folder)
{
    mHolder.clear();
    mReason.clear();
    const QString key = Key(folder);
    if (!mHeld.isEmpty() && mHeld == key)
        return eTake::Held;
    // The old folder is given up before the new one is tried, so a Take that fails leaves nothing
    // held.
    Release();
    sShared& shared = Locks()[key];
    if (shared.holders == 0)
    {
        // The file is written and closed: no descriptor stays open on the
        // folder's drive, which can be ejected or made read-only meanwhile.
        const QByteArray path = QFile::encodeName(QDir(key).filePath(FileName()));
        const QByteArray own = OwnText();
        int error = 0;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // O_EXCL makes the test and the creation one step: if the file exists, the open fails
            // with EEXIST.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0)
            {
                const bool written = ::write(fd, own.constData(), size_t(own.size())) == ssize_t(own.size());
                error = written ? 0 : errno != 0 ? errno : EIO;
                ::close(fd);
                // A partly written lock would keep blocking the folder, as its owner could not be
                // read.
                if (!written)
                    ::unlink(path.constData());
                break;
            }
            error = errno;
            if (error != EEXIST)
                break;
            const QList<QByteArray> lines = ReadLock(path).split('\n');
            // Text with fewer than three parts gives pid 0, so such a lock is not deleted and the
            // holder is shown as the file's path.
            const qint64 pid = lines.size() >= 3 ? lines[0].toLongLong() : 0;
            const QByteArray host = lines.size() >= 3 ? lines[2] : QByteArray();
            // A lock of this host whose process is gone is a killed copy's.
            if (pid > 0 && host == QSysInfo::machineHostName().toUtf8() && IsGone(pid, lines[1]))
            {
                ::unlink(path.constData());
                // error still holds EEXIST, so a second leftover lock ends in InUse.
                continue;
            }
            mHolder = pid > 0 ? QStringLiteral("process %1 on %2").arg(pid).arg(QString::fromUtf8(host))
                              : QFile::decodeName(path);
            break;
        }
        if (error != 0)
        {
            // Removes the entry that the lookup above created; shared must not be used after this.
            Locks().erase(key);
            if (error == EEXIST)
                return eTake::InUse;
            mReason = QString::fromLocal8Bit(std::strerror(error));
            return eTake::Failed;
        }
        shared.written = own;
    }
    ++shared.holders;
    mHeld = key;
    return eTake::Held;
}

void cFolderLock::Release()
{
    if (mHeld.isEmpty())
        return;
    const auto found = Locks().find(mHeld);
    // Built before mHeld is cleared, because the path comes from it.
    const QByteArray path = QFile::encodeName(QDir(mHeld).filePath(FileName()));
    mHeld.clear();
    if (found == Locks().end() || --found->second.holders > 0)
        return;
    // Only this copy's own lock goes.
    if (ReadLock(path) == found->second.written)
        ::unlink(path.constData());
    // The entry goes even if the file was left alone, so the next Take has to create the lock
    // anew.
    Locks().erase(found);
}
