// cShowManager: the user's shows on disk and the working copy of the current
// show.  A show is a folder SHOWS/SHOWnnnn (nnnn 0000-0099) of the working
// folder holding SHOW.DAT (512 bytes: the 16-character name, zeros), the
// state image NVDATA.DAT, its scene files SCENEnnn.DAT and its library files
// LIBnnn.DAT; the working copy is "CurrentShow" in the application's data
// location, the same without SHOW.DAT.
//
// Every save (store, overwrite, the working copy) builds the whole folder in
// a hidden staging folder beside it, syncs it and swaps it in
// (cStagedFolder): a crash leaves the old folder or the new one, and a save
// that failed anywhere keeps the old one and answers CANNOT_WRITE.  Files
// that do not change (the scenes when only the state is archived, SHOW.DAT
// on an overwrite) come by hard link, and so does everything of the folder
// that the save does not write (a user's notes, folders, hidden files and
// links): a save replaces the state, scene and library files, nothing else.
// Hidden leftovers are never listed and are resolved when the manager is
// built.
//
// The manager also holds the console-model templates offered as new shows,
// the offline discovery object and the inert show-manager driver, and
// exports a show as a zip archive on a worker thread (`busy` with
// "Exporting show", `busyProgress` 0 to 1).
//
// GUI thread only; the live state, the show scene and the default scenes are
// read and written under the global lock, never held during file writes
// except while the state image is copied.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "listmodels/menus/menumodel.h"
#include "services/files/carryentries.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/sync/syncmanager.h"

class QQuickItem;
class QThread;
class cHeldFolder;
class cLibraryManager;
class cQtCMNet2OfflineDiscoveryObject;
class cQtShowManagerDriver;
class cScene;
class cSceneManager;
class cSceneManagerRecipient;

class cShowManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* defaultShowTypes READ defaultShowTypes NOTIFY defaultShowTypesChanged)
    Q_PROPERTY(cSyncManager* syncManager READ syncManager CONSTANT)
    Q_PROPERTY(cMenuModel* shows READ shows CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString busyReason READ busyReason NOTIFY busyReasonChanged)
    Q_PROPERTY(double busyProgress READ busyProgress NOTIFY busyProgressChanged)
    // The last export: the archive's path ("" when it failed or none ran)
    // and whether its folder was opened for the user.
    Q_PROPERTY(QString exportPath READ exportPath NOTIFY exportDone)
    Q_PROPERTY(bool exportFolderOpened READ exportFolderOpened NOTIFY exportDone)
    // The entries of the show folder the last export left out (links and
    // others that are neither files nor folders), by name.
    Q_PROPERTY(QStringList exportLeftOut READ exportLeftOut NOTIFY exportDone)
    // Why the last save (store, overwrite, rename, delete, the working copy,
    // the export) failed, in the system's words ("No space left on
    // device"); "" after one that worked.
    Q_PROPERTY(QString lastSaveFailure READ lastSaveFailure NOTIFY lastSaveFailureChanged)

public:
    enum eShowResult
    {
        SUCCESS = 0,
        OUT_OF_RANGE = -1,
        NOT_FOUND = -2,
        INVALID_DATA = -3,
        VERSION_NOT_SUPPORTED = -4,
        STORAGE_FULL = -5,
        CANNOT_WRITE = -6,
        UNKNOWN_ERROR = -7,
        NOT_AS_NAMED = -8,  // the show named is gone or holds another name: nothing done (lastChange)
    };
    Q_ENUM(eShowResult)

    // What the last deleteShow did with the show's folder.
    enum eDeleteOutcome
    {
        DELETED = 0,          // gone, every file of it
        DELETED_UNSYNCED,     // gone, but the removal could not be synced to the disk
        DELETED_LEFT_HIDDEN,  // gone from its place, part of it hidden in SHOWS as it could not be put back
        PARTLY_DELETED,       // in its place and listed, holding what could not be removed
        NOT_DELETED,          // whole where it was
    };
    Q_ENUM(eDeleteOutcome)

    static constexpr int kMaxShows = 100;
    static constexpr int kShowFileSize = 512;
    static constexpr int kNameBytes = 16;
    static constexpr unsigned char kShowImageKind = 0xB5;

    cShowManager(cSceneManager* sceneManager, cLibraryManager* libraryManager, cQtWorkingFSManager* workingFSManager,
                 QObject* parent = nullptr);
    // Waits for an export still running.
    ~cShowManager() override;

    cMenuModel* defaultShowTypes() const { return mDefaultShowTypes; }
    cMenuModel* shows() const { return mShows; }
    cSyncManager* syncManager() const { return mSyncManager; }
    bool busy() const { return mBusy; }
    QString busyReason() const { return mBusyReason; }
    double busyProgress() const { return mBusyProgress; }
    QString exportPath() const { return mExportPath; }
    QString lastSaveFailure() const { return mLastSaveFailure; }
    // Whether the show was put back whole after the last recall whose
    // working copy could not be saved.
    Q_INVOKABLE bool lastPutBackWhole() const { return mLastPutBack; }
    bool exportFolderOpened() const { return mExportFolderOpened; }
    QStringList exportLeftOut() const { return mExportLeftOut; }
    cQtShowManagerDriver* Driver() const { return mDriver; }
    cQtCMNet2OfflineDiscoveryObject* OfflineDiscovery() const { return mOfflineDiscovery; }

    // "SHOW%1", four digits.
    static QString ShowFolderName(int number);
    // The 512 bytes of SHOW.DAT for a name (Latin-1, "?" outside it, every
    // byte neither 0 nor printable ASCII as ".", at most 16, then zeros).
    static QByteArray ShowFileBytes(const QString& name);
    // The name of the show in folder (from its SHOW.DAT, "" when unreadable).
    static QString ShowNameFromFolder(const QString& folder);
    // Show folders of path, {name, folder name, 0, true}; sorted by name
    // (case-insensitive) when asked.
    static void GetShowDirsAndNames(const QString& path, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries,
                                    bool sort);
    // The first number 0-99 no show folder of path has; -1 when all are taken.
    static int FirstFreeShowNumber(const QString& path);

    Q_INVOKABLE QString stringFromShowResult(int Result) const;
    Q_INVOKABLE bool evaluateWorkingShowDirIsValid();
    Q_INVOKABLE int freeShowSlotAvailable();
    Q_INVOKABLE int saveCurrentShowToWorkingFolder(QString Name);
    // SUCCESS; CANNOT_WRITE when the show was recalled but the working
    // copy could not take it (lastSaveFailure says why); or why nothing was
    // recalled.
    Q_INVOKABLE int recallShow(int Index);
    // The same for a template.
    Q_INVOKABLE int recallDefaultShow(int Index);
    // SUCCESS, OUT_OF_RANGE or CANNOT_WRITE (the name kept).
    Q_INVOKABLE int renameShow(QString ShowName, int Index);
    Q_INVOKABLE int overwriteShow(int Index);
    // The whole show folder, or nothing of it hidden (cFileIO::RemoveFolder):
    // SUCCESS, the show is gone (lastDeleteOutcome DELETED, or with
    // lastSaveFailure saying why DELETED_UNSYNCED or, when what could not
    // be removed could not be put back either, DELETED_LEFT_HIDDEN);
    // CANNOT_WRITE, it stays listed, whole (NOT_DELETED) or holding only
    // what could not be removed (PARTLY_DELETED), lastSaveFailure naming
    // the entry and why; OUT_OF_RANGE.
    Q_INVOKABLE int deleteShow(int Index);
    Q_INVOKABLE int lastDeleteOutcome() const { return mLastDeleteOutcome; }
    // Why deleteShow would refuse the show of the row before anything is
    // touched, in words ("another drive is mounted at PATH"); "" when
    // nothing is in the way now (or there is no such row).
    Q_INVOKABLE QString deleteRefusal(int Index) const;
    // What the folder of the show of the row holds beside the
    // application's files (SHOW.DAT, NVDATA.DAT, the scene and library
    // files): the user's notes, folders ("Photos/"), hidden files and
    // links, by name; a delete takes them with it.  None outside the list.
    Q_INVOKABLE QStringList usersEntries(int Index) const;
    // Why the folder of the show of the row cannot be read to name those
    // entries, in the system's words ("Permission denied"); "" when it can
    // (or there is no such row).
    Q_INVOKABLE QString usersEntriesUnread(int Index) const;
    // SUCCESS or CANNOT_WRITE (the working copy kept as it was).
    Q_INVOKABLE int archiveCurrentShow();
    Q_INVOKABLE int archiveCurrentState();
    // Starts the export of a show into the working folder (SUCCESS) or
    // refuses it (NOT_FOUND without a working folder; CANNOT_WRITE, with
    // lastSaveFailure saying why, when the working folder cannot be
    // written, as read at the call); `exportDone` follows
    // with what it did.  Never into the system's temporary folder: the user
    // must find the archive.
    Q_INVOKABLE int shareShow(int Index, QQuickItem* parentItem);
    // The same into a folder the user chose (a local folder URL;
    // NOT_FOUND when it is no folder).
    Q_INVOKABLE int exportShowTo(int Index, const QUrl& Folder);
    // The commands of a question or a name panel, on the show it named:
    // its number and the name it showed.  The show is looked up in SHOWS
    // when the answer comes, and the command acts on it wherever the list
    // sorts it now; a show that is gone, or whose folder holds another name
    // now, is left alone: NOT_AS_NAMED, and lastChange says what became of
    // it ("\"Gig\" (SHOW0001) is no longer in SHOWS").
    Q_INVOKABLE int recallShowNamed(int Number, QString Name);
    Q_INVOKABLE int renameShowNamed(int Number, QString Name, QString NewName);
    Q_INVOKABLE int overwriteShowNamed(int Number, QString Name);
    Q_INVOKABLE int deleteShowNamed(int Number, QString Name);
    Q_INVOKABLE int shareShowNamed(int Number, QString Name, QQuickItem* parentItem);
    Q_INVOKABLE int exportShowNamedTo(int Number, QString Name, const QUrl& Folder);
    // What became of the show the last of them named ("" when it was there).
    Q_INVOKABLE QString lastChange() const { return mLastChange; }
    // Opens the folder holding the last export's archive again; false when
    // there is none or no application can open a folder.
    Q_INVOKABLE bool openExportFolder();

    // The offline console model: handed to the offline discovery object
    // (which restarts offline mode for it) and persisted.
    void SetOfflineBoxId(int boxId);

    // Result of the last save (store, overwrite or working copy): SUCCESS
    // or CANNOT_WRITE.
    int LastSaveResult() const { return mLastSaveResult; }

    // A test's hook, called at each step of a command on a show folder
    // between its look at the show (its name read) and its act on it, where
    // another program may rename or swap show folders; none by default.
    void SetStepHook(std::function<void()> hook) { mStepHook = std::move(hook); }

signals:
    void defaultShowTypesChanged();
    void busyChanged();
    void busyReasonChanged();
    void busyProgressChanged();
    void rebuiltShowModelSignal();
    void recallFailedSignal();
    void recallSuccessSignal();
    // An export ended (exportPath and exportFolderOpened tell what it did).
    void exportDone();
    void lastSaveFailureChanged();
    // After a pull that did not complete: whether the show was put back
    // whole from the working copy.
    void pullRestoredSignal(bool restored);

public slots:
    // A pull from the console has completed (the sync manager calls this
    // before it tells anyone else): the state's views are refreshed, the
    // working copy is saved and the console's model becomes the offline
    // model.  A pulled show the working copy cannot take makes the pull a
    // failed one: the show is put back from the working copy and the sync
    // manager's pullFailure says why.
    void ScenePullCompleteSlot();
    // A sync run ended: after a pull that did not complete (failed, timed
    // out, cut or cancelled once its items had begun to move) the show is
    // put back from the working copy, which the page archived before the
    // pull began.
    void SyncEndedSlot(bool push, bool itemsBegun, bool complete);
    void offlineModeConnectedSlot();
    void PersistentSettingsChangedSlot();
    void ResetBusySlot();
    void RebuildShowModelAtPath(QString WorkingShowPath, bool bClear = false);
    void UpdatePickerIndexForOfflineBoxIdSlot();

private:
    enum eContent : unsigned
    {
        kHeader = 1,      // SHOW.DAT written from the name
        kKeepHeader = 2,  // SHOW.DAT taken over from the folder's old one
        kScenes = 4,      // the local scenes written
        kKeepScenes = 8,  // the folder's old scene files taken over
        kLibraries = 16,  // the user libraries written
    };

    // The commands on show folder `number`, of the show `name` ("" for a
    // command on a row: any show the folder holds).  Each takes the folder
    // aside (cHeldFolder) or opens it (the export), reads the show's name
    // from what it took, and acts on that only: a folder that holds another
    // show by then goes back untouched (NOT_AS_NAMED, lastChange saying
    // what it holds).
    int RecallShowNumber(int number, const QString& name);
    int RenameShowNumber(int number, const QString& name, const QString& newName);
    int OverwriteShowNumber(int number, const QString& name);
    int DeleteShowNumber(int number, const QString& name);
    int ExportShowNumber(int number, const QString& name, const QString& target);
    // CANNOT_WRITE, with the reason as the last failure, when the working
    // folder is there but cannot be written; else SUCCESS.
    int RefuseUnwritableWorkingFolder();
    int ExportShow(int index, const QString& target);
    // After the hold of show folder `number` for a command on `name`:
    // SUCCESS when what was taken is that show; else NOT_AS_NAMED (gone,
    // or put back holding another show: lastChange says which) or, when
    // it could not be taken, NOT_FOUND (nothing there) or CANNOT_WRITE,
    // lastSaveFailure saying why.
    // With `readInPlace` (a command that only reads), a show folder that
    // cannot be moved aside (EPERM, EACCES, EXDEV, EROFS) is read where it
    // is.
    int HeldAsNamed(cHeldFolder& hold, int number, const QString& name, bool readInPlace = false);
    // The line of a command whose show folder is gone or holds another show
    // now; the list read again.
    void NoteNotAsNamed(int number, const QString& name, const QString& now);
    // Gives a held show folder back to its name; when another entry took
    // the name meanwhile, to the first free number (lastChange says where).
    void GiveBack(cHeldFolder& hold, const QString& name);
    // A held show folder (its hidden path `held`) that could not go back to
    // its own name `origin` (the errno `error`) goes to the first free
    // number: the line that says where it is now, or that it waits hidden.
    QString GiveToFreeNumber(const QString& held, const QString& origin, const QString& name, int error);
    // Removes the staging folders of failed saves left in folders that can
    // be written again.
    void RemoveLeftStagings();
    // lastSaveFailure with the held folder's hidden path told as its own.
    void ShowFailureAtOrigin(const cHeldFolder& hold);
    void Step() const
    {
        if (mStepHook)
            mStepHook();
    }
    void SetBusy(const QString& reason);
    void SetBusyProgress(double progress);
    QString ShowsPath() const;
    // The show number of a row; -1 (logged) for a row outside the list.
    int ShowNumberFromMenuIndex(int index) const;
    // The row's folder (its subtext); "" outside the list.
    QString FolderOfRow(int index) const;
    // The row of show folder `number` while SHOWS holds it under `name` (the
    // list read again when it has not followed yet); else -1, lastChange
    // saying what became of it, and the list read again.
    int RowOfNamedShow(int number, const QString& name);
    int StoreShowAtNumber(int number, const QString& name, unsigned content);
    // Builds `folder` whole (content flags above, NVDATA.DAT always; staged
    // as the folder `namedAs` when given: a held folder's own name), with
    // every entry of the old folder that the content does not replace
    // carried over: SUCCESS or CANNOT_WRITE (the old folder kept).
    int SaveShowToPath(const QString& name, const QString& folder, unsigned content,
                       const QString& namedAs = QString());
    // The entries of the old folder that a save of `content` replaces.
    static tReplacedEntry ReplacedBySave(unsigned content);
    // The live state image (byte 0 the show kind) into folder/NVDATA.DAT.
    bool SaveCurrentStateToPath(const QString& folder);
    // The working copy from the live state, then `scene` becomes the show
    // scene (only when saved).
    int SaveCurrentShow(const cScene& scene, unsigned content);
    // A copy of the live state (under the global lock).
    static cScene* CopyLiveState();
    // NOT_FOUND, INVALID_DATA or SUCCESS.
    static int GetCurrentStateFromFilePath(cScene* scene, const QString& path);
    int RecallShowFromScene(const cScene* scene);
    int RecallShowAtPath(const QString& folder);
    // The live show (state, scenes, libraries) from the working copy; false
    // when it could not be read whole.
    bool RestoreFromWorkingCopy();
    // After a recall: the working copy saved, or the show put back from it
    // (CANNOT_WRITE).
    int StoreRecalledOrPutBack();
    // Before a recall: the live show saved to the working copy (SUCCESS or
    // CANNOT_WRITE, nothing recalled then).
    int SaveWorkBeforeRecall();
    void PutBackAfterFailedSave();
    // Records the outcome of a save: "" after success, else the failure
    // the files reported.
    void SetSaveFailure(bool failed);
    // A real folder (not a link) directly inside SHOWS.
    bool IsShowFolderOfShows(const QString& folder) const;
    int RenameShowFile(const QString& folder, const QString& name);
    void LoadCurrentStateFromFile();
    void SetShowScene(const cScene& scene);
    static QString CurrentShowFolder();

    bool mBusy = false;
    QString mBusyReason;
    double mBusyProgress = 0.0;
    cSceneManager* mSceneManager = nullptr;
    cLibraryManager* mLibraryManager = nullptr;
    cMenuModel* mDefaultShowTypes = nullptr;
    cMenuModel* mShows = nullptr;
    cQtShowManagerDriver* mDriver = nullptr;
    cQtWorkingFSManager* mWorkingFSManager = nullptr;
    cSyncManager* mSyncManager = nullptr;  // owned, no parent
    cQtCMNet2OfflineDiscoveryObject* mOfflineDiscovery = nullptr;
    cSceneManagerRecipient* mSceneRecipient = nullptr;
    QPointer<QThread> mExport;
    QString mExportPath;
    bool mExportFolderOpened = false;
    QStringList mExportLeftOut;
    int mLastSaveResult = SUCCESS;
    QString mLastSaveFailure;
    int mLastDeleteOutcome = DELETED;
    QString mLastChange;
    // The staging folders of failed saves that could not be removed then
    // (the folder not writable): removed once it can be written again.
    QStringList mLeftStagings;
    bool mLastPutBack = true;  // the last put-back after a failed save read the copy whole
    std::function<void()> mStepHook;
};
