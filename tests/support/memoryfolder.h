// Temporary folders on a memory file system for tests whose saves sync to
// disk: a save killed with SIGKILL checks a process's death, not a power cut,
// so the page cache is the disk that matters, and on a memory file system a
// sync costs nothing however busy the machine's disk is.  /dev/shm is taken
// when it is a tmpfs the test can write with room to spare; otherwise the
// system's temporary folder.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>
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

}  // namespace MemoryFolder
