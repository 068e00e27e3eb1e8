#include "shows/export/ziphelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"

namespace
{
[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString ArchiveError(zip_t* archive) { return QString::fromUtf8(zip_strerror(archive)); }

struct sDirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A hidden name beside the archive that no file has yet ("" when none can
// be had): libzip's exclusive create needs one that does not exist.
QString FreeStagingName(const QString& zipPath, QString& failure)
{
    const QFileInfo info(zipPath);
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("-XXXXXX"));
    if (!probe.open())
    {
        failure = probe.errorString();
        return QString();
    }
    const QString name = probe.fileName();
    probe.close();
    probe.remove();
    return name;
}

void ProgressThunk(zip_t*, double value, void* state)
{
    const auto* progress = static_cast<const cZipHelper::tProgress*>(state);
    if (progress && *progress)
        (*progress)(value);
}
}  // namespace

void cZipHelper::SpiderDirectory(const QString& base, const QString& folder, zip_t* archive)
{
    const QByteArray folderName = QFile::encodeName(folder);
    const int folderFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::unique_ptr<DIR, sDirCloser> dir(folderFd >= 0 ? ::fdopendir(folderFd) : nullptr);
    if (!dir)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (folderFd >= 0)
            ::close(folderFd);
        LOG_ERROR("%s Failed to open input directory:%s", "SpiderDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to open input directory: ") + reason);
    }
    const QString prefix = folder.size() > base.size() ? folder.mid(base.size() + 1) + '/' : QString();
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        // What the entry is, without following a link.
        struct stat info = {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString name = QFile::decodeName(raw);
        const QString full = folder + '/' + name;
        const QString relative = prefix + name;
        if (S_ISDIR(info.st_mode))
        {
            if (zip_dir_add(archive, relative.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
            {
                const QString reason = ArchiveError(archive);
                LOG_ERROR("%s Failed to add directory to zip: %s", "SpiderDirectory", reason.toUtf8().constData());
                Fail(QStringLiteral("Failed to add directory to zip: ") + reason);
            }
            SpiderDirectory(base, full, archive);
            continue;
        }
        if (!S_ISREG(info.st_mode))
        {
            LOG_INFO("SpiderDirectory leaves out %s: not a regular file", qPrintable(full));
            continue;
        }
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(full).constData(), 0, 0);
        if (source == nullptr || zip_file_add(archive, relative.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0)
        {
            if (source != nullptr)
                zip_source_free(source);
            const QString reason = ArchiveError(archive);
            LOG_ERROR("%s Failed to add file to zip: %s", "SpiderDirectory", reason.toUtf8().constData());
            Fail(QStringLiteral("Failed to add file to zip: ") + reason);
        }
    }
}

void cZipHelper::ZipDirectory(const QString& source, const QString& zipPath, const tProgress& progress)
{
    QString probeFailure;
    const QString staging = FreeStagingName(zipPath, probeFailure);
    if (staging.isEmpty())
    {
        LOG_ERROR("%s Failed to open output file", "ZipDirectory");
        Fail(QStringLiteral("Failed to open output file ") + zipPath + QStringLiteral(": ") + probeFailure);
    }
    int code = ZIP_ER_OPEN;
    zip_t* archive =
        staging.isEmpty() ? nullptr : zip_open(QFile::encodeName(staging).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr)
    {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        LOG_ERROR("%s Failed to open output file", "ZipDirectory");
        Fail(QStringLiteral("Failed to open output file ") + zipPath + QStringLiteral(": ") + reason);
    }
    try
    {
        SpiderDirectory(source, source, archive);
    }
    catch (...)
    {
        // Nothing is written: the archive is dropped whole.
        zip_discard(archive);
        throw;
    }
    if (progress)
        zip_register_progress_callback_with_state(archive, 0.01, &ProgressThunk, nullptr,
                                                  const_cast<tProgress*>(&progress));
    if (zip_close(archive) != 0)
    {
        const QString reason = ArchiveError(archive);
        zip_discard(archive);
        QFile::remove(staging);
        LOG_ERROR("%s Failed to write zip: %s", "ZipDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to write zip: ") + reason);
    }
    // On the disk before it takes the archive's name, and the name after.
    if (!cStagedFile::SyncFile(staging) ||
        ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(zipPath).constData()) != 0)
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(staging);
        LOG_ERROR("%s Failed to write zip: %s", "ZipDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to write zip: ") + reason);
    }
    if (!cStagedFile::SyncFolder(QFileInfo(zipPath).absolutePath()))
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        LOG_ERROR("%s Failed to write zip: %s", "ZipDirectory", reason.toUtf8().constData());
        Fail(QStringLiteral("Failed to write zip: ") + reason);
    }
}
