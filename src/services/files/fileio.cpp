#include "services/files/fileio.h"

#include "services/files/carryentries.h"
#include "services/files/removeentries.h"

#include "platform/rename/exchange.h"
#include "platform/rename/stagedfile.h"
#include "platform/volumes/volumemonitor.h"
#include "protocol/wire/log.h"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

cFileIO::cFileIO(QObject* parent) : QObject(parent), mVolumeMonitor(new cMacVolumeMonitor(this))
{
    ConnectVolumeMonitor();
}

cFileIO::cFileIO(iMountTableSource* mountTable, QObject* parent)
    : QObject(parent), mVolumeMonitor(new cMacVolumeMonitor(mountTable, this))
{
    ConnectVolumeMonitor();
}

void cFileIO::ConnectVolumeMonitor()
{
    connect(mVolumeMonitor, &cMacVolumeMonitor::macVolumeChanged, this, &cFileIO::volumeChanged);
}

namespace
{
// The folder of the unsynced-writes scope of this thread ("" when none).
thread_local QString tUnsyncedFolder;
// Why the last write of this thread failed.
thread_local QString tLastFailure;

// The file's own error text, or errno's when it has none.
void RecordFailure(const QFileDevice& file)
{
    const QString text = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    cFileIO::SetLastFailure(text);
}

// A plain write of a file inside a folder that is synced as a whole later.
int SaveUnsynced(const QByteArray& data, const QString& path)
{
    QFile file(path);
    const QByteArray name = path.toLatin1();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        RecordFailure(file);
        LOG_ERROR("%s Cannot %s file: %s", "SaveToFile", "open", name.constData());
        return -1;
    }
    if (file.write(data) != data.size() || !file.flush())
    {
        RecordFailure(file);
        LOG_ERROR("%s Cannot %s file: %s", "SaveToFile", "write", name.constData());
        return -2;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
    {
        RecordFailure(file);
        return -2;
    }
    return 0;
}

// The files read here come from folders anyone may have prepared (a drive, a
// copied show).  A FIFO, a device or a socket in a file's place would block
// the read for ever, or do worse: only a regular file (also one a link points
// to) is opened, without waiting, and looked at again once open.  false
// (logged for `who`, the reason in `why` when given) leaves file closed.
bool OpenRegularFile(QFile& file, const QString& path, const char* who, QString* why = nullptr)
{
    const auto fail = [&](const QString& reason, const char* what)
    {
        if (why)
            *why = reason;
        LOG_ERROR("%s %s: %s", who, what, path.toLatin1().constData());
        return false;
    };
    const auto failed = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    const QString notRegular = QStringLiteral("Not a regular file");
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0 || (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0))
        return fail(failed(errno), "Cannot open path");
    if (!S_ISREG(info.st_mode))
        return fail(notRegular, "Not a regular file, skipped");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(failed(errno), "Cannot open path");
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        const QString reason = S_ISREG(info.st_mode) ? failed(errno) : notRegular;
        ::close(fd);
        return fail(reason, "Not a regular file, skipped");
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        const QString reason = file.errorString();
        ::close(fd);
        return fail(reason, "Cannot open path");
    }
    return true;
}
}  // namespace

QString cFileIO::LastFailure() { return tLastFailure; }

void cFileIO::SetLastFailure(const QString& text)
{
    const int error = errno;
    tLastFailure = !text.isEmpty() ? text
                   : error != 0    ? QString::fromLocal8Bit(std::strerror(error))
                                   : QStringLiteral("Unknown error");
}

void cFileIO::ClearLastFailure() { tLastFailure.clear(); }

QString cFileIO::NotAsNamedLine(const QString& kind, const QString& folder, const QString& name, const QString& which,
                                bool there, const QString& now, const QString& nothing)
{
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    const QString end = QStringLiteral(": ") + nothing + QLatin1Char('.');
    if (!there)
        return QStringLiteral("The %1 %2 (%3) is no longer in %4").arg(kind, quoted, which, folder) + end;
    if (now != name)
        return which + QStringLiteral(" is now \"") + now + QStringLiteral("\", no longer ") + quoted + end;
    return QStringLiteral("The %1 %2 (%3) is not listed now").arg(kind, quoted, which) + end;
}

QString cFileIO::WhyNotWritable(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.exists() || path.isEmpty() ? path : info.absolutePath();
    errno = 0;
    // With this process's effective rights, as a write would meet them.
    if (target.isEmpty() || ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("Cannot be written");
}

cFileIO::cUnsyncedWrites::cUnsyncedWrites(const QString& folder) : mPrevious(tUnsyncedFolder)
{
    tUnsyncedFolder = QFileInfo(folder).absoluteFilePath();
}

cFileIO::cUnsyncedWrites::~cUnsyncedWrites() { tUnsyncedFolder = mPrevious; }

int cFileIO::SaveToFile(QByteArray& data, QString path)
{
    if (!tUnsyncedFolder.isEmpty() && QFileInfo(path).absolutePath() == tUnsyncedFolder)
        return SaveUnsynced(data, path);
    // Written beside the target, synced and renamed over it, every call
    // checked: on any failure the old content stays.
    cStagedFile file(path);
    int result = 0;
    if (!file.Open())
        result = -1;
    else if (!file.Write(data))
        result = -2;
    else
        result = file.Commit();
    if (result != 0)
    {
        errno = file.Error();
        SetLastFailure();
        LOG_ERROR("%s Cannot %s file: %s", "SaveToFile", file.FailedCall(), path.toLatin1().constData());
    }
    return result;
}

int cFileIO::SaveToFileInFolder(QByteArray& data, QString folder, QString name)
{
    if (!IsPlainEntryName(name) || name.contains(QChar(0)))
    {
        SetLastFailure(QStringLiteral("Invalid file name"));
        LOG_ERROR("%s Refused name: %s", "SaveToFileInFolder", name.toLatin1().constData());
        return -1;
    }
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isSymLink())
    {
        SetLastFailure(QStringLiteral("The file is a link"));
        LOG_ERROR("%s Refused link: %s", "SaveToFileInFolder", path.toLatin1().constData());
        return -1;
    }
    return SaveToFile(data, path);
}

int cFileIO::LoadFromFile(QByteArray& data, QString path, qint64 maxSize)
{
    // A resource of the program is not a file on disk.
    if (path.startsWith(QLatin1Char(':')))
    {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
        {
            LOG_ERROR("%s Cannot open path: %s", "LoadFromFile", path.toLatin1().constData());
            return -1;
        }
        data = maxSize > 0 ? resource.read(maxSize) : resource.readAll();
        return 0;
    }
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, "LoadFromFile", &why))
    {
        SetLastFailure(why);
        return -1;
    }
    QByteArray bytes = maxSize > 0 ? file.read(maxSize) : file.readAll();
    // A read that failed part way is no content of the file.
    if (file.error() != QFileDevice::NoError)
    {
        RecordFailure(file);
        LOG_ERROR("%s Cannot %s file: %s", "LoadFromFile", "read", path.toLatin1().constData());
        return -1;
    }
    data = std::move(bytes);
    return 0;
}

int cFileIO::DeleteFile(QString path)
{
    QFile file(path);
    if (!file.remove())
    {
        SetLastFailure(file.errorString());
        LOG_ERROR("%s Cannot delete path: %s", "DeleteFile", path.toLatin1().constData());
        return -1;
    }
    return 0;
}

cFileIO::eRemoval cFileIO::RemoveFolder(const QString& target) { return RemoveWhole(target); }

int cFileIO::RemoveDirectory(QString path) { return RemoveFolder(path) == eRemoval::Removed ? 0 : -1; }

int cFileIO::FinishRemovals(const QString& folder, const tNameRule& isTarget)
{
    return FinishHiddenRemovals(folder, isTarget);
}

bool cFileIO::IsWritableDirectory(QString path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir() && info.isWritable();
}

bool cFileIO::IsReadableDirectory(QString path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir() && info.isReadable();
}

namespace
{
const char* const kWorkingSubFolders[] = {"/LIBRARY", "/SCENES", "/SHOWS"};
}

bool cFileIO::IsValidWorkingFolder(QString path)
{
    if (!IsWritableDirectory(path))
        return false;
    for (const char* sub : kWorkingSubFolders)
        if (!IsWritableDirectory(path + QLatin1String(sub)))
            return false;
    return true;
}

bool cFileIO::CreateWorkingFolder(QString path)
{
    if (path.isEmpty())
    {
        SetLastFailure(QStringLiteral("Invalid path"));
        return false;
    }
    // The folders made here, to go again when a later one cannot be made.
    QList<QByteArray> made;
    // The folder itself is made when it is not there (its own folder too).
    if (!QFileInfo(path).isDir())
    {
        const bool missing = !QFileInfo::exists(path);
        errno = 0;
        if (!missing || !QDir().mkpath(path))
        {
            const int failed = !missing ? ENOTDIR : errno != 0 ? errno : EACCES;
            SetLastFailure(QString::fromLocal8Bit(std::strerror(failed)));
            LOG_ERROR("%s Cannot make %s", "CreateWorkingFolder", path.toLatin1().constData());
            return false;
        }
        made << QFile::encodeName(path);
    }
    const auto undo = [&made]
    {
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            if (::rmdir(it->constData()) != 0)
                LOG_ERROR("%s Cannot remove %s again", "CreateWorkingFolder", it->constData());
    };
    for (const char* sub : kWorkingSubFolders)
    {
        const QString entry = path + QLatin1String(sub);
        if (IsWritableDirectory(entry))
            continue;
        const QByteArray name = QFile::encodeName(entry);
        errno = 0;
        if (::mkdir(name.constData(), 0777) != 0)
        {
            // One that is there but is no writable folder is not made anew.
            const int failed = errno;
            SetLastFailure(QString::fromLocal8Bit(std::strerror(failed)));
            LOG_ERROR("%s Cannot make %s: %s", "CreateWorkingFolder", name.constData(), std::strerror(failed));
            undo();
            return false;
        }
        made << name;
    }
    // The new names on the disk, or none of them.
    if (!made.isEmpty() &&
        (!cStagedFile::SyncFolder(path) ||
         (made.first() == QFile::encodeName(path) && !cStagedFile::SyncFolder(QFileInfo(path).absolutePath()))))
    {
        SetLastFailure();
        LOG_ERROR("%s Cannot sync %s", "CreateWorkingFolder", path.toLatin1().constData());
        undo();
        return false;
    }
    return true;
}

bool cFileIO::CompareFiles(QString a, QString b)
{
    // Only regular files are compared: a FIFO in a file's place would block.
    QFile fileA;
    QFile fileB;
    if (!OpenRegularFile(fileA, a, "CompareFiles") || !OpenRegularFile(fileB, b, "CompareFiles") ||
        fileA.size() != fileB.size())
        return false;
    // In blocks: two files of any size cost two buffers.
    constexpr qint64 kBlock = 65536;
    QByteArray blockA(kBlock, Qt::Uninitialized);
    QByteArray blockB(kBlock, Qt::Uninitialized);
    for (;;)
    {
        const qint64 n = fileA.read(blockA.data(), kBlock);
        const qint64 m = fileB.read(blockB.data(), kBlock);
        if (n != m || n < 0)
            return false;
        if (n == 0)
            return true;
        if (memcmp(blockA.constData(), blockB.constData(), size_t(n)) != 0)
            return false;
    }
}

bool cFileIO::CompareDirectories(QString a, QString b, bool compareFiles)
{
    const QDir::Filters filters = QDir::AllEntries;
    const QFileInfoList listA = QDir(a).entryInfoList(filters, QDir::Name);
    const QFileInfoList listB = QDir(b).entryInfoList(filters, QDir::Name);
    if (listA.size() != listB.size())
        return false;
    for (qsizetype i = 0; i < listA.size(); ++i)
    {
        const QFileInfo& entryA = listA[i];
        const QFileInfo& entryB = listB[i];
        if (entryA.fileName() != entryB.fileName() || entryA.isDir() != entryB.isDir())
            return false;
        if (compareFiles && entryA.isFile() && entryB.isFile() &&
            (entryA.size() != entryB.size() || !CompareFiles(entryA.filePath(), entryB.filePath())))
            return false;
    }
    return true;
}

namespace
{

// Records the text of `error` (errno as the call left it) as the reason of
// the failure of `what` (logged).
bool Failed(int error, const char* what, const QString& path)
{
    cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(error)));
    LOG_ERROR("%s Cannot %s %s: %s", "CopyDirectory", what, path.toLatin1().constData(),
              qPrintable(cFileIO::LastFailure()));
    return false;
}

// Records `reason` as the reason of the failure (logged).
bool Refused(const QString& reason, const QString& path)
{
    cFileIO::SetLastFailure(reason);
    LOG_ERROR("%s Cannot copy %s: %s", "CopyDirectory", path.toLatin1().constData(), qPrintable(reason));
    return false;
}

// A copy checked against its source as verifyMode asks (1 every entry, 2
// also the files' bytes); a difference is refused naming the entry, a call
// of the check that failed naming the entry and the call's reason.
bool Verified(const QString& source, const QString& destination, int verifyMode)
{
    if (verifyMode != 1 && verifyMode != 2)
        return true;
    QString differing;
    switch (CompareEntries(source, destination, verifyMode == 2, &differing))
    {
        case eCompared::Same: return true;
        case eCompared::Failed: return Refused(CompareFailure(differing), source);
        case eCompared::Different: break;
    }
    return Refused(QStringLiteral("The copy differs from the original") +
                       (differing.isEmpty() ? QString() : QStringLiteral(" at ") + differing),
                   source);
}

// A hidden folder beside target whose name starts with the prefix; "" when
// none can be made (LastFailure says why).
QString MakeStaging(const QString& prefix)
{
    QTemporaryDir staging(prefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
    {
        cFileIO::SetLastFailure(staging.errorString());
        return QString();
    }
    staging.setAutoRemove(false);
    return staging.path();
}

}  // namespace

bool cFileIO::MakeFolders(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(absolute);
    struct stat info = {};
    if (::stat(name.constData(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return true;
        SetLastFailure(QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    }
    else
    {
        const QString parent = QFileInfo(absolute).absolutePath();
        if (parent != absolute && !MakeFolders(parent))
            return false;
        if (::mkdir(name.constData(), 0777) == 0 || errno == EEXIST)
            return true;
        SetLastFailure();
    }
    LOG_ERROR("%s Cannot make %s: %s", "MakeFolders", name.constData(), qPrintable(LastFailure()));
    return false;
}

QString cFileIO::StagingPrefix(const QString& target, const QString& kind)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + '-' + kind + '-';
}

bool cFileIO::CopyDirectory(QString source, QString destination, int verifyMode)
{
    if (source.isEmpty() || destination.isEmpty())
        return Refused(QStringLiteral("Invalid path"), source);
    struct stat info = {};
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return Failed(errno, "read", source);
    if (!S_ISDIR(info.st_mode))
        return Refused(QString::fromLocal8Bit(std::strerror(ENOTDIR)), source);
    // Copying into a folder that is there already adds to it; never into a
    // link (its files would land wherever it points).
    const QFileInfo there(destination);
    if (there.isSymLink())
        return Refused(QStringLiteral("The destination is a link"), destination);
    // A source that is a link to a folder is copied as the folder it points
    // to (a show folder the user linked in); below it, links stay links.
    const QFileInfo given(source);
    if (given.isSymLink())
        source = given.canonicalFilePath();
    // Nothing on another drive mounted in the source is copied, and nothing
    // is copied onto one: refused before anything is made.
    if (const QString drive = FindMountedDrive(source); !drive.isEmpty())
        return Refused(QStringLiteral("another drive is mounted at ") + drive, source);
    if (there.exists() && IsMountPoint(destination))
        return Refused(QStringLiteral("another drive is mounted at ") + destination, destination);
    if (there.exists())
        return there.isDir() ? CopyEntries(source, destination) && Verified(source, destination, verifyMode)
                             : Refused(QString::fromLocal8Bit(std::strerror(EEXIST)), destination);
    if (!MakeFolders(QFileInfo(destination).absolutePath()))
        return false;
    RecoverDirectory(destination);
    const QString staging = MakeStaging(StagingPrefix(destination, QStringLiteral("copy")));
    if (staging.isEmpty())
    {
        LOG_ERROR("%s Cannot make the staging folder of %s", "CopyDirectory", destination.toLatin1().constData());
        return false;
    }
    // Every entry is synced as it is made (the copy may be all that is left
    // once the originals go); the staging folder takes the source's mode,
    // is checked, and its names reach the disk before it takes the
    // destination's name, and that name after.  Each failure records its
    // call's reason.
    const auto renamed = [&]
    {
        const int error = RenameToFreeName(staging, destination);
        return error == 0 || Failed(error, "rename", staging);
    };
    if (CopyEntries(source, staging) && TakeFolderMode(source, staging) && Verified(source, staging, verifyMode) &&
        (cStagedFile::SyncFolder(staging) || Failed(errno, "sync", staging)) && renamed())
    {
        if (cStagedFile::SyncFolder(QFileInfo(destination).absolutePath()))
            return true;
        return Failed(errno, "sync the folder of", destination);
    }
    // The reason stays the failing call's, whatever the removal meets.
    const QString reason = LastFailure();
    RemoveOwnFolder(staging);
    SetLastFailure(reason);
    return false;
}

bool cFileIO::ReplaceDirectory(const QString& staged, const QString& target, QString* retired)
{
    if (retired)
        retired->clear();
    // The earlier target, now under a hidden name: removed here or handed
    // to the caller.
    const auto retire = [retired](const QString& path)
    {
        if (retired)
            *retired = path;
        else
            RemoveHiddenFolder(path, eReadOnly::Fail);
    };
    if (!QFileInfo::exists(target))
        return QDir().rename(staged, target);
    switch (ExchangePaths(staged, target))
    {
        case eExchange::Done:
            // staged now holds the earlier target.
            retire(staged);
            return true;
        case eExchange::Failed: return false;
        case eExchange::Unsupported: break;
    }
    // Two renames: a start after a kill between them finds the target in the
    // retired folder and brings it back (RecoverDirectory).
    const QString aside = MakeStaging(StagingPrefix(target, QStringLiteral("old")));
    if (aside.isEmpty() || !QDir().rmdir(aside) || !QDir().rename(target, aside))
        return false;
    if (!QDir().rename(staged, target))
    {
        QDir().rename(aside, target);
        return false;
    }
    // The replacement is in place: the earlier target is retired, under a
    // name of the kind of a folder being removed, so that a start removes
    // it as retired (also once the target went on to another name, a held
    // folder given back) and never takes it for a target whose replacement
    // did not arrive.
    const QString removal = MakeStaging(StagingPrefix(target, QStringLiteral("delete")));
    if (!removal.isEmpty() &&
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(removal).constData()) == 0)
    {
        retire(removal);
        return true;
    }
    const int failed = errno;
    if (!removal.isEmpty())
        QDir().rmdir(removal);
    LOG_ERROR("%s Cannot mark %s as retired: %s", "ReplaceDirectory", qPrintable(aside), std::strerror(failed));
    retire(aside);
    return true;
}

bool cFileIO::IsStagingName(const QString& name, const QString& target, const QString& kind)
{
    // "." + target + "-" + kind + "-" + six of A-Z, a-z, 0-9.
    const qsizetype head = 1 + target.size() + 1 + kind.size() + 1;
    if (target.isEmpty() || kind.isEmpty() || name.size() != head + 6 || name.at(0) != QLatin1Char('.') ||
        QStringView(name).mid(1, target.size()) != target || name.at(1 + target.size()) != QLatin1Char('-') ||
        QStringView(name).mid(2 + target.size(), kind.size()) != kind || name.at(head - 1) != QLatin1Char('-'))
        return false;
    for (qsizetype i = head; i < name.size(); ++i)
    {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void cFileIO::RecoverDirectory(const QString& target) { RecoverDirectory(target, StagingKinds()); }

QStringList cFileIO::StagingKinds()
{
    return {QStringLiteral("old"), QStringLiteral("save"), QStringLiteral("copy"), QStringLiteral("delete"),
            QStringLiteral("import")};
}

void cFileIO::RecoverDirectory(const QString& target, const QStringList& kinds, const tHeldElsewhere& elsewhere)
{
    const QFileInfo info(target);
    const QDir parent(info.absolutePath());
    const QString name = info.fileName();
    if (name.isEmpty())
        return;
    // Only the kinds given: nothing else of the target's name is ours.
    const QStringList hidden = parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : hidden)
    {
        QString kind;
        for (const QString& known : kinds)
            if (IsStagingName(entry, name, known))
                kind = known;
        if (kind.isEmpty())
            continue;
        const QString path = parent.filePath(entry);
        const bool link = QFileInfo(path).isSymLink();
        // A target moved aside whose replacement never arrived comes back.
        if (kind == QLatin1String("old") && !link && !QFileInfo::exists(target) && !QFileInfo(target).isSymLink() &&
            QDir().rename(path, target))
        {
            LOG_INFO("Restored %s from an interrupted replacement", qPrintable(target));
            continue;
        }
        // A folder a command held when it was cut short (cHeldFolder) is
        // the user's, never removed: back to its name while that is free; an
        // empty one is only the name the hold reserved.
        if (kind == QLatin1String("held") && !link)
        {
            const bool free = !QFileInfo::exists(target) && !QFileInfo(target).isSymLink();
            const int error = free ? RenameToFreeName(path, target) : EEXIST;
            if (error == 0)
                LOG_INFO("Restored %s, held when a command was cut short", qPrintable(target));
            // Another entry took its name: the folder goes where the caller
            // puts it (never hidden for good), or waits here.
            else if (!QDir().rmdir(path) && !(error == EEXIST && elsewhere && elsewhere(path, target)))
            {
                LOG_ERROR("%s Cannot bring %s back: %s", "RecoverDirectory", qPrintable(path), std::strerror(error));
                cUnremovedLeftovers::Add(path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
            }
            continue;
        }
        // A link of a leftover's name (a folder someone else prepared) goes as
        // a link: what it points to is outside and never removed.
        if (link)
        {
            LOG_ERROR("Removing the link %s, never what it points to", qPrintable(path));
            QFile leftover(path);
            if (!leftover.remove())
                cUnremovedLeftovers::Add(path + QStringLiteral(": ") + leftover.errorString());
            continue;
        }
        LOG_INFO("Removing %s, left by an interrupted copy", qPrintable(path));
        // A save's or an import's staging folder (after the swap, the
        // folder it replaced), a copy's staging folder, and a folder a save
        // replaced once its replacement is in place, go also where a folder
        // in them is read-only: the user's were carried into the new folder
        // already, and a copy's are copies.  So does a folder the user asked
        // to remove, all of it.  Never so one moved aside whose replacement
        // did not arrive.
        const bool own = kind == QLatin1String("save") || kind == QLatin1String("import") ||
                         kind == QLatin1String("copy") || kind == QLatin1String("delete") ||
                         (kind == QLatin1String("old") && (QFileInfo::exists(target) || QFileInfo(target).isSymLink()));
        RemoveHiddenFolder(path, own ? eReadOnly::MakeWritable : eReadOnly::Fail);
    }
}

bool cFileIO::RemoveOwnFolder(const QString& path) { return RemoveHiddenFolder(path, eReadOnly::MakeWritable); }

bool cFileIO::IsMountedDrive(int folder, const char* name, dev_t device, dev_t folderDevice)
{
    if (device != folderDevice)
        return true;
#ifdef STATX_ATTR_MOUNT_ROOT
    // A bind mount of the same file system has the same device: the kernel
    // tells the root of every mount apart.
    struct statx info = {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &info) == 0 &&
        (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    Q_UNUSED(folder);
    Q_UNUSED(name);
#endif
    return false;
}

bool cFileIO::IsMountPoint(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty())
        return false;
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    struct stat folder = {};
    struct stat entry = {};
    const bool mounted = ::fstat(parent, &folder) == 0 &&
                         ::fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         IsMountedDrive(parent, name.constData(), entry.st_dev, folder.st_dev);
    ::close(parent);
    return mounted;
}

namespace
{
// The notes of the clean-up at work on this thread (none when nullptr).
thread_local cFileIO::cUnremovedLeftovers* tLeftovers = nullptr;
}  // namespace

cFileIO::cUnremovedLeftovers::cUnremovedLeftovers() : mPrevious(tLeftovers) { tLeftovers = this; }

cFileIO::cUnremovedLeftovers::~cUnremovedLeftovers() { tLeftovers = mPrevious; }

void cFileIO::cUnremovedLeftovers::Add(const QString& what)
{
    if (tLeftovers)
        tLeftovers->mLeft << what;
}

int cFileIO::ListNames(int folder, std::vector<std::string>& names)
{
    // A description of its own: the listing moves no offset of `folder`.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir)
    {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

QString cFileIO::GetCurrentShowDirectory()
{
    const QString path = GetAppLocalDataPath() + QStringLiteral("/CurrentShow");
    if (!IsWritableDirectory(path))
        QDir().mkpath(path);
    return path;
}

QString cFileIO::GetAppLocalDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString cFileIO::GetTempAppDirectory()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + '/' + QCoreApplication::applicationName();
    if (!QFileInfo::exists(path))
        QDir().mkdir(path);
    return path;
}

bool cFileIO::IsPlainEntryName(const QString& name)
{
    return !name.isEmpty() && !name.contains('/') && name != QLatin1String(".") && name != QLatin1String("..");
}

QUrl cFileIO::homeFolderUrl() const { return QUrl::fromLocalFile(QDir::homePath()); }

QString cFileIO::makeFolder(const QUrl& parent, const QString& name) const
{
    const QString folder = parent.isLocalFile() ? parent.toLocalFile() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("The folder shown is not there any more.");
    const QString plain = name.trimmed();
    if (plain.isEmpty())
        return QStringLiteral("Type a name for the new folder.");
    if (!IsPlainEntryName(plain) || plain.contains(QChar(0)))
        return QStringLiteral("A folder name cannot hold \"/\" or be \".\" or \"..\".");
    if (plain.startsWith('.'))
        return QStringLiteral("A name starting with a dot makes a hidden folder: choose another.");
    // Longer than the file system takes: refused, never cut to fit.
    const QByteArray encoded = QFile::encodeName(plain);
    errno = 0;
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    const qsizetype most = limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
    if (encoded.size() > most)
        return QStringLiteral("The name is too long: a folder name here takes at most %1 bytes, this one has %2.")
            .arg(most)
            .arg(encoded.size());
    const QByteArray path = QFile::encodeName(folder + '/' + plain);
    struct stat existing
    {
    };
    if (::lstat(path.constData(), &existing) == 0)
        return QStringLiteral("\"%1\" is already there.").arg(plain);
    if (::mkdir(path.constData(), 0777) != 0)
    {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        LOG_ERROR("Cannot make folder %s: %s", path.constData(), qPrintable(why));
        return QStringLiteral("\"%1\" could not be made: %2.").arg(plain, why);
    }
    return QString();
}

QStringList cFileIO::listFolders(const QUrl& folder) const
{
    const QString local = folder.isLocalFile() ? folder.toLocalFile() : QString();
    if (local.isEmpty())
        return {};
    return QDir(local).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QUrl cFileIO::childUrl(const QUrl& folder, const QString& name) const
{
    const QString local = folder.isLocalFile() ? folder.toLocalFile() : QString();
    if (local.isEmpty() || !IsPlainEntryName(name))
        return QUrl();
    return QUrl::fromLocalFile(QDir(local).filePath(name));
}

QString cFileIO::localPath(const QUrl& url) const { return url.isLocalFile() ? url.toLocalFile() : QString(); }

QUrl cFileIO::getParentDirectory(QUrl Path)
{
    const QString local = Path.toLocalFile();
    if (local.isEmpty() || !QFileInfo(local).isDir())
        return QUrl();
    QDir dir(local);
    if (dir.isRoot() || !dir.cdUp())
        return QUrl();
    return QUrl::fromLocalFile(dir.absolutePath());
}

bool cFileIO::compareDirectoryName(QUrl Path, QString Name)
{
    const QString local = Path.toLocalFile();
    if (local.isEmpty() || !QFileInfo(local).isDir())
        return false;
    return QDir(local).dirName() == Name;
}

void cFileIO::revealInFileBrowser(QString path, bool justSelectDirectory)
{
    Q_UNUSED(justSelectDirectory);
#ifdef Q_OS_MACOS
    QString quoted = path;
    quoted.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
    const QStringList arguments{QStringLiteral("-e"), QStringLiteral("tell application \"Finder\""),
                                QStringLiteral("-e"), QStringLiteral("activate"),
                                QStringLiteral("-e"), QStringLiteral("select POSIX file \"%1\"").arg(quoted),
                                QStringLiteral("-e"), QStringLiteral("end tell"),
                                QStringLiteral("-e"), QStringLiteral("return")};
    QProcess process;
    process.start(QStringLiteral("/usr/bin/osascript"), arguments);
    if (process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return;
    LOG_ERROR("QProcess failed");
#endif
    // No Finder script here: open the folder, or the folder holding the file,
    // with the desktop's handler.
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void cFileIO::revealInFileBrowser(QString path) { revealInFileBrowser(path, false); }

bool cFileIO::IsSaveFileTemporary(const QString& name, const QString& target)
{
    return IsStagingName(name, target, QStringLiteral("save"));
}

int cFileIO::RemoveSaveLeftovers(const QString& folder, const QStringList& targets)
{
    // Each wildcard over the whole name, in its case ("SCENE???.DAT").
    QList<QRegularExpression> patterns;
    for (const QString& target : targets)
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(target));
    return RemoveSaveLeftovers(folder,
                               [&patterns](const QString& target)
                               {
                                   for (const QRegularExpression& pattern : patterns)
                                       if (pattern.match(target).hasMatch())
                                           return true;
                                   return false;
                               });
}

int cFileIO::RemoveSaveLeftovers(const QString& folder, const tNameRule& isTarget)
{
    if (folder.isEmpty() || !isTarget)
        return 0;
    // ".NAME-save-XXXXXX": the target's name lies between the dot and the
    // kind; the rule must take it whole.
    static const QString kTail = QStringLiteral("-save-XXXXXX");
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
    {
        if (name.size() <= 1 + kTail.size() || !name.startsWith(QLatin1Char('.')))
            continue;
        const QString target = name.mid(1, name.size() - 1 - kTail.size());
        if (!IsSaveFileTemporary(name, target) || !isTarget(target))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info;
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(encoded.constData()) == 0)
        {
            ++removed;
            LOG_ERROR("%s Removed %s", "RemoveSaveLeftovers", encoded.constData());
        }
        else
        {
            cUnremovedLeftovers::Add(path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            LOG_ERROR("%s Cannot remove %s", "RemoveSaveLeftovers", encoded.constData());
        }
    }
    return removed;
}
