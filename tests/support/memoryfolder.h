// Temporary folders on a memory file system for tests whose saves sync to
// disk: a save killed with SIGKILL checks a process's death, not a power cut,
// so the page cache is the disk that matters, and on a memory file system a
// sync costs nothing however busy the machine's disk is.  /dev/shm is taken
// when it is a tmpfs the test can write with room to spare; otherwise the
// system's temporary folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace MemoryFolder
{

// The folder temporary folders are made in.
inline QString Base()
{
    static const QString base = []
    {
        constexpr long kTmpfsMagic = 0x01021994;
        constexpr unsigned long long kRoomNeeded = 512ull << 20;
        struct statfs fs;
        struct statvfs room;
        if (::statfs("/dev/shm", &fs) == 0 && fs.f_type == kTmpfsMagic && ::statvfs("/dev/shm", &room) == 0 &&
            static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= kRoomNeeded &&
            QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            return QStringLiteral("/dev/shm");
        return QDir::tempPath();
    }();
    return base;
}

// A fresh temporary folder there, removed with the object.
inline std::unique_ptr<QTemporaryDir> Make()
{
    return std::make_unique<QTemporaryDir>(Base() + QStringLiteral("/norvik-test-XXXXXX"));
}

// A small memory file system of its own, mounted on a folder, for saves
// that must meet a full disk or a read-only one for real (ENOSPC, EROFS): the
// test runs in a private mount namespace (CTest: `unshare -m` with the
// mounts made private), where mounting needs no more than the namespace's
// root, and the mount goes with the process.  Root writes a folder whose
// modes forbid it, so read-only is a read-only mount.
class SmallFileSystem
{
public:
    // Mounts `bytes` of tmpfs on `folder` (made when missing).
    SmallFileSystem(const QString& folder, qint64 bytes) : mPath(QDir::cleanPath(folder))
    {
        QDir().mkpath(mPath);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mMounted = ::mount("norvik-small", QFile::encodeName(mPath).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mPath).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // False where mounting is not allowed (not in a private mount namespace).
    bool IsMounted() const { return mMounted; }
    const QString& Path() const { return mPath; }

    // Free bytes.
    qint64 Free() const
    {
        struct statvfs room;
        if (::statvfs(QFile::encodeName(mPath).constData(), &room) != 0)
            return -1;
        return qint64(room.f_bavail) * qint64(room.f_frsize);
    }
    // Fills the file system with a hidden filler file until about `left`
    // bytes stay free (whole pages), none at all for 0; false when it
    // cannot.
    bool FillTo(qint64 left)
    {
        Unfill();
        const qint64 fill = Free() - left;
        if (fill <= 0)
            return fill == 0;
        QFile filler(FillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'F');
        for (qint64 written = 0; written < fill;)
        {
            const qint64 n = filler.write(block.constData(), std::min<qint64>(block.size(), fill - written));
            if (n <= 0 || !filler.flush())
                return false;
            written += n;
        }
        if (left > 0)
            return true;
        // Full to the last byte: whatever the count left, a page at a time
        // until the file system refuses.
        for (int i = 0; i < 4096; ++i)
            if (filler.write(block.constData(), 4096) != 4096 || !filler.flush())
                return Free() == 0;
        return false;
    }
    // Removes the filler.
    void Unfill() { QFile::remove(FillerPath()); }
    // Remounts read-only (true) or writable again.
    bool SetReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(mPath).constData(), nullptr, flags, nullptr) == 0;
    }
    // The filler's name (hidden: a listing of the folder skips it).
    QString FillerPath() const { return mPath + QStringLiteral("/.filler"); }

private:
    QString mPath;
    bool mMounted = false;
};

}  // namespace MemoryFolder
