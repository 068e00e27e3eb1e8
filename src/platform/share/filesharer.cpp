#include "platform/share/filesharer.h"

#include "platform/rename/stagedfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A real folder (not followed through a link) owned by this user, made with
// mode 0700 when missing; every other user is shut out.
bool MakePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Looked at and shut through one descriptor of the folder itself: a
    // link put at the name meanwhile is refused, never followed.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    const bool own = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    const bool shut = own && ((info.st_mode & 0077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return shut;
}
}  // namespace

QString cMacFileSharer::ShareFolder()
{
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString app = QCoreApplication::applicationName();
    if (temp.isEmpty() || app.isEmpty() || app.contains('/') || app == QLatin1String(".") || app == QLatin1String(".."))
        return QString();
    const QString parent = temp + '/' + app;
    const QString folder = parent + QStringLiteral("/TandrelFileSharer");
    if (!MakePrivateFolder(parent) || !MakePrivateFolder(folder))
        return QString();
    return folder;
}

cMacFileSharer::eShareOutcome cMacFileSharer::ShareFile(const char* path, QQuickItem* anchor)
{
    // The anchor only places the picker; without one the file is offered
    // all the same.
    Q_UNUSED(anchor);
    if (path == nullptr)
        return eShareOutcome::NotShared;
    const QString source = QString::fromUtf8(path);
    const QFileInfo sourceInfo(source);
    const QString folder = ShareFolder();
    if (folder.isEmpty() || !sourceInfo.isFile())
        return eShareOutcome::NotShared;
    const QString target = QDir(folder).filePath(sourceInfo.fileName());
    const bool inShareFolder =
        !sourceInfo.isSymLink() && sourceInfo.canonicalPath() == QFileInfo(folder).canonicalFilePath();
    if (!inShareFolder)
    {
        // A staged file writes through a link at its name (it saves the file
        // the link points to): only a regular file, or nothing, may sit there.
        struct stat present = {};
        if (::lstat(QFile::encodeName(target).constData(), &present) == 0 && !S_ISREG(present.st_mode))
        {
            qWarning("ShareFile Refused: %s is not a regular file", qPrintable(target));
            return eShareOutcome::NotShared;
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return eShareOutcome::NotShared;
        // Written beside the target, synced and renamed over it: never a
        // torn copy, and a copy whose sync failed is no copy.
        cStagedFile out(target);
        if (!out.Open())
            return eShareOutcome::NotShared;
        char block[65536];
        for (;;)
        {
            const qint64 n = in.read(block, sizeof block);
            if (n < 0 || (n > 0 && !out.Write(block, n)))
            {
                qWarning("ShareFile Cannot %s %s", n < 0 ? "read" : out.FailedCall(), qPrintable(target));
                return eShareOutcome::NotShared;
            }
            if (n == 0)
                break;
        }
        if (out.Commit() != 0)
        {
            qWarning("ShareFile Cannot %s %s", out.FailedCall(), qPrintable(target));
            return eShareOutcome::NotShared;
        }
    }
    return OpenShareFolder() ? eShareOutcome::Opened : eShareOutcome::NoLauncher;
}

bool cMacFileSharer::OpenFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool cMacFileSharer::OpenShareFolder()
{
    const QString folder = ShareFolder();
    return !folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
