// cSceneManager: the object behind the scene pages.  It turns the scene
// mirror into the menu models the pages list (all scenes, the scenes of the
// logged-in user's range, the cue list, the scene files of the working
// folder), offers the scene and cue commands, which it checks and hands to the
// scene driver, and follows the driver's notices.
//
// Scene files (scenefiles.cpp): while the application is not connected
// online, every stored scene has a file "SCENEnnn.DAT" (nnn the slot) in the
// working copy of the current show; the working folder's "SCENES" holds
// scene files numbered by the first free number, listed in the storage
// model, and the copy commands move scenes between the two.  A file is one
// 131072-byte scene image (byte 0 0xA1); only a whole, valid image ever
// reaches a slot, and every write is atomic and stays in its folder.
//
// GUI thread only; the driver's signals arrive queued.  Access to the mirror
// goes through cSceneManagerBase (global lock).
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "listmodels/menus/menumodel.h"
#include "protocol/wire/types.h"
#include "scenes/manager/scenemanagerbase.h"
#include "services/workingfolder/workingfsmanager.h"

class cQtSceneDriver;
class cQtUserPermissionManager;
class cSceneMenuItem;
class cScene;
struct sNamedFile;

class cSceneManager : public QObject, public cSceneManagerBase
{
    Q_OBJECT
    Q_PROPERTY(int maxNumberOfScenes READ maxNumberOfScenes CONSTANT)
    Q_PROPERTY(int nextActiveIndex READ nextActiveIndex NOTIFY nextActiveIndexChanged)
    Q_PROPERTY(int lastImportFailureCount READ lastImportFailureCount NOTIFY lastImportFailureCountChanged)
    Q_PROPERTY(QString lastFileFailure READ lastFileFailure NOTIFY lastFileFailureChanged)
    Q_PROPERTY(QString lastSceneChange READ lastSceneChange NOTIFY lastSceneChangeChanged)
    Q_PROPERTY(cMenuModel* fullSceneMenuModel READ fullSceneMenuModel NOTIFY fullSceneMenuModelChanged)
    Q_PROPERTY(cMenuModel* filteredSceneMenuModel READ filteredSceneMenuModel NOTIFY filteredSceneMenuModelChanged)
    Q_PROPERTY(cMenuModel* filteredCueMenuModel READ filteredCueMenuModel NOTIFY filteredCueMenuModelChanged)
    Q_PROPERTY(cMenuModel* storageSceneMenuModel READ storageSceneMenuModel NOTIFY storageSceneMenuModelChanged)
    Q_PROPERTY(bool cueListActive READ cueListActive WRITE setCueListActive NOTIFY cueListActiveChanged)
    Q_PROPERTY(bool autoIncrement READ autoIncrement WRITE setAutoIncrement NOTIFY autoIncrementChanged)
    Q_PROPERTY(QString currentScene READ currentScene NOTIFY currentSceneChanged)
    Q_PROPERTY(QString nextScene READ nextScene NOTIFY nextSceneChanged)
    Q_PROPERTY(int cueEditorCueIndex READ cueEditorCueIndex WRITE setCueEditorCueIndex NOTIFY cueEditorCueIndexChanged)
    Q_PROPERTY(
        int cueEditorSceneIndex READ cueEditorSceneIndex WRITE setCueEditorSceneIndex NOTIFY cueEditorSceneIndexChanged)
    Q_PROPERTY(int sceneFrom READ sceneFrom NOTIFY sceneRangeChanged)
    Q_PROPERTY(int sceneTo READ sceneTo NOTIFY sceneRangeChanged)

public:
    enum eSceneStatus
    {
        EMPTY = 0,
        STORED = 1,
        ACTIVE = 2,
    };
    Q_ENUM(eSceneStatus)
    enum eSceneEvent
    {
        BAD_DATA = -3,
        NOT_FOUND = -2,
        OUT_OF_RANGE = -1,
        SUCCESS = 0,
        EXISTS = 1,
    };
    Q_ENUM(eSceneEvent)

    static constexpr int kMaxScenes = 300;
    static constexpr int kNoRange = 0xFFFF;
    static constexpr int kSceneFileSize = 131072;
    static constexpr UBYTE kSceneImageKind = 0xA1;

    // Builds the models and the driver (under the global lock) and lists the
    // working folder's scene files.
    cSceneManager(cQtWorkingFSManager* workingFSManager, cQtUserPermissionManager* userPermissionManager,
                  QObject* parent = nullptr);
    ~cSceneManager() override;

    int maxNumberOfScenes() const { return kMaxScenes; }
    int nextActiveIndex() const;
    int lastImportFailureCount() const { return mLastImportFailureCount; }
    // Why the last of the scene file commands (the copies, overwrites and
    // the delete between the local scenes and the working folder) did not
    // do all it was asked, as the user was told; "" when it did.
    QString lastFileFailure() const { return mLastFileFailure; }
    // What the slot a scene question named holds now, when it no longer
    // holds the scene the question showed and nothing was sent ("Scene 2
    // is now \"Encore\", no longer \"Gig\": nothing was deleted."); "" after
    // a command that went.
    QString lastSceneChange() const { return mLastSceneChange; }
    cMenuModel* fullSceneMenuModel() const { return mSceneModel; }
    cMenuModel* filteredSceneMenuModel() const { return mFilteredSceneModel; }
    cMenuModel* filteredCueMenuModel() const { return mFilteredCueModel; }
    cMenuModel* storageSceneMenuModel() const { return mStorageModel; }
    bool cueListActive() const { return mCueListActive; }
    void setCueListActive(bool active);
    bool autoIncrement() const { return mAutoIncrement; }
    void setAutoIncrement(bool on);
    QString currentScene() const { return mCurrentScene; }
    QString nextScene() const { return mNextScene; }
    int cueEditorCueIndex() const { return mCueEditorCueIndex; }
    void setCueEditorCueIndex(int index);
    int cueEditorSceneIndex() const { return mCueEditorSceneIndex; }
    void setCueEditorSceneIndex(int index);
    int sceneFrom() const { return mSceneFrom; }
    int sceneTo() const { return mSceneTo; }

    cQtSceneDriver* Driver() const { return mDriver; }

    // --- scene files ------------------------------------------------------
    // "SCENE%1.DAT", the number in three digits.
    static QString SceneFileName(int number);
    // Whether `name` is the whole name of a scene file ("SCENEnnn.DAT").
    static bool IsSceneFileName(const QString& name);
    static int SceneFileSize() { return kSceneFileSize; }
    // The folder's scene files ("SCENEnnn.DAT", upper case), by name.
    static QStringList ListSceneFiles(const QString& folder);
    // The first gap in the folder's numbers, or the number after the last;
    // -1 past 998; 0 for an empty folder.
    static int NextFreeSceneNumber(const QString& folder);
    // Reads the whole file into the scene with the checksum test: SUCCESS
    // (whether the image was accepted is the scene's valid flag) or
    // NOT_FOUND.  A file shorter than a scene image leaves the scene invalid.
    static int InitSceneFromPath(cScene* scene, const QString& path);
    // InitSceneFromPath of ":/" + name (the compiled-in model templates).
    static int InitSceneFromResource(cScene* scene, const QString& name);
    static sSceneInfo ReadSceneInfoFromFile(const QString& path);
    static void GetSceneDirsAndNames(const QString& folder, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries,
                                     bool sort);
    // The local scene folder: the working copy of the current show, with
    // its trailing separator.
    static QString LocalSceneFolder();

    // Writes slot `slot` as scene file `number` of `folder`; true only when
    // the slot is stored (and mirrored) and the file was written.
    bool SaveLocalSceneToPath(const QString& folder, int slot, int number);
    // Every stored slot to its own number; then the folder's other scene
    // files go.  A file is replaced only by a whole new one.  True when
    // every write and removal succeeded.
    bool SaveLocalScenesToPath(const QString& folder);
    void DeleteAllScenesAtPath(const QString& folder);
    void ClearLocalScenes();
    void ImportScenesFromPath(const QString& folder);
    // SUCCESS, NOT_FOUND (unreadable) or BAD_DATA (damaged, short, or a slot
    // above 299: the slot is left as it was).
    int AddLocalSceneFromFileToIndex(const QString& path, unsigned slot);
    // At start: a scene file of SCENES that a delete or an overwrite had
    // taken aside when it was killed comes back, or goes when its
    // replacement is in place (cTakenFile::Recover).
    static void RecoverSceneFiles(const QString& folder);
    // The same for a scene read already from the file at `path`: BAD_DATA
    // when it is not valid.
    int AddLocalSceneToIndex(const cScene& scene, const QString& path, unsigned slot);
    // Offline: writes the slot's local file, or deletes it for an empty slot.
    void SaveLocalSceneFile(int slot);
    void DeleteLocalSceneFile(int slot);

    Q_INVOKABLE void setCrossFade(int listIndex, UWORD XFade);
    Q_INVOKABLE void shareSceneFromFile(QUrl Url);
    Q_INVOKABLE void shareSceneFromIndex(int Index);
    // Whether shareSceneFromIndex can share that local scene: it has a scene
    // file of the working copy or of the working folder (a scene recalled
    // with a show has its file in the show's folder and has none).
    Q_INVOKABLE bool canShareSceneFromIndex(int Index) const;
    // Shares the working folder's scene file of that row (its path made a
    // URL as a path, so that '#', '?' or '%' in it stay part of the name).
    Q_INVOKABLE void shareWorking(int WorkingIndex);
    Q_INVOKABLE void deleteScene(int SceneIndex);
    Q_INVOKABLE void recallScene(int SceneIndex);
    Q_INVOKABLE void recallSpecificScene(int SceneIndex);
    Q_INVOKABLE int storeScene(int SceneIndex, QString Name, bool bForceStore = false);
    Q_INVOKABLE void renameScene(QString SceneName, int SceneIndex);
    // The same on the scene a question or the name panel showed: its slot,
    // whether it was stored and its name.  The slot is looked up in the
    // mirror when the answer comes; when it holds another scene now (named
    // otherwise, stored where it was empty, empty where a scene was) nothing
    // is sent (false) and lastSceneChange says what became of it.
    Q_INVOKABLE bool storeSceneNamed(int SceneIndex, bool Stored, QString Name);
    Q_INVOKABLE bool deleteSceneNamed(int SceneIndex, bool Stored, QString Name);
    Q_INVOKABLE bool renameSceneNamed(int SceneIndex, bool Stored, QString Name, QString NewName);
    Q_INVOKABLE int sceneIndexFromListIndex(int ListIndex);
    Q_INVOKABLE int typeIndexFromListIndex(int ListIndex);
    Q_INVOKABLE int listIndexFromActiveIndex(int SceneIndex);
    Q_INVOKABLE void setNextActiveIndex(int SceneIndex);
    // The scene file commands: true when the command did what it was
    // asked; otherwise lastFileFailure says why.
    Q_INVOKABLE bool copyWorkingToLocal(int WorkingIndex);
    Q_INVOKABLE bool copyLocalToWorking(int LocalIndex);
    Q_INVOKABLE bool overwriteWorking(int DestWorkingIndex, int SourceLocalIndex);
    Q_INVOKABLE bool overwriteLocal(int DestLocalIndex, int SourceWorkingIndex);
    Q_INVOKABLE bool deleteWorking(int DestWorkingIndex);
    // The scene files of SCENES listed again with the names they hold now,
    // while the working folder is valid (the page asks as it shows).
    Q_INVOKABLE void readWorkingFilesAgain();
    // The same on the items a question named, each looked up when the
    // answer comes: a file of SCENES by its number and the name its row
    // showed (the file name for a damaged one), a local scene by its slot,
    // whether it was stored and the name its row showed.  The command acts
    // on them wherever the list sorts them now; when one is gone or named
    // otherwise now nothing is done (false), and lastFileFailure says what
    // became of it ("The scene file \"Bows\" (SCENE004.DAT) is no longer in
    // SCENES: nothing was deleted.").
    Q_INVOKABLE bool overwriteWorkingFile(int FileNumber, QString FileName, int SourceSlot, QString SourceName);
    Q_INVOKABLE bool overwriteLocalFromFile(int DestSlot, bool DestStored, QString DestName, int FileNumber,
                                            QString FileName);
    Q_INVOKABLE bool deleteWorkingFile(int FileNumber, QString FileName);
    // "<- Copy" of the file tapped, held by its number and name: copied
    // into the first free local slot only when the file holds that scene
    // as it is read ("nothing was copied" otherwise).
    Q_INVOKABLE bool copyWorkingFileToLocal(int FileNumber, QString FileName);
    Q_INVOKABLE void moveCueUp(UWORD CurrentListIndex);
    Q_INVOKABLE void moveCueDown(UWORD CurrentListIndex);
    Q_INVOKABLE void addCue(UWORD CurrentListIndex);
    Q_INVOKABLE void removeCue(UWORD CurrentListindex);
    Q_INVOKABLE void insertCue(UWORD CurrentSceneListIndex, UWORD CurrentCueListIndex);
    Q_INVOKABLE void removeAllCues();
    Q_INVOKABLE void renumberCueRange(int StartIndex, int EndIndex, UWORD CueNum, UWORD CueInc);

signals:
    void fullSceneMenuModelChanged();
    void filteredSceneMenuModelChanged();
    void filteredCueMenuModelChanged();
    void storageSceneMenuModelChanged();
    void sceneMenuModelChanged();
    void sceneManagerWillDestruct();
    void nextActiveIndexChanged();
    void lastImportFailureCountChanged();
    void lastFileFailureChanged();
    void lastSceneChangeChanged();
    void cueListActiveChanged();
    void autoIncrementChanged();
    void crossFadeChanged();
    void currentSceneChanged();
    void nextSceneChanged();
    void cueEditorCueIndexChanged();
    void cueEditorSceneIndexChanged();
    void sceneRangeChanged();
    void driverCacheUpdated();

public slots:
    void RefreshCueMenuModelFromSceneArray();
    void RefreshSceneMenuModelFromSceneArray();
    void RefreshShowSpecificData();
    void SendLocalInitFromNvSlot(UBYTE NVUpdateType);
    void RefreshSceneAfterBackendChange(int Index);
    void RebuildStorageSceneModelAtPath(QString WorkingScenePath, bool bClear);
    void RebuildStorageSceneModelAtPath(QString WorkingScenePath);
    void CueListRemovedSlot(UWORD CueIndex);
    void CueListAddedSlot(UWORD CueIndex, UWORD SceneIndex);
    void SceneStoreDoneSlot(UWORD Index, bool Success, bool Rename, bool HasFilter, QString Name);
    void SceneStoreClearSlot(UWORD Index, bool Success);
    void SceneFilterChangedSlot(UWORD Index, bool FilterIn);
    void SceneRangeChangedSlot(int From, int To);
    void CueListActiveSlot(UBYTE ActiveState);
    void AutoIncrementSlot(UBYTE State);
    void CrossFadeSlot(int SceneIndex, UWORD CrossFade);
    void CueDataUpdateSlot(int CueIndex);
    void CurrentSceneUpdateSlot(UWORD Index, QString Name);
    void NextSceneUpdateSlot(UWORD Index, QString Name);

private:
    // How writing a slot's file ended.
    enum class eSaveResult
    {
        Saved,
        EmptySlot,  // not stored or not mirrored: nothing written
        Failed,     // stored, but the write failed (logged)
    };
    // `buffer` is the file's bytes, kept by a caller that writes many slots:
    // a fresh 128 KiB buffer per slot costs a mapping and its page faults.
    eSaveResult SaveSlotToFolder(const QString& folder, int slot, int number, QByteArray& buffer);

    cSceneMenuItem* SceneElement(int index) const;
    cSceneMenuItem* CueElement(int cue) const;
    static cSceneMenuItem* AsScene(iQtMenuItemInterface* item);
    void RefreshSceneMenuModelElementFromScene(int index);
    void RefreshCueMenuModelElementFromScene(int cue);
    void RebuildFilteredCueModel();
    void ResortFilteredCueModel();
    // The filtered cue model's elements naming `scene`.
    QList<cSceneMenuItem*> FilteredCuesOfScene(int scene) const;
    int FilteredCueRow(int cue) const;
    // The filtered cue list's element at a row; null (logged with the
    // function name and the row, after ": " when spaced) outside it.
    const cSceneMenuItem* CueAtRow(UWORD row, const char* function, bool spaced) const;
    void SetCueEditorCueToRowOf(int cue);
    void CachePullCompleteSlot(bool IsOnlineIgnoreSceneData);
    // The next scene's name from its element (empty when the slot is).
    void FollowNextSceneName();
    void ConnectDriver();
    void ConnectCurrentUser();
    // The working folder's "SCENES" (no trailing separator).
    QString WorkingSceneFolder() const;
    // The storage model's element at a row, null outside it.
    iQtMenuItemInterface* StorageElement(int row) const;
    // The storage row of scene file `number` while SCENES holds it under
    // `name` (the list read again when it has not followed yet); else -1,
    // the list read again and lastFileFailure saying what became of it and
    // then `nothing` ("nothing was deleted").
    int StorageRowOfFile(int number, const QString& name, const QString& nothing);
    // The scene file `number` of SCENES as a question named it, shown as
    // `name` (its file name when the scene has none).
    sNamedFile NamedSceneFile(int number, const QString& name) const;
    // Whether local slot `slot` holds what a row showed: a scene named
    // `name` when `stored`, else nothing; else lastFileFailure says what it
    // holds now and then `nothing`.
    bool LocalSceneIsNamed(int slot, bool stored, const QString& name, const QString& nothing);
    // How slot `slot` (0 to 299) differs from what a row showed, stored
    // and named `name` or empty: "<which> is now \"Encore\", no longer
    // \"Gig\"" ("empty", "an unnamed scene"); "" when it holds just that.
    QString SlotChange(int slot, bool stored, const QString& name, const QString& which);
    // Whether scene slot `slot` holds what the question showed; else
    // lastSceneChange says what it holds now and then `nothing`.
    bool SceneIsAsShown(int slot, bool stored, const QString& name, const QString& nothing);
    void SetSceneChange(const QString& text);
    // Reports the error through the error route; it is the file commands'
    // last failure too.
    void Report(const QString& title, const QString& text);
    // Sets (or, with "", clears) the file commands' last failure.
    void SetFileFailure(const QString& text);
    bool IsSceneShown(const cScene& scene, const QString& path, const QString& shown, const QString& nothingDone);
    // The damaged-file text of a path.
    static QString DamagedText(const QString& path);
    // True when path is a plain scene file of the local or the working scene
    // folder.
    bool IsShareableSceneFile(const QString& path) const;

    cQtSceneDriver* mDriver = nullptr;
    cMenuModel* mStorageModel = nullptr;
    cMenuModel* mSceneModel = nullptr;
    cMenuModel* mCueModel = nullptr;
    cMenuModel* mFilteredSceneModel = nullptr;
    cMenuModel* mFilteredCueModel = nullptr;
    cQtUserPermissionManager* mUserPermissionManager = nullptr;
    bool mAutoIncrement = false;
    bool mCueListActive = false;
    int mLastImportFailureCount = 0;
    QString mLastFileFailure;
    QString mLastSceneChange;
    cQtWorkingFSManager* mWorkingFSManager = nullptr;
    QString mCurrentScene;
    QString mNextScene;
    int mCueEditorCueIndex = -1;
    int mCueEditorSceneIndex = -1;
    int mSceneFrom = kNoRange;
    int mSceneTo = kNoRange;
};
