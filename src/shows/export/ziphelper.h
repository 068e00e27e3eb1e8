// Writing a folder into a zip archive.
//
// Every regular file and every real sub-folder below the folder becomes one
// entry, named by its path relative to the folder ("SHOW.DAT",
// "extra/", "extra/notes.txt"), stored in UTF-8 and flagged so, compressed
// as libzip does by default.  Symbolic links, pipes, sockets and devices are
// left out (a link could pull in a file from anywhere, a pipe would block).
// The archive appears at its path only when it was written whole: it is
// built under a hidden name beside it (".NAME.zip-export-XXXXXX") and renamed
// into place, so a failure leaves no partial archive and an earlier archive
// of the same name stays.  The hidden name is recorded in the application's
// data folder ("ExportStaging") before the file is made, so that what a kill
// or a failed removal leaves in the folder chosen goes at the next start
// (RemoveStagingLeftovers); a record is dropped only once its file is known
// to be gone, so one on a drive that is not there waits for it (also one of
// the earlier version, without the folder's identity, at an empty folder
// that may be the drive's mount point).  A record that cannot be written
// (the application's folder full) refuses the export before anything is
// written (cNotRecorded, naming that folder and the reason): nothing is left
// in a folder of the user's that a start could not find again.
//
// Static, no state: safe on any thread (one archive per call).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

struct zip;
typedef struct zip zip_t;

class cZipHelper : public QObject
{
    Q_OBJECT
public:
    explicit cZipHelper(QObject* parent = nullptr) : QObject(parent) {}

    // Progress of writing the archive, 0 to 1, from the writing thread.
    using tProgress = std::function<void(double)>;

    // The export was refused: its staging file could not be recorded.  The
    // text is whole for the user: "the application's folder <path> could
    // not be written: <the system's reason>".
    class cNotRecorded : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };
    // A folder of the show could not be read: the text is whole for the
    // user, the folder below the show and the reason ("h/d184: Permission
    // denied").
    class cUnreadable : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Writes the archive of `source` at `zipPath`, replacing a file there.
    // Throws std::runtime_error with the failure's text (already logged):
    // "Failed to open output file ...", "Failed to open input directory: ...",
    // "Failed to add directory to zip: ...", "Failed to add file to zip: ...",
    // "Failed to write zip: ...", cUnreadable or cNotRecorded.  Only regular files and
    // real folders go in: each other entry (a link, a pipe) is left out and,
    // with `leftOut`, named there (relative to source, by name).
    static void ZipDirectory(const QString& source, const QString& zipPath, const tProgress& progress = {},
                             QStringList* leftOut = nullptr);

    // The same for the open folder `folder` (it stays open): every entry is
    // read through it, so the archive holds what that folder holds,
    // whatever is renamed or swapped around it meanwhile; `shown` is its
    // path for the log.
    static void ZipOpenDirectory(int folder, const QString& shown, const QString& zipPath,
                                 const tProgress& progress = {}, QStringList* leftOut = nullptr);

    // At start: removes the staging files that earlier exports recorded and
    // did not remove (killed, or their removal failed), wherever they were
    // written; answers how many went.
    static int RemoveStagingLeftovers();

    // Adds everything below `folder` to the open archive, naming entries
    // relative to `base`, and appends each entry left out to `leftOut`.
    // Throws as above.
    static void SpiderDirectory(const QString& base, const QString& folder, zip_t* archive, QStringList& leftOut);

private:
    // Writes the archive at `zipPath` (staged, recorded, renamed into
    // place) with the entries `spider` adds.  Throws as above.
    static void WriteArchive(const QString& zipPath, const tProgress& progress, QStringList* leftOut,
                             const std::function<void(zip_t*, QStringList&)>& spider);
};
