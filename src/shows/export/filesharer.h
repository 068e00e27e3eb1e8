// Sharing a show: its folder zipped as "<name>.zip" into the private share
// folder (cMacFileSharer::ShareFolder) and offered through the platform's
// share service.  Exporting a show: the same archive written into a folder
// of the user's (one chosen, or the working folder), which is then opened.
//
// The archive's name is one safe path component: the show's name when it is
// one (not empty, no "/", not "." or "..", no NUL or other control
// character, short enough for a file name), else the folder's own name.
// Nothing is ever created or removed outside the share folder (or the
// export's folder); the archive is written beside its name and renamed over
// it, so a kill leaves the old archive or the new one.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QQuickItem;
class QThread;

class cFileSharer : public QObject
{
    Q_OBJECT
public:
    explicit cFileSharer(QObject* parent = nullptr) : QObject(parent) {}

    // The share folder's path, created when missing; "" when it cannot be
    // had (see cMacFileSharer::ShareFolder).
    static QString GetShareFolder();
    // Opens the share folder for the user; false when no application can.
    static bool OpenShareFolder();
    // The archive's file name for a show folder and its name (".zip" added).
    static QString ArchiveName(const QString& folder, const QString& name);

    // What an export did: the archive's path ("" when none was written) and
    // whether the share folder holding it was opened (false also where no
    // application can open a folder).
    struct sExport
    {
        QString path;
        bool opened = false;
        // Why nothing was written, in the system's words, with the folder
        // when it was the application's own ("" when written).
        QString failure;
        // The entries of the folder left out of the archive (links and
        // other entries that are neither files nor folders), by name.
        QStringList leftOut;
        bool written() const { return !path.isEmpty(); }
    };

    // Zips `folder` into the share folder and shares the archive, on the
    // calling thread.  Nothing written (logged) when the archive could not be
    // written: nothing is shared and an earlier archive of that name stays.
    static sExport ShareFolder(const QString& folder, const QString& name, QQuickItem* anchor);

    // The same with the archive written on a worker thread: `progress`
    // (0 to 1) and then `done` are called on `context`'s thread, the share
    // itself too, just before `done`.  The context must outlive the worker
    // (wait for it before deleting the context; calls still queued then are
    // dropped with it); the anchor is only used while it lives.  Answers the
    // worker, which deletes itself (later, on the caller's thread) when
    // finished.
    static QThread* ShareFolderInBackground(const QString& folder, const QString& name, QQuickItem* anchor,
                                            QObject* context, std::function<void(double)> progress,
                                            std::function<void(const sExport&)> done);

    // Zips `folder` as "<name>.zip" into `target`, an existing folder, on a
    // worker thread, and then opens `target` for the user (`opened` says
    // whether it could be); calls as ShareFolderInBackground.  Nothing is
    // written when `target` is not a folder.
    static QThread* ExportFolderInBackground(const QString& folder, const QString& name, const QString& target,
                                             QObject* context, std::function<void(double)> progress,
                                             std::function<void(const sExport&)> done);
    // The same for the open folder `folderFd` (whose path is `folder`),
    // which the worker reads every entry through and closes: the archive
    // holds what that folder holds, whatever is renamed or swapped in its
    // parent meanwhile.
    static QThread* ExportOpenFolderInBackground(int folderFd, const QString& folder, const QString& name,
                                                 const QString& target, QObject* context,
                                                 std::function<void(double)> progress,
                                                 std::function<void(const sExport&)> done);
    // Opens the folder holding an archive written by an export.
    static bool OpenFolderOf(const QString& archive);
};
