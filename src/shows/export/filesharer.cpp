/*
 * Packs a show folder into a zip archive and then hands that archive to the system, either by
 * sharing it or by opening the folder it was written in. The archive's path is fixed first, and an
 * empty path stands for "nowhere to write" and comes back as a failure text. The zip writer's
 * exceptions are turned into such texts too, so callers get a result and not a throw. The
 * background variants differ only in the target path and in the step that follows a good write:
 * zipping runs on a worker thread, while that step and the callbacks are queued to the context's
 * thread.
 */
#include "shows/export/filesharer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QThread>
#include <memory>
#include <unistd.h>

#include "platform/share/filesharer.h"
#include "protocol/wire/log.h"
#include "services/files/fileio.h"
#include "shows/export/ziphelper.h"

namespace
{
// Counted in encoded bytes, not characters, and with the extension included.
constexpr int kMaxFileNameBytes = 255;

bool IsSafeComponent(const QString& name)
{
    if (!cFileIO::IsPlainEntryName(name))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    // 251 ASCII letters plus ".zip" make 255 bytes and pass; 252 do not. An accented letter takes
    // more than one byte, so fewer of them fit.
    return QFile::encodeName(name + QStringLiteral(".zip")).size() <= kMaxFileNameBytes;
}

// The archive's path in the share folder; "" without a share folder.
QString ArchivePath(const QString& folder, const QString& name)
{
    const QString share = cFileSharer::GetShareFolder();
    return share.isEmpty() ? QString() : share + '/' + cFileSharer::ArchiveName(folder, name);
}

// Writes the archive; "" when it was written, else why not (logged): the
// system's words, the last part of the zip writer's text ("Failed to write
// zip: Write error: No space left on device"), or, when the export could not
// be recorded or a folder of the show read, the whole text naming that
// folder.
QString WriteArchive(const QString& folder, const QString& zipPath, const cZipHelper::tProgress& progress,
                     QStringList* leftOut, int folderFd = -1)
{
    // Also reached when an export's target is empty or not an existing folder, as those callers
    // pass an empty path then.
    if (zipPath.isEmpty())
    {
        LOG_ERROR("%s No share folder", "ShareFolder");
        return QStringLiteral("There is no folder to write the archive in");
    }
    try
    {
        if (folderFd >= 0)
            cZipHelper::ZipOpenDirectory(folderFd, folder, zipPath, progress, leftOut);
        else
            cZipHelper::ZipDirectory(folder, zipPath, progress, leftOut);
        return QString();
    }
    catch (const cZipHelper::cUnreadable& failure)
    {
        // Kept whole: cutting at the last colon, as the general handler below does, would lose
        // which folder could not be read.
        LOG_ERROR("%s %s", "ShareFolder", failure.what());
        return QString::fromUtf8(failure.what());
    }
    catch (const cZipHelper::cNotRecorded& failure)
    {
        LOG_ERROR("%s %s", "ShareFolder", failure.what());
        return QString::fromUtf8(failure.what());
    }
    catch (const std::exception& failure)
    {
        LOG_ERROR("%s %s", "ShareFolder", failure.what());
        const QString text = QString::fromUtf8(failure.what());
        // "Failed to write zip: Write error: No space left on device" gives "No space left on
        // device". A text without ": " stays whole; one that ends in it leaves nothing, hence the
        // fallback.
        const QString reason = text.section(QStringLiteral(": "), -1).trimmed();
        return reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    }
}

// The export of a written archive once shared.
cFileSharer::sExport Share(const QString& zipPath, QQuickItem* anchor)
{
    const auto outcome = cMacFileSharer::ShareFile(zipPath.toUtf8().constData(), anchor);
    // The path is returned even when sharing did not open, since the archive exists by then; only
    // the flag tells the two apart.
    return {zipPath, outcome == cMacFileSharer::eShareOutcome::Opened, QString(), {}};
}
}  // namespace

QString cFileSharer::GetShareFolder() { return cMacFileSharer::ShareFolder(); }

bool cFileSharer::OpenShareFolder() { return cMacFileSharer::OpenShareFolder(); }

QString cFileSharer::ArchiveName(const QString& folder, const QString& name)
{
    if (IsSafeComponent(name))
        return name + QStringLiteral(".zip");
    // cleanPath drops a trailing slash, so "/x/SHOW0042/" still yields "SHOW0042" and not an empty
    // name.
    const QString folderName = QFileInfo(QDir::cleanPath(folder)).fileName();
    return (IsSafeComponent(folderName) ? folderName : QStringLiteral("Show")) + QStringLiteral(".zip");
}

cFileSharer::sExport cFileSharer::ShareFolder(const QString& folder, const QString& name, QQuickItem* anchor)
{
    const QString zipPath = ArchivePath(folder, name);
    QStringList leftOut;
    // Runs on the calling thread, which waits until the whole archive is written.
    const QString failure = WriteArchive(folder, zipPath, {}, &leftOut);
    if (!failure.isEmpty())
        return {QString(), false, failure, {}};
    sExport result = Share(zipPath, anchor);
    result.leftOut = leftOut;
    return result;
}

namespace
{
// Writes the archive at zipPath on a worker thread (of the open folder
// `folderFd` when it is one, which the worker closes); `finish` (on the
// context's thread) turns a written archive into the export's outcome.
QThread* WriteInBackground(const QString& folder, const QString& zipPath, QObject* context,
                           std::function<void(double)> progress, std::function<void(const cFileSharer::sExport&)> done,
                           std::function<cFileSharer::sExport()> finish, int folderFd = -1)
{
    // The worker uses this bare pointer for each report, so the context must outlive the worker's
    // run.
    auto onContext = [context](std::function<void()> call)
    { QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection); };
    // Captures by copy: the caller's arguments are gone by the time the thread uses them.
    QThread* worker = QThread::create(
        [=]
        {
            const cZipHelper::tProgress report = [=](double value)
            {
                onContext(
                    [progress, value]
                    {
                        if (progress)
                            progress(value);
                    });
            };
            QStringList leftOut;
            const QString failure = WriteArchive(folder, zipPath, report, &leftOut, folderFd);
            // Closed after success and failure alike, once the zip writer no longer reads from it.
            if (folderFd >= 0)
                ::close(folderFd);
            // Queued to the same object as the progress reports, so it arrives after all of them.
            // `finish` runs here because it touches the user interface.
            onContext(
                [=]
                {
                    cFileSharer::sExport result =
                        failure.isEmpty() ? finish() : cFileSharer::sExport{QString(), false, failure, {}};
                    if (failure.isEmpty())
                        result.leftOut = leftOut;
                    if (done)
                        done(result);
                });
        });
    // The thread object deletes itself after finishing, so a caller must not use the returned
    // pointer beyond that unguarded.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return worker;
}
}  // namespace

QThread* cFileSharer::ShareFolderInBackground(const QString& folder, const QString& name, QQuickItem* anchor,
                                              QObject* context, std::function<void(double)> progress,
                                              std::function<void(const sExport&)> done)
{
    const QString zipPath = ArchivePath(folder, name);
    // The item may be destroyed while the archive is being written; the guard then yields null
    // instead of a dangling pointer.
    QPointer<QQuickItem> anchorGuard(anchor);
    return WriteInBackground(folder, zipPath, context, std::move(progress), std::move(done),
                             [=] { return Share(zipPath, anchorGuard.data()); });
}

QThread* cFileSharer::ExportFolderInBackground(const QString& folder, const QString& name, const QString& target,
                                               QObject* context, std::function<void(double)> progress,
                                               std::function<void(const sExport&)> done)
{
    // Only into a real folder; the archive's name is one plain component,
    // so nothing lands outside it.
    const QString zipPath =
        !target.isEmpty() && QFileInfo(target).isDir() ? QDir(target).filePath(ArchiveName(folder, name)) : QString();
    // Means nothing when zipPath is empty, but is not used then: the write fails first and the
    // closing step is skipped.
    const QString where = QFileInfo(zipPath).absolutePath();
    return WriteInBackground(folder, zipPath, context, std::move(progress), std::move(done),
                             [=] {
                                 return sExport{zipPath, cMacFileSharer::OpenFolder(where), QString(), {}};
                             });
}

// Takes over folderFd: the worker closes it even when the target is no folder, so the caller must
// not close it again. A negative one makes the export read `folder` by its path instead.
QThread* cFileSharer::ExportOpenFolderInBackground(int folderFd, const QString& folder, const QString& name,
                                                   const QString& target, QObject* context,
                                                   std::function<void(double)> progress,
                                                   std::function<void(const sExport&)> done)
{
    const QString zipPath =
        !target.isEmpty() && QFileInfo(target).isDir() ? QDir(target).filePath(ArchiveName(folder, name)) : QString();
    const QString where = QFileInfo(zipPath).absolutePath();
    return WriteInBackground(
        folder, zipPath, context, std::move(progress), std::move(done),
        [=] {
            return sExport{zipPath, cMacFileSharer::OpenFolder(where), QString(), {}};
        },
        folderFd);
}

bool cFileSharer::OpenFolderOf(const QString& archive)
{
    // An archive moved or deleted since the export gives false, and no folder is opened.
    return !archive.isEmpty() && QFileInfo(archive).isFile() &&
           cMacFileSharer::OpenFolder(QFileInfo(archive).absolutePath());
}
