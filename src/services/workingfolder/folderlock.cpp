#include "services/workingfolder/folderlock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <map>
#include <memory>

namespace
{
struct sShared
{
    std::unique_ptr<QLockFile> file;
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
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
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
    Release();
    sShared& shared = Locks()[key];
    if (shared.holders == 0)
    {
        auto file = std::make_unique<QLockFile>(QDir(key).filePath(FileName()));
        file->setStaleLockTime(0);
        if (!file->tryLock(0))
        {
            const QLockFile::LockError error = file->error();
            qint64 pid = 0;
            QString host;
            QString application;
            if (error == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &application))
                mHolder = QStringLiteral("process %1 on %2").arg(pid).arg(host);
            else if (error == QLockFile::LockFailedError)
                mHolder = QDir(key).filePath(FileName());
            else
                mReason = error == QLockFile::PermissionError ? QStringLiteral("Permission denied")
                                                              : QStringLiteral("the lock file cannot be made");
            Locks().erase(key);
            return error == QLockFile::LockFailedError ? eTake::InUse : eTake::Failed;
        }
        shared.file = std::move(file);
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
    mHeld.clear();
    if (found == Locks().end() || --found->second.holders > 0)
        return;
    found->second.file->unlock();
    Locks().erase(found);
}
