#include "shows/export/ziphelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"
#include "services/files/fileio.h"

namespace
{
[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString ArchiveError(zip_t* archive) { return QString::fromUtf8(zip_strerror(archive)); }

struct sDirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The records of the staging archives being written.  An export names its
// staging file here before the file can exist and drops the record once the
// file is gone, so that a start after a kill or a failed removal finds the
// file in whatever folder the user exported to.
QString RecordFolder() { return cFileIO::GetAppLocalDataPath() + QStringLiteral("/ExportStaging"); }

QString RandomLetters(int count)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(52)]);
    return text;
}

// ".NAME.zip-export-XXXXXX" (cFileIO::IsStagingName), and what the zip
// writer makes of it while writing (".NAME.zip-export-XXXXXX.xxxxxx", its own
// temporary it renames into place).  A record may still name a staging file
// of the earlier form (".NAME.zip-XXXXXX"): it was recorded, so it is ours.
// Each pattern here is matched against a whole name (anchored: a name with
// a newline or anything else after a reserved name is not ours).
const QRegularExpression& StagingPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..+\\.zip-(export-)?[A-Za-z0-9]{6}")));
    return pattern;
}

// A record's own name: "export-" and twelve letters (RandomLetters).
constexpr int kRecordLetters = 12;
bool IsRecordName(const QString& name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("export-[A-Za-z]{%1}").arg(kRecordLetters)));
    return pattern.match(name).hasMatch();
}

// A hidden name beside the archive that no file has yet ("" when none can
// be had): libzip's exclusive create needs one that does not exist.  Nothing
// is made for it, so nothing must be removed when it is not used.
QString FreeStagingName(const QString& zipPath, QString& failure)
{
    const QFileInfo info(zipPath);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const QString name = cFileIO::StagingPrefix(zipPath, QStringLiteral("export")) + RandomLetters(6);
        struct stat existing = {};
        if (::lstat(QFile::encodeName(name).constData(), &existing) != 0)
        {
            if (errno == ENOENT)
                return name;
            failure = QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    failure = QString::fromLocal8Bit(std::strerror(EEXIST));
    return QString();
}

// The identity of the folder an export stages in: its device and inode.  A
// drive's mount point left behind as an empty folder when the drive is
// unplugged is another folder by these, though listed as empty.
struct sFolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

sFolderId FolderIdOf(const QString& folder)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return {info.st_dev, info.st_ino, true};
}

// What a record knows of the folder its export staged in.
enum class eRecordForm
{
    Current,  // written by this version: the folder's identity when it was known
    Earlier,  // written by the earlier version: the staging file's path alone
};

// Removes the staging file and the zip writer's temporaries of it; true
// only when none is known to be left: its folder is there and listed, and
// no such file stays in it.  A folder that is absent (a drive pulled) or
// cannot be read answers false, so that the record waits for it to come
// back; so does a folder that holds none of them but is not the one the
// export staged in (`expected`, when known: an empty mount point).  A record
// of the earlier version cannot tell that folder by its identity: an empty
// folder that is no file system's root may be a drive's mount point left
// behind, and its record waits too.
bool RemoveStagingFiles(const QString& staging, const sFolderId& expected = {}, eRecordForm form = eRecordForm::Current)
{
    const QFileInfo info(staging);
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName()) +
                                                                           QStringLiteral("(\\.[A-Za-z0-9]{6})?")));
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, sDirCloser> dir(folderFd >= 0 ? ::fdopendir(folderFd) : nullptr);
    if (!dir)
    {
        const int error = errno;
        if (folderFd >= 0)
            ::close(folderFd);
        LOG_ERROR("%s Cannot list %s: %s", "ZipDirectory", folder.constData(), std::strerror(error));
        return false;
    }
    bool gone = true;
    bool seen = false;
    bool empty = true;
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr)
        {
            if (errno != 0)
            {
                LOG_ERROR("%s Cannot list %s: %s", "ZipDirectory", folder.constData(), std::strerror(errno));
                gone = false;
            }
            break;
        }
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        empty = false;
        const QString name = QFile::decodeName(raw);
        if (!temporary.match(name).hasMatch())
            continue;
        // Only a regular file of the name goes, never through a link; what
        // is there of another kind is not ours, and keeps nothing of ours.
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat found = {};
        if (::lstat(path.constData(), &found) != 0)
        {
            if (errno != ENOENT)
                gone = false;
            continue;
        }
        if (!S_ISREG(found.st_mode))
            continue;
        seen = true;
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
        {
            LOG_ERROR("%s Cannot remove %s: %s", "ZipDirectory", path.constData(), std::strerror(errno));
            gone = false;
        }
    }
    if (gone && !seen && expected.known)
    {
        struct stat here = {};
        if (::fstat(::dirfd(dir.get()), &here) != 0 || here.st_dev != expected.device || here.st_ino != expected.inode)
        {
            LOG_INFO("%s is not the folder the export staged in (a drive away?): its record waits", folder.constData());
            return false;
        }
    }
    if (gone && !seen && form == eRecordForm::Earlier && empty)
    {
        // A drive mounted there has a device of its own.
        struct stat here = {};
        struct stat above = {};
        if (::fstat(::dirfd(dir.get()), &here) != 0 || ::fstatat(::dirfd(dir.get()), "..", &above, 0) != 0 ||
            here.st_dev == above.st_dev)
        {
            LOG_INFO("%s is empty and no drive is mounted there (a drive away?): its earlier record waits",
                     folder.constData());
            return false;
        }
    }
    return gone;
}

// The record of one staging file: written (whole, synced) before the file
// is made, dropped once it is gone.
class cStagingRecord
{
public:
    cStagingRecord(const QString& staging) : mStaging(staging), mFolder(FolderIdOf(QFileInfo(staging).absolutePath()))
    {
    }
    // The folder staged in, as it was when the export began.
    const sFolderId& Folder() const { return mFolder; }
    // false: the record could not be written (LastFailure names the
    // failing call's reason).
    bool Write()
    {
        cFileIO::ClearLastFailure();
        if (cFileIO::GetAppLocalDataPath().isEmpty())
        {
            cFileIO::SetLastFailure(QStringLiteral("No folder for the application's data"));
            return false;
        }
        // Its reason is the failing mkdir's.
        if (!cFileIO::MakeFolders(RecordFolder()))
            return false;
        mRecord = RecordFolder() + QStringLiteral("/export-") + RandomLetters(kRecordLetters);
        // The staging file's path, then after a NUL its folder's device and
        // inode (a record of an earlier version has the path alone).
        QByteArray bytes = QFile::encodeName(mStaging);
        if (mFolder.known)
            bytes += '\0' + QByteArray::number(qulonglong(mFolder.device)) + ' ' +
                     QByteArray::number(qulonglong(mFolder.inode));
        if (cFileIO::SaveToFile(bytes, mRecord) != 0)
        {
            mRecord.clear();
            return false;
        }
        return true;
    }
    // The staging file is in place as the archive or removed: the record
    // goes.  When it could not be removed the record stays for the next
    // start.
    void Finish(bool stagingGone)
    {
        if (stagingGone && !mRecord.isEmpty())
            ::unlink(QFile::encodeName(mRecord).constData());
        mRecord.clear();
    }

private:
    QString mStaging;
    sFolderId mFolder;
    QString mRecord;
};

void ProgressThunk(zip_t*, double value, void* state)
{
    const auto* progress = static_cast<const cZipHelper::tProgress*>(state);
    if (progress && *progress)
        (*progress)(value);
}
}  // namespace

namespace
{
// A descriptor closed when it goes.
struct sDescriptor
{
    int fd = -1;
    ~sDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A folder of the tree being archived, shared by the sources of its files:
// libzip reads each file only when it writes the archive.  Only the top
// folder stays open (one descriptor for the whole archive, however many
// folders it holds); a folder below it is known by its name in its parent
// and by the device and inode it had when its entries were added, and is
// opened again, from the top, by name and never through a link, when a
// file of it is read: a folder that is not that one any more fails the read.
struct sFolder
{
    std::shared_ptr<const sFolder> parent;  // none for the top
    QByteArray name;                        // in the parent
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<sDescriptor> top;  // the top folder, open

    // The folder opened again (a descriptor to close), or -1 with errno set.
    int Open() const
    {
        const int from = parent ? parent->Open() : ::openat(top->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (from < 0 || !parent)
            return from;
        const int fd = ::openat(from, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(from);
        if (fd < 0)
        {
            errno = error;
            return -1;
        }
        struct stat info = {};
        if (::fstat(fd, &info) != 0 || info.st_dev != device || info.st_ino != inode)
        {
            ::close(fd);
            // The folder added is no longer at its name.
            errno = ENOENT;
            return -1;
        }
        return fd;
    }
};

// A file of a folder of the tree, opened by its name in that folder only
// when libzip reads it (never through a link, never waiting), so that what
// goes into the archive is what that folder holds, whatever is renamed
// around it meanwhile.
struct sFileAt
{
    std::shared_ptr<const sFolder> folder;
    QByteArray name;
    struct stat info = {};
    int fd = -1;
    zip_error_t error = {};
};

zip_int64_t ReadFileAt(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* file = static_cast<sFileAt*>(state);
    switch (command)
    {
        case ZIP_SOURCE_OPEN:
        {
            const int folder = file->folder->Open();
            file->fd = folder < 0
                           ? -1
                           : ::openat(folder, file->name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const int opened = errno;
            if (folder >= 0)
                ::close(folder);
            errno = opened;
            struct stat now = {};
            int error = 0;
            if (file->fd < 0 || ::fstat(file->fd, &now) != 0)
                error = errno;
            else if (!S_ISREG(now.st_mode))
                error = EINVAL;
            else
                return 0;
            if (file->fd >= 0)
                ::close(file->fd);
            file->fd = -1;
            zip_error_set(&file->error, ZIP_ER_OPEN, error);
            return -1;
        }
        case ZIP_SOURCE_READ:
        {
            ssize_t n = 0;
            do
                n = ::read(file->fd, data, size_t(length));
            while (n < 0 && errno == EINTR);
            if (n < 0)
            {
                zip_error_set(&file->error, ZIP_ER_READ, errno);
                return -1;
            }
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            if (file->fd >= 0)
                ::close(file->fd);
            file->fd = -1;
            return 0;
        case ZIP_SOURCE_STAT:
        {
            zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
            if (stat == nullptr)
                return -1;
            zip_stat_init(stat);
            stat->size = zip_uint64_t(file->info.st_size);
            stat->mtime = file->info.st_mtime;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return zip_int64_t(sizeof(*stat));
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&file->error, data, length);
        case ZIP_SOURCE_FREE:
            if (file->fd >= 0)
                ::close(file->fd);
            zip_error_fini(&file->error);
            delete file;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// Adds everything in the folder `folder` (open as `folderFd`; its entries
// named below `prefix`, "" or "extra/"; `shown` its path for the log) to
// the archive, never through a link: its entries first, its descriptor
// closed, then each folder in it, so that no more descriptors are open at
// once than the tree is deep.  `folderFd` is the caller's, and stays open.
void SpiderOpenFolder(int folderFd, const std::shared_ptr<const sFolder>& folder, const QString& prefix,
                      const QString& shown, zip_t* archive, QStringList& leftOut)
{
    // Read through a description of its own.
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, sDirCloser> dir(listed >= 0 ? ::fdopendir(listed) : nullptr);
    if (!dir)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (listed >= 0)
            ::close(listed);
        LOG_ERROR("%s Failed to open input directory:%s", "SpiderDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to open input directory: ") + reason);
    }
    struct sSub
    {
        QByteArray raw;
        QString relative;
        QString full;
        dev_t device;
        ino_t inode;
    };
    std::vector<sSub> subs;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        // What the entry is, without following a link.
        struct stat info = {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString name = QFile::decodeName(raw);
        const QString full = shown + '/' + name;
        const QString relative = prefix + name;
        if (S_ISDIR(info.st_mode))
        {
            if (zip_dir_add(archive, relative.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
            {
                const QString reason = ArchiveError(archive);
                LOG_ERROR("%s Failed to add directory to zip: %s", "SpiderDirectory", reason.toUtf8().constData());
                Fail(QStringLiteral("Failed to add directory to zip: ") + reason);
            }
            subs.push_back({raw, relative, full, info.st_dev, info.st_ino});
            continue;
        }
        if (!S_ISREG(info.st_mode))
        {
            LOG_INFO("SpiderDirectory leaves out %s: not a regular file", qPrintable(full));
            leftOut << relative;
            continue;
        }
        auto* file = new sFileAt{folder, raw, info, -1, {}};
        zip_error_init(&file->error);
        zip_source_t* source = zip_source_function(archive, &ReadFileAt, file);
        if (source == nullptr)
        {
            zip_error_fini(&file->error);
            delete file;
        }
        if (source == nullptr || zip_file_add(archive, relative.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0)
        {
            if (source != nullptr)
                zip_source_free(source);
            const QString reason = ArchiveError(archive);
            LOG_ERROR("%s Failed to add file to zip: %s", "SpiderDirectory", reason.toUtf8().constData());
            Fail(QStringLiteral("Failed to add file to zip: ") + reason);
        }
    }
    dir.reset();
    for (const sSub& sub : subs)
    {
        // The folder as it was listed, or the export fails.
        const sDescriptor opened{
            ::openat(folderFd, sub.raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        struct stat info = {};
        int error = opened.fd < 0 ? errno : ::fstat(opened.fd, &info) != 0 ? errno : 0;
        if (error == 0 && (info.st_dev != sub.device || info.st_ino != sub.inode))
            error = ENOENT;
        if (error != 0)
        {
            // Named for the user: the folder below the show and why.
            const QString reason = sub.relative + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
            LOG_ERROR("%s Failed to open input directory: %s", "SpiderDirectory", reason.toUtf8().constData());
            throw cZipHelper::cUnreadable(reason.toStdString());
        }
        auto below = std::make_shared<sFolder>(sFolder{folder, sub.raw, sub.device, sub.inode, folder->top});
        SpiderOpenFolder(opened.fd, below, sub.relative + '/', sub.full, archive, leftOut);
    }
}

// Adds everything below the open folder `folderFd` (the top of the tree,
// `shown` its path for the log, its entries named below `prefix`): a
// descriptor of its own stays open until the archive is written.
void SpiderTop(int folderFd, const QString& prefix, const QString& shown, zip_t* archive, QStringList& leftOut)
{
    auto top = std::make_shared<sDescriptor>();
    top->fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top->fd < 0)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        LOG_ERROR("%s Failed to open input directory:%s", "SpiderDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to open input directory: ") + reason);
    }
    auto folder = std::make_shared<sFolder>();
    folder->top = top;
    SpiderOpenFolder(top->fd, folder, prefix, shown, archive, leftOut);
}
}  // namespace

void cZipHelper::SpiderDirectory(const QString& base, const QString& folder, zip_t* archive, QStringList& leftOut)
{
    const QByteArray folderName = QFile::encodeName(folder);
    const int folderFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        LOG_ERROR("%s Failed to open input directory:%s", "SpiderDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to open input directory: ") + reason);
    }
    const sDescriptor closer{folderFd};
    const QString prefix = folder.size() > base.size() ? folder.mid(base.size() + 1) + '/' : QString();
    SpiderTop(folderFd, prefix, folder, archive, leftOut);
}

void cZipHelper::ZipDirectory(const QString& source, const QString& zipPath, const tProgress& progress,
                              QStringList* leftOut)
{
    WriteArchive(zipPath, progress, leftOut,
                 [&source](zip_t* archive, QStringList& left) { SpiderDirectory(source, source, archive, left); });
}

void cZipHelper::ZipOpenDirectory(int folder, const QString& shown, const QString& zipPath, const tProgress& progress,
                                  QStringList* leftOut)
{
    WriteArchive(zipPath, progress, leftOut,
                 [&](zip_t* archive, QStringList& left) { SpiderTop(folder, QString(), shown, archive, left); });
}

void cZipHelper::WriteArchive(const QString& zipPath, const tProgress& progress, QStringList* leftOut,
                              const std::function<void(zip_t*, QStringList&)>& spider)
{
    QString probeFailure;
    const QString staging = FreeStagingName(zipPath, probeFailure);
    if (staging.isEmpty())
    {
        LOG_ERROR("%s Failed to open output file", "ZipDirectory");
        Fail(QStringLiteral("Failed to open output file ") + zipPath + QStringLiteral(": ") + probeFailure);
    }
    // Nothing is staged that a start could not find again: a kill or a
    // pulled drive may come at any moment, and only the record tells the
    // start where the staging file lies (a folder of the user's or a drive;
    // nothing there is removed by its look).  The record lives in the
    // application's folder, which may be full where the folder chosen has
    // room: the export is then refused, naming that folder and the reason,
    // before anything is written.
    cStagingRecord record(staging);
    if (!record.Write())
    {
        const QString reason =
            cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
        LOG_ERROR("%s The staging file %s cannot be recorded in %s: %s", "ZipDirectory",
                  QFile::encodeName(staging).constData(), QFile::encodeName(RecordFolder()).constData(),
                  reason.toUtf8().constData());
        throw cNotRecorded((QStringLiteral("the application's folder ") + RecordFolder() +
                            QStringLiteral(" could not be written: ") + reason)
                               .toStdString());
    }
    // Every failure from here removes what was staged, and its record
    // once it is gone.
    const auto fail = [&](const QString& text, const QString& reason)
    {
        record.Finish(RemoveStagingFiles(staging, record.Folder()));
        LOG_ERROR("%s %s%s", "ZipDirectory", text.toUtf8().constData(), reason.toUtf8().constData());
        Fail(text + reason);
    };
    int code = ZIP_ER_OPEN;
    errno = 0;
    zip_t* archive = zip_open(QFile::encodeName(staging).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr)
    {
        // The code alone loses the system's reason: it is errno still.
        const int system = errno;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        if (zip_error_system_type(&error) == ZIP_ET_SYS && system != 0)
            zip_error_set(&error, code, system);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(QStringLiteral("Failed to open output file ") + zipPath + QStringLiteral(": "), reason);
    }
    QStringList left;
    try
    {
        spider(archive, left);
    }
    catch (...)
    {
        // Nothing is written: the archive is dropped whole.
        zip_discard(archive);
        record.Finish(RemoveStagingFiles(staging, record.Folder()));
        throw;
    }
    if (progress)
        zip_register_progress_callback_with_state(archive, 0.01, &ProgressThunk, nullptr,
                                                  const_cast<tProgress*>(&progress));
    if (zip_close(archive) != 0)
    {
        const QString reason = ArchiveError(archive);
        zip_discard(archive);
        fail(QStringLiteral("Failed to write zip: "), reason);
    }
    // On the disk before it takes the archive's name, and the name after.
    if (!cStagedFile::SyncFile(staging) ||
        ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(zipPath).constData()) != 0)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        fail(QStringLiteral("Failed to write zip: "), reason);
    }
    record.Finish(true);
    if (leftOut)
    {
        left.sort();
        *leftOut = left;
    }
    if (!cStagedFile::SyncFolder(QFileInfo(zipPath).absolutePath()))
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        LOG_ERROR("%s Failed to write zip: %s", "ZipDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to write zip: ") + reason);
    }
}

int cZipHelper::RemoveStagingLeftovers()
{
    const QString folder = RecordFolder();
    if (!QFileInfo(folder).isDir())
        return 0;
    // A record's own save cut short.
    cFileIO::RemoveSaveLeftovers(folder, &IsRecordName);
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
    {
        if (!IsRecordName(name))
            continue;
        const QString record = dir.filePath(name);
        QByteArray bytes;
        if (cFileIO::LoadFromFile(bytes, record, 4096) != 0)
            continue;
        // The path, and after a NUL the folder's device and inode (the
        // earlier version wrote the path alone).
        sFolderId folder;
        const qsizetype nul = bytes.indexOf('\0');
        const eRecordForm form = nul >= 0 ? eRecordForm::Current : eRecordForm::Earlier;
        bool valid = true;
        if (nul >= 0)
        {
            const QList<QByteArray> id = bytes.mid(nul + 1).split(' ');
            bool device = false;
            bool inode = false;
            if (id.size() == 2)
            {
                folder.device = dev_t(id.at(0).toULongLong(&device));
                folder.inode = ino_t(id.at(1).toULongLong(&inode));
            }
            folder.known = device && inode;
            valid = folder.known;
            bytes.truncate(nul);
        }
        const QString staging = QFile::decodeName(bytes);
        const QFileInfo info(staging);
        // Only a staging name of an export, never anything else the record
        // might name.
        if (!valid || !info.isAbsolute() || bytes.isEmpty() || !info.fileName().contains(QStringLiteral(".zip-")) ||
            !StagingPattern().match(info.fileName()).hasMatch())
        {
            LOG_ERROR("%s Not a staging file, record dropped: %s", "RemoveStagingLeftovers", qPrintable(record));
            ::unlink(QFile::encodeName(record).constData());
            continue;
        }
        // A folder that is not there (a drive not plugged in) keeps the
        // record for a later start.
        if (RemoveStagingFiles(staging, folder, form))
        {
            LOG_INFO("Removed %s, left by an interrupted export", qPrintable(staging));
            ::unlink(QFile::encodeName(record).constData());
            ++removed;
        }
    }
    return removed;
}
