#include "services/files/heldfolder.h"

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"
#include "services/files/removeentries.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdio.h>
#include <unistd.h>

cHeldFolder::cHeldFolder(const QString& path) : mOrigin(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
{
    if (path.isEmpty() || mOrigin == QDir::rootPath())
    {
        mError = EINVAL;
        return;
    }
    // The hidden name is reserved by an empty folder made for it; the
    // rename replaces that empty folder in one step, so the folder is at one
    // of its two names at every instant.  Only a folder replaces a folder.
    QTemporaryDir reserved(cFileIO::StagingPrefix(mOrigin, Kind()) + QStringLiteral("XXXXXX"));
    if (!reserved.isValid())
    {
        mError = errno != 0 ? errno : EIO;
        LOG_ERROR("%s Cannot reserve a name beside %s: %s", "cHeldFolder", qPrintable(mOrigin),
                  qPrintable(reserved.errorString()));
        return;
    }
    reserved.setAutoRemove(false);
    const QByteArray to = QFile::encodeName(reserved.path());
    if (::rename(QFile::encodeName(mOrigin).constData(), to.constData()) != 0)
    {
        mError = errno;
        // A file or a link is refused as not a folder.
        if (mError == EISDIR)
            mError = ENOTDIR;
        ::rmdir(to.constData());
        LOG_ERROR("%s Cannot take %s aside: %s", "cHeldFolder", qPrintable(mOrigin), std::strerror(mError));
        return;
    }
    mPath = reserved.path();
    mHeld = true;
}

cHeldFolder::~cHeldFolder()
{
    if (mHeld)
        PutBack();
}

int cHeldFolder::PutBack()
{
    if (!mHeld)
        return 0;
    const int error = RenameToFreeName(mPath, mOrigin);
    if (error != 0)
    {
        LOG_ERROR("%s Cannot put %s back to %s: %s", "cHeldFolder", qPrintable(mPath), qPrintable(mOrigin),
                  std::strerror(error));
        return error;
    }
    mHeld = false;
    // Back on the disk too; a power cut before leaves the hidden name, which
    // the next start brings back.
    if (!cStagedFile::SyncFolder(QFileInfo(mOrigin).absolutePath()))
        LOG_ERROR("%s Cannot sync the folder of %s", "cHeldFolder", qPrintable(mOrigin));
    return 0;
}

QString cHeldFolder::AsOrigin(const QString& text) const
{
    return mPath.isEmpty() ? text : QString(text).replace(mPath, mOrigin);
}

const QString& cHeldFolder::Kind()
{
    static const QString kind = QStringLiteral("held");
    return kind;
}

cFileIO::tNameRule cHeldFolder::WithHeld(const cFileIO::tNameRule& isTarget)
{
    return [isTarget](const QString& name)
    {
        if (!isTarget)
            return false;
        if (isTarget(name))
            return true;
        // "." + NAME + "-held-" + six letters.
        const qsizetype tail = 1 + Kind().size() + 1 + 6;
        if (name.size() <= 1 + tail || !name.startsWith(QLatin1Char('.')))
            return false;
        const QString target = name.mid(1, name.size() - 1 - tail);
        return cFileIO::IsStagingName(name, target, Kind()) && isTarget(target);
    };
}
