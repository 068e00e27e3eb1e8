// Another drive mounted inside a folder, for tests of what must never reach
// onto one: a small memory file system (another device), a bind mount of a
// folder of the same file system (the same device, a mount of its own), or a
// bind mount of a file on a file (a mount point that is no folder).  The
// test runs in a private mount namespace (CTest: `unshare -m`, MOUNTNS), where
// the mount goes with the process; elsewhere mounting is refused and the
// test skips.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sys/mount.h>

class MountedDrive
{
public:
    enum eKind
    {
        MemoryFileSystem,          // tmpfs: another device
        ReadOnlyMemoryFileSystem,  // the same, empty and mounted read-only
        BindMount,                 // `source` bound on the folder: the same device
        FileBindMount,             // the file `source` bound on the file at the path
    };
    // Mounts on `folder` (made when missing: an empty file for a file's
    // mount, its folder too).
    MountedDrive(const QString& folder, eKind kind, const QString& source = QString()) : mPath(QDir::cleanPath(folder))
    {
        const QByteArray path = QFile::encodeName(mPath);
        if (kind == FileBindMount)
        {
            QDir().mkpath(QFileInfo(mPath).absolutePath());
            QFile file(mPath);
            mMounted = (file.exists() || file.open(QIODevice::WriteOnly)) &&
                       ::mount(QFile::encodeName(source).constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
            return;
        }
        QDir().mkpath(mPath);
        if (kind == MemoryFileSystem || kind == ReadOnlyMemoryFileSystem)
            mMounted = ::mount("norvik-drive", path.constData(), "tmpfs", kind == MemoryFileSystem ? 0 : MS_RDONLY,
                               "size=1m,mode=0755") == 0;
        else
            mMounted = ::mount(QFile::encodeName(source).constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~MountedDrive() { Unmount(); }
    MountedDrive(const MountedDrive&) = delete;
    MountedDrive& operator=(const MountedDrive&) = delete;

    bool IsMounted() const { return mMounted; }
    void Unmount()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mPath).constData(), MNT_DETACH);
        mMounted = false;
    }

private:
    QString mPath;
    bool mMounted = false;
};
