// cLibraryManager: the owner of everything about libraries behind the
// library pages.  It turns the library slots of the library manager
// recipient into menu models (per type, factory and user; "UserLib", every
// user library grouped by type; the FX library menus), moves library records
// between the 512 user slots ("local") and the library files of the working
// folder's LIBRARY ("working", listed in "StorageUserLib"), loads and saves
// the library files of a show folder, owns the library driver through which
// recalls and stores reach the console, and offers the four recall-option
// drivers.
//
// Library files (libraryfiles.cpp): "LIBnnn.DAT", exactly that form (upper
// case, three digits), each one 512-byte library record.  In the working
// LIBRARY folder the numbers run 000-299 and a new file takes the first free
// one; in a show folder and the working copy the number is the user slot.
// Only a record that passed every check reaches a slot, a file is read up to
// its 512th byte only, and every write is atomic and stays in its folder
// (never through a link).
//
// GUI thread only; the slots are read and written under the global lock,
// which is released before the menu models change.  The driver's signals
// arrive queued.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/menus/menumodel.h"
#include "mirror/state/library.h"
#include "protocol/wire/types.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/libraryfxmodel.h"
#include "shows/libraries/libraryqmlhelper.h"

class cDriverCleaner;
class cLibraryManagerRecipient;
class cQtLibraryManagerDriver;
struct sNamedFile;

class cLibraryManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* userLibModel READ userLibModel NOTIFY userLibModelChanged)
    Q_PROPERTY(cMenuModel* storageUserLibModel READ storageUserLibModel CONSTANT)
    Q_PROPERTY(cLibraryFxModel* factoryLibraryFxModel READ factoryLibraryFxModel CONSTANT)
    Q_PROPERTY(cLibraryFxModel* userLibraryFxModel READ userLibraryFxModel CONSTANT)
    Q_PROPERTY(cKXLibraryQmlHelper* qmlHelper READ qmlHelper NOTIFY qmlHelperChanged)
    Q_PROPERTY(cParamDriver* optionHpfDriver READ optionHpfDriver NOTIFY optionHpfDriverChanged)
    Q_PROPERTY(cParamDriver* optionPreampDriver READ optionPreampDriver NOTIFY optionPreampDriverChanged)
    Q_PROPERTY(cParamDriver* optionNameDriver READ optionNameDriver NOTIFY optionNameDriverChanged)
    Q_PROPERTY(cParamDriver* optionColourDriver READ optionColourDriver NOTIFY optionColourDriverChanged)
    Q_PROPERTY(int lastImportFailureCount READ lastImportFailureCount NOTIFY lastImportFailureCountChanged)
    Q_PROPERTY(QString lastFileFailure READ lastFileFailure NOTIFY lastFileFailureChanged)

public:
    static constexpr int kUserSlots = 512;
    static constexpr int kWorkingNumbers = 300;  // LIB000-LIB299 in the working folder
    static constexpr int kLibraryFileSize = int(NV_LIBRARY_SIZE);

    // Builds the drivers (under the global lock) and the models, fills the
    // factory models and lists the working folder's library files.
    explicit cLibraryManager(cQtWorkingFSManager* workingFSManager, QObject* parent = nullptr);
    ~cLibraryManager() override;

    cMenuModel* userLibModel() const { return mUserLibModel; }
    cMenuModel* storageUserLibModel() const { return mStorageUserLibModel; }
    cLibraryFxModel* factoryLibraryFxModel() const { return mFactoryLibraryFxModel; }
    cLibraryFxModel* userLibraryFxModel() const { return mUserLibraryFxModel; }
    cKXLibraryQmlHelper* qmlHelper() const { return mQmlHelper; }
    // Stores the helper the composition root made (announced on change).
    void SetQmlHelper(cKXLibraryQmlHelper* helper);
    cParamDriver* optionHpfDriver() const { return mOptionHpfDriver; }
    cParamDriver* optionPreampDriver() const { return mOptionPreampDriver; }
    cParamDriver* optionNameDriver() const { return mOptionNameDriver; }
    cParamDriver* optionColourDriver() const { return mOptionColourDriver; }
    int lastImportFailureCount() const { return mLastImportFailureCount; }
    // Why the last of the library file commands (the copies, overwrites and
    // the delete between the user libraries and the working folder) did not
    // do all it was asked, as the user is to be told; "" when it did.
    QString lastFileFailure() const { return mLastFileFailure; }
    cQtLibraryManagerDriver* Driver() const { return mDriver; }

    // The user or factory model of a library type; null for 0, 8 and
    // anything without one.
    cMenuModel* ModelForLibType(int type, bool user) const;

    // For the QML helper: forwarded to the driver; true.
    bool StoreLibrary(UWORD channel, int type, const QString& name);
    bool OverwriteLibrary(UWORD index, UWORD channel);
    bool RenameLibrary(UWORD index, const QString& name);
    bool DeleteLibrary(UWORD index);

    // --- library files (libraryfiles.cpp) -----------------------------------
    // "LIB%1.DAT", three digits.
    static QString LibraryFileName(int number);
    // True for a library file name: exactly "LIB", three digits, ".DAT".
    static bool IsLibraryFileName(const QString& name);
    // The folder's library files, by name.
    static QStringList ListLibraryFiles(const QString& folder);
    // The first number 0-299 no file has; -1 when all are taken; 0 for an
    // empty folder.
    static int FirstFreeLibraryNumber(const QString& folder);
    // Reads at most 512 bytes and parses them with the checksum test into
    // the library (cleared first).  False (logged) when the file cannot be
    // read; then, or for a short or damaged file, the library is not valid.
    static bool InitLibraryFromPath(cLibrary* library, const QString& path);
    // At start: a library file of LIBRARY that a delete or an overwrite had
    // taken aside when it was killed comes back, or goes when its
    // replacement is in place (cTakenFile::Recover).
    static void RecoverLibraryFiles(const QString& folder);
    // The name, type and valid flag of a library file.
    static cQtWorkingFSManager::sWorkingFSEntry GetLibraryFileInfo(const QString& path);
    static void GetLibDirsAndNames(const QString& folder, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries);
    // Writes the library's 512-byte image as folder/name atomically; false
    // (logged) when the write failed or was refused.
    static bool SaveLibraryToPath(const cLibrary& library, const QString& folder, const QString& name);
    // Offline: a user slot stored, renamed or cleared goes to the working
    // copy at once (its file written, or removed for an empty slot), as a
    // scene does; a failure is reported, naming the library, what was not
    // done ("saved", "deleted") and why.  Online: nothing.
    void SaveLocalLibraryFile(int slot, const QString& done);
    static void DeleteAllLibrariesAtPath(const QString& folder);

    // Fills the user slots from the folder's library files (with load false
    // only clears them) and sets lastImportFailureCount.
    void LoadLibrariesFromPath(const QString& folder, bool load);
    // The same, then the factory slots from the built-in tables.
    void LoadOfflineLibrariesFromPath(const QString& folder, bool load);
    // One file per valid user slot; then the folder's library files of the
    // other numbers go.  A file is replaced only by a whole new one.  True
    // when every write and removal succeeded.
    bool SaveLibrariesToPath(const QString& folder);
    void ClearUserLibraries();

    Q_INVOKABLE QString substringForFileType(UBYTE LibType);
    Q_INVOKABLE void recallLibrary(int presetIndex, int libType, int channelIndex, bool UserLib = false);
    // The library file commands: true when the command did what it was
    // asked; otherwise lastFileFailure says why.  A copy or an overwrite
    // into the user libraries that could not write the working copy's file
    // is done (true) and says so in lastFileFailure.
    Q_INVOKABLE bool copyWorkingToLocal(int WorkingIndex);
    Q_INVOKABLE bool copyLocalToWorking(int LocalIndex);
    Q_INVOKABLE bool overwriteLocal(int DestLocalIndex, int SourceWorkingIndex);
    Q_INVOKABLE bool overwriteWorking(int DestWorkingIndex, int SourceLocalIndex);
    Q_INVOKABLE bool deleteWorking(int WorkingIndex);
    // The same on the items a question named, each looked up when the
    // answer comes: a file of LIBRARY by its number and the name its row
    // showed, a show library by its user slot and the name its row showed.
    // The command acts on them wherever the lists sort them now; when one
    // is gone or named otherwise now nothing is done (false), and
    // lastFileFailure says what became of it ("The library file \"Big
    // Hall\" (LIB001.DAT) is no longer in LIBRARY: nothing was deleted.").
    Q_INVOKABLE bool overwriteWorkingFile(int FileNumber, QString FileName, int SourceSlot, QString SourceName);
    Q_INVOKABLE bool overwriteLocalFromFile(int DestSlot, QString DestName, int FileNumber, QString FileName);
    Q_INVOKABLE bool deleteWorkingFile(int FileNumber, QString FileName);
    // The name of the library in user slot `slot`; nothing when the slot
    // holds none (or is no user slot).
    std::optional<QString> UserLibraryName(int slot) const;
    // The type (eLibraryType) of the library in user slot `slot`; nothing
    // when the slot holds none (or is no user slot).
    std::optional<int> UserLibraryType(int slot) const;

public slots:
    void RebuildUserLibModelsSlot();
    void RebuildStorageLibModelAtPath(QString WorkingLibPath, bool bClear = false);
    void RebuildFactoryLibModelsSlot();
    void LibraryStoreDoneSlot(UWORD Index, bool Success, QString Name);
    void LibraryClearSlot(UWORD Index, bool Success);
    void LibraryCachePullReplySlot();

signals:
    void lastImportFailureCountChanged();
    void lastFileFailureChanged();
    void userLibModelChanged();
    void qmlHelperChanged();
    void optionHpfDriverChanged();
    void optionPreampDriverChanged();
    void optionNameDriverChanged();
    void optionColourDriverChanged();
    void libraryRecallStatusSignal(bool Success);
    void libraryStoreDoneSignal(UWORD index, bool success, QString name);
    void libraryClearSignal(UWORD index, bool success);

private:
    // The working folder's LIBRARY (no trailing separator).
    QString WorkingLibraryFolder() const;
    iQtMenuItemInterface* StorageElement(int row) const;
    // The storage row of library file `number` while LIBRARY holds it
    // under `name` (the list read again when it has not followed yet); else
    // -1, the list read again and lastFileFailure saying what became of it
    // and then `nothing`.
    int StorageRowOfFile(int number, const QString& name, const QString& nothing);
    // The "UserLib" row of user slot `slot` while it holds a library named
    // `name`; else -1 and lastFileFailure says what it holds now and then
    // `nothing`.
    int LocalRowOfSlot(int slot, const QString& name, const QString& nothing);
    // The user slot of a "UserLib" row, -1 when there is none.
    int LocalSlotOfRow(int row) const;
    // A copy of a valid user slot (under the global lock); false (logged
    // with `what`) for a slot outside 0-511 or not valid.
    bool CopyValidSlot(int slot, cLibrary& out, const char* what) const;
    // Reads the library file of a "StorageUserLib" row into a temporary:
    // true when it gave a valid library; otherwise why (unreadable or
    // damaged) is reported under `title`.
    // With `other`, a file read whole that holds a library the row does not
    // show is not taken either: false, nothing reported, and `other` its
    // name as the lists would show it.
    bool ReadWorkingLibrary(const iQtMenuItemInterface* element, cLibrary& out, const QString& title,
                            QString* other = nullptr);
    // The library file `number` of LIBRARY as a question named it, shown as
    // `name` (its file name when the library has none).
    sNamedFile NamedLibraryFile(int number, const QString& name) const;
    // Copies a checked library into a user slot and writes its file into the
    // working copy of the current show (a failed write reported under
    // `title`).
    void PlaceLocal(const cLibrary& library, int slot, const QString& title);
    // Reports the error through the error route; it is the file commands'
    // last failure too.
    void Report(const QString& title, const QString& text);
    // Sets (or, with "", clears) the file commands' last failure.
    void SetFileFailure(const QString& text);

    cQtWorkingFSManager* mWorkingFSManager = nullptr;
    std::map<int, cMenuModel*> mFactoryTypeModels;
    std::map<int, cMenuModel*> mUserTypeModels;
    cMenuModel* mUserLibModel = nullptr;
    cMenuModel* mStorageUserLibModel = nullptr;
    cFactoryLibraryFxModel* mFactoryLibraryFxModel = nullptr;
    cUserLibraryFxModel* mUserLibraryFxModel = nullptr;
    cQtLibraryManagerDriver* mDriver = nullptr;
    cKXLibraryQmlHelper* mQmlHelper = nullptr;
    cDriverCleaner* mCleaner = nullptr;
    cParamDriver* mOptionHpfDriver = nullptr;
    cParamDriver* mOptionPreampDriver = nullptr;
    cParamDriver* mOptionNameDriver = nullptr;
    cParamDriver* mOptionColourDriver = nullptr;
    std::array<cMenuItem*, kUserSlots> mUserItems{};
    cLibraryManagerRecipient* mRecipient = nullptr;
    int mLastImportFailureCount = 0;
    QString mLastFileFailure;
};
