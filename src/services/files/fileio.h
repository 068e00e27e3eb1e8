// File utilities shared by everything that reads or writes files: an atomic
// save, a load, deleting files and folders, the working-folder layout, copying
// and comparing folders, and the application's own folders.
//
// The static functions keep no state and may run on any thread.  Failures are
// result codes (0 success, a negative number failure) or false, with a log
// line for every failing int function; nothing throws.  The object (one, made
// by the composition root) adds the file-system watcher of the working folder,
// the relay of volume notifications and the QML helpers of the folder dialog.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class cMacVolumeMonitor;
class iMountTableSource;

class cFileIO : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QFileSystemWatcher* fileSystemWatcher READ fileSystemWatcher CONSTANT)
    Q_PROPERTY(QString revealFileString READ revealFileString CONSTANT)

public:
    enum eFileStatus
    {
        CANNOT_OPEN = -1,
        SUCCESS = 0,
        ALREADY_EXISTS = 1
    };
    Q_ENUM(eFileStatus)

    explicit cFileIO(QObject* parent = nullptr);
    // The volume monitor follows the given mount table (owned) instead of the
    // system's.
    cFileIO(iMountTableSource* mountTable, QObject* parent);

    QFileSystemWatcher* fileSystemWatcher() { return &mFileSystemWatcher; }
    cMacVolumeMonitor* volumeMonitor() const { return mVolumeMonitor; }
    QString revealFileString() const { return QStringLiteral("Show in Finder"); }

    // The system's words for the last failed write of this thread ("No
    // space left on device", "Read-only file system"); "" until one failed.
    // Every write below records its failure here, so that a save can tell
    // the user why it was not done.
    static QString LastFailure();
    // Records a failure (the text of errno when `text` is empty); a caller
    // clears it before a save it reports.
    static void SetLastFailure(const QString& text = QString());
    static void ClearLastFailure();
    // Why `path` (a file, or the folder it would be made in when it does
    // not exist) cannot be written, in the system's words; "" when it can.
    static QString WhyNotWritable(const QString& path);
    // The line of a command on a file that a question named (`kind` "scene
    // file", `folder` "SCENES", the name shown and `which`, its file name)
    // when the file is not as named, so that nothing was done: gone (not
    // `there`), holding another item now (`now`), or as named but not
    // listed.  `nothing` says what was not done ("nothing was deleted").
    static QString NotAsNamedLine(const QString& kind, const QString& folder, const QString& name, const QString& which,
                                  bool there, const QString& now, const QString& nothing);

    // 0; -1 open failed; -2 write, sync or close failed; -3 the rename or the
    // folder's sync after it failed.  The file at path is replaced only by a
    // complete new content (cStagedFile: written beside it, synced, renamed
    // over it, its folder synced, every call checked) - except in the folder
    // of an unsynced-writes scope.
    static int SaveToFile(QByteArray& data, QString path);

    // While it lives, SaveToFile on this thread writes the files directly
    // inside `folder` in place and without syncing them: a folder that is
    // built whole in private and synced at once before it is put in place
    // (one sync of its file system in place of one per file).
    class cUnsyncedWrites
    {
    public:
        explicit cUnsyncedWrites(const QString& folder);
        ~cUnsyncedWrites();
        cUnsyncedWrites(const cUnsyncedWrites&) = delete;
        cUnsyncedWrites& operator=(const cUnsyncedWrites&) = delete;

    private:
        QString mPrevious;
    };
    // SaveToFile of folder/name for a name from a user, a file or the
    // console: -1 (logged, nothing written) for a name that is not a plain
    // entry name or holds a NUL, and for a target that is a symbolic link
    // (the save would replace the file it points to).
    static int SaveToFileInFolder(QByteArray& data, QString folder, QString name);
    // 0 with data the first maxSize bytes (all with 0); -1 when the file
    // cannot be opened, is not a regular file (a FIFO, a device, a socket,
    // also behind a link: never opened in a way that waits) or cannot be read
    // to its end, data unchanged and LastFailure saying why.
    // A path starting with ":" is a resource of the program.
    static int LoadFromFile(QByteArray& data, QString path, qint64 maxSize);
    static int DeleteFile(QString path);
    // What RemoveFolder did.
    enum class eRemoval
    {
        Removed,    // gone, every file of it removed
        NotSynced,  // gone, every file of it removed, but the removal could
                    // not be synced to the disk
        Partly,     // still in its place, but only what could not be
                    // removed (LastFailure names the first such entry)
        LeftAside,  // gone from its place, but part of it stays hidden
                    // beside, as it could not be put back
        Kept,       // still there, whole
    };
    // Removes `target` whole or hides nothing of it (RemoveWhole,
    // removeentries.h, says what it takes, what it refuses up front and
    // what it puts back).  Before anything is touched it is refused (Kept,
    // LastFailure naming where and why) when another drive is mounted at it
    // or anything in it (each one named), when a folder in it cannot be
    // emptied by this process even once opened for its owner (another
    // user's folder: "Photos: Permission denied"), when an entry of a sticky
    // folder in it is another user's, or when an entry is immutable or
    // append-only.  Otherwise it is moved aside under a hidden name
    // (".NAME-delete-XXXXXX", the step that deletes it: a kill after it
    // leaves a leftover the next start removes), the user's read-only
    // folders in it opened for their owner, then removed, never through a
    // link.  A call that fails puts back every mode opened and what is left
    // to its place (Kept when nothing went, else Partly), never to stay
    // hidden unless that fails too (LeftAside).  On every answer but
    // Removed LastFailure says why: the entry below `target` and the reason
    // of the call that failed ("SCENE000.DAT: Input/output error"; the
    // reason alone for the folder itself).  Refuses "" and the root (Kept).
    static eRemoval RemoveFolder(const QString& target);
    // RemoveFolder: 0 when the folder is gone whole, else -1 (logged, the
    // reason in LastFailure).
    static int RemoveDirectory(QString path);
    // A rule a whole name takes or not (the show folders' names,
    // cQtWorkingFSManager::IsShowFolderName).
    using tNameRule = std::function<bool(const QString&)>;
    // At start: removes what an interrupted RemoveFolder left in `folder`
    // (".NAME-delete-XXXXXX", IsStagingName) for a NAME that `isTarget`
    // takes: the rule of the folders the application removes there, so that
    // every removal it starts is finished and nothing else is touched.
    // Read-only folders in it go too (the user asked for all of it to go);
    // what cannot go is noted (cUnremovedLeftovers).  First, every mode a
    // delete's check opened there to look into a folder and a kill left
    // so is put back (".NAME-look-XXXXXX").  Answers how many went.
    static int FinishRemovals(const QString& folder, const tNameRule& isTarget);
    // Makes the folder `path` and every missing folder above it: false
    // (logged) when one cannot be made, LastFailure naming its mkdir's
    // reason (or that a file holds the name).
    static bool MakeFolders(const QString& path);
    static bool IsWritableDirectory(QString path);
    static bool IsReadableDirectory(QString path);
    static bool IsValidWorkingFolder(QString path);
    // Makes the missing "SHOWS", "SCENES" and "LIBRARY" folders of path (an
    // existing folder) all or none: on a failure the ones made here go
    // again, false, and LastFailure says why.
    static bool CreateWorkingFolder(QString path);
    // Both regular files (opened without waiting) with the same content.
    static bool CompareFiles(QString a, QString b);
    // The top level's entries that are not hidden: the same names, the same
    // kind (folder or not) and, with compareFiles, files with the same bytes.
    // A copy is checked whole by CompareEntries (carryentries.h).
    static bool CompareDirectories(QString a, QString b, bool compareFiles);
    // Copies the whole folder source into destination: every entry, hidden
    // ones, folders with everything in them, links as links (never
    // followed), FIFOs and the like made anew (CopyEntries, carryentries.h).
    // A name the destination holds already, a destination that is a link or
    // another drive, and another drive mounted anywhere in the source (a
    // folder or a file) fail the copy before anything is made (logged,
    // never waiting).  verifyMode 1 compares every entry afterwards, 2 also the
    // files' bytes (CompareEntries).  A destination that does not exist yet is
    // built in a hidden folder beside it, takes the source's mode and is
    // renamed into place once whole and synced, so a copy cut short leaves
    // no partial destination.  false leaves in LastFailure the reason of the
    // call that failed (a mkdir, an open, a read, a write, a sync, the
    // rename) or of the refusal.
    static bool CopyDirectory(QString source, QString destination, int verifyMode);
    // Puts the whole folder staged in the place of target, in one step where
    // the file system can swap two names; the earlier target goes (or, with
    // `retired`, is left under the hidden name given there for the caller to
    // remove; "" when there was none).  false leaves target as it was
    // (staged may remain for the caller to remove).
    static bool ReplaceDirectory(const QString& staged, const QString& target, QString* retired = nullptr);
    // Every temporary the application makes beside a target carries the
    // kind of work that made it in a hidden name:
    //   ".NAME-KIND-XXXXXX"
    // NAME the target's own name, KIND one word, XXXXXX exactly six
    // characters of A-Z, a-z and 0-9 (made of letters).  The kinds:
    //   "save"    a staged save: a file's temporary (cStagedFile) or a
    //             folder's staging (cStagedFolder)
    //   "old"     a folder moved aside while its replacement comes in
    //   "copy"    a folder copied into a new place (CopyDirectory)
    //   "delete"  a folder being removed (RemoveFolder)
    //   "held"    a folder taken aside while a command works on it
    //             (cHeldFolder): it comes back, never goes
    //   "look"    the record of the folders a delete's check opened to
    //             look into (a file; FinishRemovals)
    //   "import"  the earlier settings' folder brought in
    //   "export"  an export's staging archive (also recorded, cZipHelper)
    //   "take"    a scene or library file taken aside by a command that
    //             named it, being checked (cTakenFile)
    //   "replaced" such a file, checked, while its replacement goes in
    // The clean-ups at start remove only names of exactly this form, each
    // only where its kind is made; a user's ".notes-old" or "SHOW.DAT.backup"
    // never matches.  Leftovers of the earlier form ("NAME.XXXXXX",
    // ".NAME-xxx") are left where they are.
    static bool IsStagingName(const QString& name, const QString& target, const QString& kind);
    // At start: undoes what an interrupted ReplaceDirectory or CopyDirectory
    // left beside target.  A target moved aside ("old") comes back; hidden
    // folders of the known kinds ("save", "old", "copy", "delete",
    // "import") go, a link of such a name as a link; a save's staging
    // folder, a folder replaced (its target in place) and a folder being
    // removed as RemoveOwnFolder removes them.  A held folder ("held", when
    // the kinds given name it) comes back to the target's name while that is
    // free, and is never removed.  Nothing else is touched.
    // What cannot go is noted (cUnremovedLeftovers).
    static void RecoverDirectory(const QString& target);
    // While it lives, every leftover the clean-ups at start on this thread
    // (RecoverDirectory, FinishRemovals) cannot remove is noted here as
    // "path: why" (where a drive is mounted, or the entry and the reason of
    // the call that failed), so that the start can tell the user: the log
    // alone tells nobody.
    class cUnremovedLeftovers
    {
    public:
        cUnremovedLeftovers();
        ~cUnremovedLeftovers();
        cUnremovedLeftovers(const cUnremovedLeftovers&) = delete;
        cUnremovedLeftovers& operator=(const cUnremovedLeftovers&) = delete;
        const QStringList& Left() const { return mLeft; }
        // Notes "path: why" in the innermost one of this thread, when
        // there is one.
        static void Add(const QString& what);

    private:
        cUnremovedLeftovers* mPrevious;
        QStringList mLeft;
    };
    // A held folder whose name another entry took, handed to the caller
    // (its hidden path, the path of its own name): true when the caller
    // takes it over (a show goes to a free number), else it stays and is
    // noted.
    using tHeldElsewhere = std::function<bool(const QString& held, const QString& target)>;
    // The same, for the hidden folders of the kinds given only.
    static void RecoverDirectory(const QString& target, const QStringList& kinds, const tHeldElsewhere& elsewhere = {});
    // Every kind of hidden folder made beside a folder ("old", "save",
    // "copy", "delete", "import").
    static QStringList StagingKinds();
    // Removes a hidden folder of the application's own (a save's staging
    // folder, a folder a save or an import replaced, a copy's staging) with
    // everything in it, never following a link nor reaching onto another
    // drive mounted inside it; a folder in it that its owner may not write (a
    // user's read-only folder, carried into the new folder already) is made
    // writable first, or it would stay hidden for good.  false (logged,
    // LastFailure says why) leaves what could not go to the next start.
    // Every removal of a whole folder goes through here or RemoveFolder.
    static bool RemoveOwnFolder(const QString& path);
    // Whether the entry `name` (a folder or a file) of the open folder
    // `folder`, on the device `device` where `folder` is on `folderDevice`,
    // is another drive mounted there: another file system, or the root of a
    // mount of the same one (a bind mount), which a removal, a save or a
    // copy must not reach onto.
    static bool IsMountedDrive(int folder, const char* name, dev_t device, dev_t folderDevice);
    // The same for the entry at `path`: false when it is not there.
    static bool IsMountPoint(const QString& path);
    // Appends the names in the open folder `folder` ("." and ".." left
    // out) to `names`, read through a description of its own (no offset of
    // `folder` moves): 0, or the errno of the call that failed.
    static int ListNames(int folder, std::vector<std::string>& names);
    // The hidden folder name beside target that a staging of the given kind
    // starts with (".CurrentShow-import-" for "CurrentShow" and "import").
    static QString StagingPrefix(const QString& target, const QString& kind);
    // Removes what a kill left in `folder` beside the files the application
    // writes there: a staged save's temporaries (".NAME-save-XXXXXX" for a
    // NAME matching one of `targets`, wildcards over the whole name, in
    // its case: "SCENE???.DAT").  Only regular files of
    // exactly that form go, never a link, a folder or anything else; each
    // removal is logged.  Answers how many went.
    static int RemoveSaveLeftovers(const QString& folder, const QStringList& targets);
    // The same for the targets whose whole names `isTarget` takes.
    static int RemoveSaveLeftovers(const QString& folder, const tNameRule& isTarget);
    // Whether `name` is the temporary a staged save writes beside `target`
    // (".TARGET-save-XXXXXX").
    static bool IsSaveFileTemporary(const QString& name, const QString& target);
    static QString GetCurrentShowDirectory();
    static QString GetAppLocalDataPath();
    static QString GetTempAppDirectory();

    // True for a name that stays inside the folder it is joined to: not
    // empty, no "/", not "." or "..".
    static bool IsPlainEntryName(const QString& name);

    Q_INVOKABLE QUrl getParentDirectory(QUrl Path);
    // The user's home folder, where the folder dialogs open.
    Q_INVOKABLE QUrl homeFolderUrl() const;
    // Makes the folder `name` (one plain entry name, not hidden; spaces at
    // its ends dropped) in the local folder `parent`: "" when it was made,
    // else why not, in words for the user (the system's, when it refused).
    // Nothing is made through a symbolic link at the name.
    // A name longer than the file system takes is refused with the reason,
    // never cut.
    Q_INVOKABLE QString makeFolder(const QUrl& parent, const QString& name) const;
    // The names of the folders in the local folder `folder` (not hidden),
    // sorted without regard to case; none when it cannot be read.
    Q_INVOKABLE QStringList listFolders(const QUrl& folder) const;
    // The URL of the entry `name` of the local folder `folder`, and the path
    // of a local URL as the user reads it: every path becomes a URL here
    // (QUrl::fromLocalFile), so that "#", "?" and "%" in names stay names.
    Q_INVOKABLE QUrl childUrl(const QUrl& folder, const QString& name) const;
    Q_INVOKABLE QString localPath(const QUrl& url) const;
    Q_INVOKABLE bool compareDirectoryName(QUrl Path, QString Name);
    Q_INVOKABLE void revealInFileBrowser(QString path, bool justSelectDirectory);
    Q_INVOKABLE void revealInFileBrowser(QString path);

signals:
    void volumeChanged(QString DevicePath, bool bIsMounted);

private:
    void ConnectVolumeMonitor();

    QFileSystemWatcher mFileSystemWatcher;
    cMacVolumeMonitor* mVolumeMonitor;
};
