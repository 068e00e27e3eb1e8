// The library files of cLibraryManager: names and listing, reading (at most
// 512 bytes, checked before anything reaches a slot) and writing (atomic, in
// the folder, never through a link), loading and saving the user slots of a
// show, and the copy commands between the user slots and the working
// folder's LIBRARY.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <map>

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "platform/rename/stagedfile.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/files/takenfile.h"
#include "services/host/onlinesession.h"
#include "shows/libraries/librarymanager.h"

namespace
{
// The whole name, nothing after (not even a line end).
const QRegularExpression& LibraryFilePattern()
{
    // Built once, at the first call, and shared afterwards. "LIB012.DAT" matches; "LIB12.DAT",
    // "lib012.dat" and "LIB0123.DAT" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("LIB[0-9]{3}\\.DAT")));
    return pattern;
}

QString DamagedText(const QString& path)
{
    return QStringLiteral("Library file damaged: ") + QFileInfo(path).fileName();
}

QByteArray ImageOf(const cLibrary& library)
{
    // Copies the whole fixed-size record, so the bytes stay good when the library they came from
    // changes or goes away.
    return QByteArray(reinterpret_cast<const char*>(library.Image()), qsizetype(NV_LIBRARY_SIZE));
}
}  // namespace

// ---------------------------------------------------------------------------
// Names, listing, reading

QString cLibraryManager::LibraryFileName(int number)
{
    // Pads to three digits: 7 gives "LIB007.DAT". A number above 999 would give a name that
    // IsLibraryFileName refuses, which is why StorageRowOfFile checks the range before it calls
    // this.
    return QStringLiteral("LIB%1.DAT").arg(number, 3, 10, QLatin1Char('0'));
}

bool cLibraryManager::IsLibraryFileName(const QString& name) { return LibraryFilePattern().match(name).hasMatch(); }

QStringList cLibraryManager::ListLibraryFiles(const QString& folder)
{
    // An empty path would make QDir list the process's current directory, so an unset working
    // folder has to end here.
    if (folder.isEmpty())
        return {};
    QStringList names =
        QDir(folder).entryList({QStringLiteral("LIB???.DAT")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    names.removeIf([](const QString& name) { return !IsLibraryFileName(name); });
    return names;
}

int cLibraryManager::FirstFreeLibraryNumber(const QString& folder)
{
    // With LIB000, LIB001 and LIB003 in the folder the answer is 2: gaps are filled before higher
    // numbers are used. -1 means that no number below kWorkingNumbers is free, and must not be
    // made into a file name.
    QSet<int> taken;
    for (const QString& name : ListLibraryFiles(folder))
        taken.insert(cQtWorkingFSManager::NumberFromName(name));
    for (int number = 0; number < kWorkingNumbers; ++number)
        if (!taken.contains(number))
            return number;
    return -1;
}

// False means the file could not be read. True means only that it was read: a short or damaged
// file also answers true, so callers have to ask IsValid before they use the library. The output
// is reset first, so nothing of its former content outlives a failure.
bool cLibraryManager::InitLibraryFromPath(cLibrary* library, const QString& path)
{
    *library = cLibrary();
    QByteArray bytes;
    // Never more than one record: the bytes of a longer file go nowhere.
    if (cFileIO::LoadFromFile(bytes, path, kLibraryFileSize) != 0)
    {
        LOG_ERROR("%s(Scene,%s) FAILED", "InitLibraryFromPath", path.toLatin1().constData());
        return false;
    }
    if (bytes.size() < kLibraryFileSize)
    {
        // Load is not reached with fewer bytes than one record; the library stays as it was reset
        // above.
        LOG_ERROR("%s(%s) Short file:%d", "InitLibraryFromPath", path.toLatin1().constData(), int(bytes.size()));
        return true;  // read, but no library
    }
    library->Load(reinterpret_cast<const UBYTE*>(bytes.constData()), size_t(bytes.size()), true);
    return true;
}

// Describes a file for the lists. When it cannot be read, only the file name is filled in, so the
// row can still be shown under that name.
cQtWorkingFSManager::sWorkingFSEntry cLibraryManager::GetLibraryFileInfo(const QString& path)
{
    cQtWorkingFSManager::sWorkingFSEntry entry;
    entry.fileName = QFileInfo(path).fileName();
    cLibrary library;
    if (!InitLibraryFromPath(&library, path))
        return entry;
    // The parser takes name and type before its checks: a damaged file still
    // shows them.
    const sLibrary& data = library.Data();
    // The name may fill its field without a terminating zero, so the length is bounded by the
    // field.
    entry.name = QString::fromLatin1(data.name, qsizetype(strnlen(data.name, sizeof data.name)));
    entry.type = UBYTE(data.type);
    entry.valid = library.IsValid();
    return entry;
}

void cLibraryManager::GetLibDirsAndNames(const QString& folder, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries)
{
    // Replaces what the caller's list held. Invalid files are logged but stay in it with their
    // valid flag unset, so that a damaged file remains visible and can be deleted or overwritten.
    entries.clear();
    for (const QString& name : ListLibraryFiles(folder))
    {
        const QString path = QDir(folder).filePath(name);
        const cQtWorkingFSManager::sWorkingFSEntry entry = GetLibraryFileInfo(path);
        if (!entry.valid)
            LOG_ERROR("Invalid library found at path:%s", path.toLatin1().constData());
        entries.append(entry);
    }
}

// ---------------------------------------------------------------------------
// Writing and deleting

namespace
{
// What a library save that failed tells the user: which library was not
// saved (or deleted) and why, in the system's words.
QString NotDoneText(const cLibrary& library, const QString& done, const QString& after)
{
    // The reason is shared state of cFileIO, so a caller clears it before the operation; otherwise
    // an older failure would be quoted. With done "saved" and the reason "No space left on device"
    // the text reads: Library "Kick" was not saved: No space left on device. The sentence in after
    // follows.
    const QString why = cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
    return QStringLiteral("Library \"") + QString::fromLatin1(library.Data().name).trimmed() +
           QStringLiteral("\" was not ") + done + QStringLiteral(": ") + why + QStringLiteral(". ") + after;
}
}  // namespace

// Reports nothing to the user itself: it logs and answers false, and the caller makes the message
// from the reason left in cFileIO.
bool cLibraryManager::SaveLibraryToPath(const cLibrary& library, const QString& folder, const QString& name)
{
    QByteArray bytes = ImageOf(library);
    if (cFileIO::SaveToFileInFolder(bytes, folder, name) != 0)
    {
        LOG_ERROR("cLibraryManager::%s ERROR Failed to save Library File: %s", "SaveLibraryToPath",
                  QDir(folder).filePath(name).toLatin1().constData());
        return false;
    }
    return true;
}

namespace
{
// The name of the first free number of a folder's library files, "" when
// there is none.
QString FreeLibraryFileName(const QString& folder)
{
    // The -1 for a full folder is caught here, before it could be formatted into a file name.
    const int free = cLibraryManager::FirstFreeLibraryNumber(folder);
    return free < 0 ? QString() : cLibraryManager::LibraryFileName(free);
}

// The name a library holds as the lists show it: the file name for one
// without a name.
QString ListedName(const cLibrary& library, const QString& file)
{
    // This rule must stay the same as the one for the row text in RebuildStorageLibModelAtPath:
    // ReadWorkingLibrary compares the two, and a difference would make an unchanged file look like
    // another library.
    const sLibrary& data = library.Data();
    const QString name = QString::fromLatin1(data.name, qsizetype(strnlen(data.name, sizeof data.name)));
    return name.isEmpty() ? file : name;
}
}  // namespace

void cLibraryManager::RecoverLibraryFiles(const QString& folder)
{
    // The free name is handed over as a function, so the folder is looked at when a name is asked
    // for and not before.
    cTakenFile::Recover(folder, &IsLibraryFileName, [folder] { return FreeLibraryFileName(folder); });
}

sNamedFile cLibraryManager::NamedLibraryFile(int number, const QString& name) const
{
    const QString folder = WorkingLibraryFolder();
    const QString file = LibraryFileName(number);
    // The functions capture folder and file by value because they are called after this method has
    // returned. The first reads a library's name from whatever path it is given, by the same rule
    // as the lists, so that it can be compared with the name in the row.
    return {folder,
            QStringLiteral("LIBRARY"),
            QStringLiteral("library file"),
            file,
            name,
            [file](const QString& path)
            {
                const cQtWorkingFSManager::sWorkingFSEntry entry = GetLibraryFileInfo(path);
                return entry.name.isEmpty() ? file : entry.name;
            },
            [folder] { return FreeLibraryFileName(folder); }};
}

void cLibraryManager::DeleteAllLibrariesAtPath(const QString& folder)
{
    // Goes on after a failed deletion, which is logged but not told to the caller. Files with
    // names outside the LIBnnn.DAT form are left alone.
    for (const QString& name : ListLibraryFiles(folder))
    {
        const QString path = QDir(folder).filePath(name);
        if (cFileIO::DeleteFile(path) != 0)
            LOG_ERROR("Delete %s FAILED!", path.toLatin1().constData());
    }
}

// ---------------------------------------------------------------------------
// The user slots of a show

void cLibraryManager::LoadLibrariesFromPath(const QString& folder, bool load)
{
    // The files are read into this map before the global lock is taken, so slow disk access does
    // not hold up the dispatch thread. The slots then change together under one lock. With load
    // false the map stays empty and every user slot is made invalid.
    std::map<int, cLibrary> collected;
    int failures = 0;
    if (load)
    {
        for (const QString& name : ListLibraryFiles(folder))
        {
            cLibrary library;
            const bool read = InitLibraryFromPath(&library, QDir(folder).filePath(name));
            // A file that yields no valid library is counted and not collected, so its slot is
            // emptied below and does not keep the library of the show before.
            if (!library.IsValid())
            {
                ++failures;
                continue;
            }
            // Numbers from kUserSlots up are collected too but match no slot: LIB600.DAT is read,
            // and counts as a failure if damaged, yet is placed nowhere.
            if (read)
                collected.try_emplace(cQtWorkingFSManager::NumberFromName(name), library);
        }
    }
    if (mRecipient)
    {
        cCMNetLocker lock;
        for (int i = 0; i < kUserSlots; ++i)
        {
            const auto it = collected.find(i);
            if (it != collected.end())
                mRecipient->mSlots[size_t(i)] = it->second;
            else
                mRecipient->mSlots[size_t(i)].SetValid(false);
        }
    }
    // The signal goes out only when the number differs from that of the last load, so two loads
    // with two damaged files each signal once.
    if (failures != mLastImportFailureCount)
    {
        mLastImportFailureCount = failures;
        emit lastImportFailureCountChanged();
    }
    RebuildUserLibModelsSlot();
}

void cLibraryManager::LoadOfflineLibrariesFromPath(const QString& folder, bool load)
{
    // The user slots are loaded first and their list rebuilt; the factory presets follow under a
    // lock of their own, and their list is rebuilt once they are in place.
    LoadLibrariesFromPath(folder, load);
    if (mRecipient)
    {
        cCMNetLocker lock;
        mRecipient->InitOfflineFactoryPresets();
    }
    RebuildFactoryLibModelsSlot();
}

bool cLibraryManager::SaveLibrariesToPath(const QString& folder)
{
    // A snapshot taken under the lock; the writing below works on the copies without it, so a
    // change made to a slot meanwhile is not in this save.
    std::map<int, cLibrary> valid;
    if (mRecipient)
    {
        cCMNetLocker lock;
        for (int i = 0; i < kUserSlots; ++i)
            if (mRecipient->mSlots[size_t(i)].IsValid())
                valid.emplace(i, mRecipient->mSlots[size_t(i)]);
    }
    // Every new file first, then the files of the other numbers go: a show's
    // libraries are never all missing at once, and a slot whose write failed
    // keeps its old file.
    bool whole = true;
    // The save stands before "&& whole" so that it runs even after an earlier one failed. The
    // other way round, the first failure would skip all the slots after it.
    for (const auto& [slot, library] : valid)
        whole = SaveLibraryToPath(library, folder, LibraryFileName(slot)) && whole;
    for (const QString& name : ListLibraryFiles(folder))
    {
        // A slot whose write failed is still in the map, which is what protects its old file here.
        // Files of other numbers go, also those beyond the slots such as LIB600.DAT; with no valid
        // slot at all, every library file of the folder goes.
        if (valid.count(cQtWorkingFSManager::NumberFromName(name)))
            continue;
        const QString path = QDir(folder).filePath(name);
        if (cFileIO::DeleteFile(path) != 0)
        {
            LOG_ERROR("Delete %s FAILED!", path.toLatin1().constData());
            whole = false;
        }
    }
    return whole;
}

void cLibraryManager::ClearUserLibraries()
{
    if (mRecipient)
    {
        cCMNetLocker lock;
        // Only the valid mark is taken away, and no file is touched: the show's library files stay
        // until a save removes them.
        for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
            mRecipient->mSlots[i].SetValid(false);
    }
    RebuildUserLibModelsSlot();
}

// ---------------------------------------------------------------------------
// The working folder's library files

QString cLibraryManager::WorkingLibraryFolder() const
{
    // The empty string stands for "no working folder". Callers must not use it as a path, where it
    // would mean the current directory.
    return mWorkingFSManager ? mWorkingFSManager->libraryPath() : QString();
}

iQtMenuItemInterface* cLibraryManager::StorageElement(int row) const
{
    // Null for a row that is not there. Callers take number, name and path from the element before
    // they rebuild the list, and look the row up anew afterwards.
    return row >= 0 ? mStorageUserLibModel->ItemAt(row) : nullptr;
}

int cLibraryManager::LocalSlotOfRow(int row) const
{
    // The rows are sorted by name, so a row is not a slot number; the slot is the item's value. -1
    // stands for a row without an item.
    const iQtMenuItemInterface* element = row >= 0 ? mUserLibModel->ItemAt(row) : nullptr;
    return element ? element->value() : -1;
}

bool cLibraryManager::CopyValidSlot(int slot, cLibrary& out, const char* what) const
{
    bool valid = false;
    if (mRecipient && slot >= 0 && slot < kUserSlots)
    {
        // The slot is copied under the lock, so the caller works on a library that a message from
        // the console cannot change halfway. The copy is made before the check: after a false
        // answer, out may hold an invalid library.
        cCMNetLocker lock;
        out = mRecipient->mSlots[size_t(slot)];
        valid = out.IsValid();
    }
    if (!valid)
        LOG_ERROR("%s local Library number:%d invalid", what, slot);
    return valid;
}

// For operations that failed: the text is kept as the last failure and also sent to the error
// route. Refusals, such as an outdated row or full slots, use SetFileFailure alone.
void cLibraryManager::Report(const QString& title, const QString& text)
{
    SetFileFailure(text);
    ErrorRoute::Report(title, text);
}

void cLibraryManager::SetFileFailure(const QString& text)
{
    // An unchanged text gives no signal. The commands therefore set an empty text first, so that
    // the same failure twice in a row is signalled twice.
    if (text == mLastFileFailure)
        return;
    mLastFileFailure = text;
    emit lastFileFailureChanged();
}

namespace
{
// Rows are counted from 1 for the user (in 64 bits: a row may be any int).
QString NoFileText(int row) { return QStringLiteral("No library file is listed at row %1.").arg(qint64(row) + 1); }
QString NoLocalText(int row) { return QStringLiteral("No show library is listed at row %1.").arg(qint64(row) + 1); }
QString EmptySlotText(int slot) { return QStringLiteral("Show library %1 holds no library.").arg(slot + 1); }
}  // namespace

// False has three causes. An unreadable or damaged file is already reported here. A file holding
// another library than the row shows is not: its name is put into other, and the caller words the
// refusal. That name is never empty, since a nameless library counts under its file name, so a
// non-empty string tells this case from the other two.
bool cLibraryManager::ReadWorkingLibrary(const iQtMenuItemInterface* element, cLibrary& out, const QString& title,
                                         QString* other)
{
    const QString path = element->subtext();
    cFileIO::ClearLastFailure();
    if (!InitLibraryFromPath(&out, path))
    {
        const QString why = cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
        Report(title, QStringLiteral("The library file \"") + element->buttonText() +
                          QStringLiteral("\" could not be read: ") + why + QStringLiteral("."));
        return false;
    }
    // The name is compared before validity, so a damaged file that also carries another name is
    // treated as another library, not as a damaged one.
    if (other)
    {
        // The name read from these bytes, not from the file a moment ago.
        const QString holding = ListedName(out, QFileInfo(path).fileName());
        if (holding != element->buttonText())
        {
            *other = holding;
            return false;
        }
    }
    if (out.IsValid())
        return true;
    Report(title, DamagedText(path));
    return false;
}

void cLibraryManager::SaveLocalLibraryFile(int slot, const QString& done)
{
    // Does nothing while online. Offline it brings the one file of the slot into line with the
    // slot: written when the slot is valid, deleted when it is not.
    if (iOnlineSession::IsOnline() || !mRecipient || slot < 0 || slot >= kUserSlots)
        return;
    cLibrary library;
    {
        cCMNetLocker lock;
        library = mRecipient->mSlots[size_t(slot)];
    }
    const QString folder = cFileIO::GetCurrentShowDirectory();
    const QString name = LibraryFileName(slot);
    cFileIO::ClearLastFailure();
    if (library.IsValid())
    {
        if (!SaveLibraryToPath(library, folder, name))
            ErrorRoute::Report(
                QStringLiteral("Library Store"),
                NotDoneText(library, done,
                            QStringLiteral("It is in the editor; the working copy keeps its old file.")));
        return;
    }
    const QString path = QDir(folder).filePath(name);
    // exists() follows links and answers false for a link whose target is gone, so the link itself
    // is asked about as well. With neither there, an empty slot needs no work and gives no error.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    if (cFileIO::DeleteFile(path) != 0)
        ErrorRoute::Report(QStringLiteral("Library Delete"),
                           QStringLiteral("Library %1 was not deleted from the working copy: ").arg(slot + 1) +
                               cFileIO::LastFailure() +
                               QStringLiteral(". It is gone from the editor; the working copy keeps its file."));
}

// The caller must have checked the recipient and the slot's range; neither is tested here.
void cLibraryManager::PlaceLocal(const cLibrary& library, int slot, const QString& title)
{
    {
        cCMNetLocker lock;
        mRecipient->mSlots[size_t(slot)] = library;
    }
    cFileIO::ClearLastFailure();
    // The slot is already set and is not set back when the file cannot be written. The failure is
    // reported, and the commands that call this still answer true because the library is in the
    // editor.
    if (!SaveLibraryToPath(library, cFileIO::GetCurrentShowDirectory(), LibraryFileName(slot)))
        Report(title, NotDoneText(library, QStringLiteral("saved"),
                                  QStringLiteral("It is in the editor; the working copy keeps its old file.")));
    RebuildUserLibModelsSlot();
}

void cLibraryManager::RebuildStorageLibModelAtPath(QString WorkingLibPath, bool bClear)
{
    // Validity first: a change of it rebuilds the list on its own.
    const bool valid = mWorkingFSManager && mWorkingFSManager->evaluateWorkingDirIsValid();
    // An unusable folder or a wish to clear empties the list, so no rows stay that point at files
    // which can no longer be reached.
    if (!valid || bClear || !cFileIO::IsWritableDirectory(WorkingLibPath))
    {
        mStorageUserLibModel->ReplaceItemsKeepingPick({});
        return;
    }
    QList<cQtWorkingFSManager::sWorkingFSEntry> entries;
    GetLibDirsAndNames(WorkingLibPath, entries);
    std::map<int, QList<iQtMenuItemInterface*>> lists;
    // The other methods rely on what goes into an item: the text is the name compared later, the
    // subtext the full path that is read, and the value the file number by which rows are found
    // again after sorting.
    for (const auto& entry : entries)
        lists[entry.type].append(new cMenuItem(entry.name.isEmpty() ? entry.fileName : entry.name,
                                               QDir(WorkingLibPath).filePath(entry.fileName), QString(), entry.type,
                                               cQtWorkingFSManager::NumberFromName(entry.fileName), entry.valid,
                                               mStorageUserLibModel->items()));
    QList<iQtMenuItemInterface*> items;
    // The map yields the types in ascending order, and each type is sorted by itself: a type 2
    // library stands above a type 5 one whatever their names. The stable sort leaves items that
    // compare equal in the order of their file numbers.
    for (auto& [type, list] : lists)
    {
        std::stable_sort(list.begin(), list.end(), &cMenuItemCompare::Compare);
        items.append(list);
    }
    // The file picked stays picked wherever the list now sorts it.
    mStorageUserLibModel->ReplaceItemsKeepingPick(items);
}

bool cLibraryManager::copyWorkingToLocal(int WorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(WorkingIndex);
    if (!element || !mRecipient)
    {
        LOG_ERROR("%s Invalid working list index:%d", "copyWorkingToLocal", WorkingIndex);
        SetFileFailure(NoFileText(WorkingIndex));
        return false;
    }
    cLibrary library;
    // No expected name is passed: whatever valid library the file holds now is copied, even if the
    // row still shows an older name. Nothing is overwritten by this command, so no library can be
    // lost that way.
    if (!ReadWorkingLibrary(element, library, QStringLiteral("Library Copy Local")))
        return false;
    int slot = -1;
    {
        cCMNetLocker lock;
        // Takes the lowest invalid slot: with slots 0 and 1 valid and 2 invalid the loop ends with
        // 2.
        for (int i = 0; i < kUserSlots && slot < 0; ++i)
            if (!mRecipient->mSlots[size_t(i)].IsValid())
                slot = i;
    }
    if (slot < 0)
    {
        // All 512 in use: nothing changes.
        SetFileFailure(QStringLiteral("All %1 show libraries are in use: nothing was copied.").arg(kUserSlots));
        return false;
    }
    PlaceLocal(library, slot, QStringLiteral("Library Copy Local"));
    return true;
}

bool cLibraryManager::overwriteLocal(int DestLocalIndex, int SourceWorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(SourceWorkingIndex);
    if (!element)
    {
        LOG_ERROR("%s Invalid working list index:%d", "overwriteLocal", SourceWorkingIndex);
        SetFileFailure(NoFileText(SourceWorkingIndex));
        return false;
    }
    const int slot = LocalSlotOfRow(DestLocalIndex);
    if (slot < 0 || slot >= kUserSlots || !mRecipient)
    {
        LOG_ERROR("%s local Library number:%d invalid", "overwriteLocal", slot);
        SetFileFailure(NoLocalText(DestLocalIndex));
        return false;
    }
    // Checked in a temporary, read once: a damaged file never touches the
    // library in the slot, and the library placed is the one whose name was
    // checked, whatever the file's name holds a moment later.
    cLibrary library;
    QString holding;
    // An empty holding means that ReadWorkingLibrary has reported the failure itself; a second
    // text here would replace that reason.
    if (!ReadWorkingLibrary(element, library, QStringLiteral("Library Overwrite Local"), &holding))
    {
        if (!holding.isEmpty())
        {
            SetFileFailure(cFileIO::NotAsNamedLine(QStringLiteral("library file"), QStringLiteral("LIBRARY"),
                                                   element->buttonText(), QFileInfo(element->subtext()).fileName(),
                                                   true, holding, QStringLiteral("nothing was overwritten")));
            // Comes after the message, which still needs the old row's text and path. The rebuilt
            // list then shows the name that the file really holds.
            RebuildStorageLibModelAtPath(WorkingLibraryFolder(), false);
        }
        return false;
    }
    cTakenFile::Step("checked");
    PlaceLocal(library, slot, QStringLiteral("Library Overwrite Local"));
    // The rows are sorted again by name: the one overwritten stays picked.
    mUserLibModel->setCurrentIndex(mUserLibModel->indexForValue(slot));
    return true;
}

bool cLibraryManager::copyLocalToWorking(int LocalIndex)
{
    SetFileFailure(QString());
    const int slot = LocalSlotOfRow(LocalIndex);
    // Only the missing row is handled here; the upper bound and the validity of the slot are
    // checked in CopyValidSlot.
    if (slot < 0)
    {
        LOG_ERROR("%s No local library found at index:%d", "copyLocalToWorking", LocalIndex);
        SetFileFailure(NoLocalText(LocalIndex));
        return false;
    }
    cLibrary library;
    if (!CopyValidSlot(slot, library, "copyLocalToWorking"))
    {
        SetFileFailure(EmptySlotText(slot));
        return false;
    }
    const QString folder = WorkingLibraryFolder();
    if (folder.isEmpty())
    {
        SetFileFailure(QStringLiteral("No working folder: nothing was copied."));
        return false;
    }
    const int number = FirstFreeLibraryNumber(folder);
    if (number < 0)
    {
        SetFileFailure(QStringLiteral("The working folder's library files LIB000 to LIB%1 are all in use: nothing "
                                      "was copied.")
                           .arg(kWorkingNumbers - 1, 3, 10, QLatin1Char('0')));
        return false;
    }
    cFileIO::ClearLastFailure();
    const bool saved = SaveLibraryToPath(library, folder, LibraryFileName(number));
    if (!saved)
        Report(
            QStringLiteral("Library Copy to Working"),
            NotDoneText(library, QStringLiteral("saved"), QStringLiteral("The library files were kept as they were.")));
    // Also done after a failed save, so that the list follows the folder in either case.
    RebuildStorageLibModelAtPath(folder, false);
    return saved;
}

// The order protects the file on disk: rows and slot are checked first, then the new content is
// written completely under a staging name, and only then is the old file taken and its library
// name checked. A full disk is thus noticed while the old file still lies untouched in its place.
bool cLibraryManager::overwriteWorking(int DestWorkingIndex, int SourceLocalIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(DestWorkingIndex);
    if (!element)
    {
        LOG_ERROR("%s Invalid working list index:%d", "overwriteWorking", DestWorkingIndex);
        SetFileFailure(NoFileText(DestWorkingIndex));
        return false;
    }
    const int slot = LocalSlotOfRow(SourceLocalIndex);
    if (slot < 0)
    {
        LOG_ERROR("%s No local library found at source index:%d", "overwriteWorking", SourceLocalIndex);
        SetFileFailure(NoLocalText(SourceLocalIndex));
        return false;
    }
    cLibrary library;
    if (!CopyValidSlot(slot, library, "overwriteWorking"))
    {
        SetFileFailure(EmptySlotText(slot));
        return false;
    }
    const int number = element->value();
    // The file is replaced as what was taken from its name and found to
    // hold the library the row shows, never by its path again.
    const sNamedFile named = NamedLibraryFile(number, element->buttonText());
    const QString target = QDir(named.folder).filePath(named.file);
    // Ends each attempt made from here on. Rebuilding may move the row, so it is picked again by
    // file number, whether or not anything was saved.
    const auto done = [&](bool saved)
    {
        RebuildStorageLibModelAtPath(named.folder, false);
        mStorageUserLibModel->setCurrentIndex(mStorageUserLibModel->indexForValue(number));
        return saved;
    };
    const auto notSaved = [&]
    {
        Report(QStringLiteral("Library Overwrite"),
               NotDoneText(library, QStringLiteral("saved"),
                           QStringLiteral("The library file it was to replace was kept as it was.")));
        return done(false);
    };
    cFileIO::ClearLastFailure();
    if (QFileInfo(target).isSymLink())
    {
        // Set by hand because no file operation has failed; without it the message would give
        // "Unknown error" as the reason.
        cFileIO::SetLastFailure(QStringLiteral("The file is a link"));
        LOG_ERROR("%s Refused link: %s", "overwriteWorking", target.toLatin1().constData());
        return notSaved();
    }
    // The new file whole on the disk before anything is taken.
    cStagedFile staged(target);
    // The steps run strictly in this order and stop at the first failure, whose error number is
    // then turned into the text that notSaved quotes.
    if (!staged.Open() || !staged.Write(ImageOf(library)) || staged.Seal() != 0)
    {
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(staged.Error())));
        LOG_ERROR("cLibraryManager::%s ERROR Failed to save Library File: %s", "SaveLibraryToPath",
                  target.toLatin1().constData());
        return notSaved();
    }
    cTakenFile taken(named.folder, named.file);
    QString line;
    // Failed is a fault of the system and is reported as an error. NotNamed means that the file no
    // longer holds the library the row showed: that is a refusal, so only its line is kept and the
    // list is refreshed.
    switch (TakeAsNamed(named, taken, QStringLiteral("nothing was overwritten"), &line))
    {
        case eTakenAsNamed::Failed: return notSaved();
        case eTakenAsNamed::NotNamed: SetFileFailure(line); return done(false);
        case eTakenAsNamed::Named: break;
    }
    // EEXIST means that another file appeared under the name after the old one was taken. It is
    // not overwritten, and the user is told so in a line instead of an error report.
    if (const int error = taken.Replace(staged); error == EEXIST)
    {
        SetFileFailure(NameTakenMeanwhileLine(named, taken, QStringLiteral("nothing was overwritten")));
        return done(false);
    }
    else if (error != 0)
        return notSaved();
    return done(true);
}

bool cLibraryManager::deleteWorking(int WorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(WorkingIndex);
    if (!element)
    {
        LOG_ERROR("%s Invalid working list index:%d", "deleteWorking", WorkingIndex);
        SetFileFailure(NoFileText(WorkingIndex));
        return false;
    }
    // Taken aside in one rename and read there: the file removed is the
    // one found to hold the library the row shows, or none.
    const sNamedFile named = NamedLibraryFile(element->value(), element->buttonText());
    // Quotes the name from the row and the reason left in cFileIO, and returns without rebuilding
    // the list.
    const auto notDeleted = [&]
    {
        Report(QStringLiteral("Library Delete"), QStringLiteral("Library \"") + named.name +
                                                     QStringLiteral("\" was not deleted: ") + cFileIO::LastFailure() +
                                                     QStringLiteral("."));
        return false;
    };
    QString line;
    const eTakenAsNamed outcome = DeleteAsNamed(named, &line);
    if (outcome == eTakenAsNamed::Failed)
        return notDeleted();
    if (outcome == eTakenAsNamed::NotNamed)
        SetFileFailure(line);
    // After a refusal the list is rebuilt as well, because the row was found to be out of date.
    // Only a file that was really deleted answers true.
    RebuildStorageLibModelAtPath(named.folder, false);
    return outcome == eTakenAsNamed::Named;
}

// ---------------------------------------------------------------------------
// The commands on the items a question named

namespace
{
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
}  // namespace

// No value means no such slot or no valid library in it. An empty string is something else: a
// valid library without a name.
std::optional<QString> cLibraryManager::UserLibraryName(int slot) const
{
    if (!mRecipient || slot < 0 || slot >= kUserSlots)
        return std::nullopt;
    cCMNetLocker lock;
    const cLibrary& library = mRecipient->mSlots[size_t(slot)];
    if (!library.IsValid())
        return std::nullopt;
    const sLibrary& data = library.Data();
    return QString::fromLatin1(data.name, qsizetype(strnlen(data.name, sizeof data.name)));
}

// Finds the row for the file number and library name that a question showed, or answers -1 with
// the reason set and the list rebuilt. If the question named "Kick" in number 7 and LIB007.DAT now
// holds "Snare", the answer is -1, even while the list still shows "Kick".
int cLibraryManager::StorageRowOfFile(int number, const QString& name, const QString& nothing)
{
    // LIBRARY itself says which library the file holds now: the list may
    // not have followed another program's change yet.
    const QString folder = WorkingLibraryFolder();
    const QString fileName = number >= 0 && number <= 999 ? LibraryFileName(number) : QString();
    const QString path = QDir(folder).filePath(fileName);
    // An out-of-range number leaves the file name empty, and the path would then be the folder
    // itself; an empty folder would give a path in the current directory. Both are ruled out
    // before the disk is asked.
    const bool there = !fileName.isEmpty() && !folder.isEmpty() && QFileInfo(path).isFile();
    QString now;
    if (there)
    {
        const cQtWorkingFSManager::sWorkingFSEntry entry = GetLibraryFileInfo(path);
        now = entry.name.isEmpty() ? fileName : entry.name;
    }
    const auto named = [&](int row)
    {
        const iQtMenuItemInterface* element = StorageElement(row);
        return element && element->value() == number && element->buttonText() == name;
    };
    if (there && now == name)
    {
        int row = mStorageUserLibModel->indexForValue(number);
        // The disk agrees with the question but the list does not, so the list is behind: one
        // rebuild should bring the row. It is checked again below, because the rebuild empties the
        // list when the folder has become unusable.
        if (!named(row))
        {
            RebuildStorageLibModelAtPath(folder, false);
            row = mStorageUserLibModel->indexForValue(number);
        }
        if (named(row))
            return row;
    }
    const QString which = fileName.isEmpty() ? QStringLiteral("number %1").arg(number) : fileName;
    SetFileFailure(cFileIO::NotAsNamedLine(QStringLiteral("library file"), QStringLiteral("LIBRARY"), name, which,
                                           there, now, nothing));
    LOG_ERROR("%s %s", "StorageRowOfFile", mLastFileFailure.toUtf8().constData());
    RebuildStorageLibModelAtPath(folder, false);
    return -1;
}

// The counterpart for the show's slots: the slot itself is asked first, then the list, which is
// rebuilt once if it lags behind.
int cLibraryManager::LocalRowOfSlot(int slot, const QString& name, const QString& nothing)
{
    const std::optional<QString> now = UserLibraryName(slot);
    if (now && *now == name)
    {
        int row = mUserLibModel->indexForValue(slot);
        const auto named = [&](int at)
        {
            const iQtMenuItemInterface* element = at >= 0 ? mUserLibModel->ItemAt(at) : nullptr;
            return element && element->value() == slot && element->buttonText() == name;
        };
        if (!named(row))
        {
            RebuildUserLibModelsSlot();
            row = mUserLibModel->indexForValue(slot);
        }
        if (named(row))
            return row;
    }
    const QString which = QStringLiteral("Show library %1").arg(slot, 3, 10, QLatin1Char('0'));
    // Three different reasons: the slot is empty, it holds the library but no row shows it, or it
    // holds another. For slot 5, asked about as "Vox" and now holding "Choir", the last gives:
    // Show library 005 is now "Choir", no longer "Vox": nothing was overwritten.
    if (!now)
        SetFileFailure(which + QStringLiteral(" no longer holds ") + Quoted(name) + QStringLiteral(": ") + nothing +
                       QLatin1Char('.'));
    else if (*now == name)
        SetFileFailure(which + QStringLiteral(" ") + Quoted(name) + QStringLiteral(" is not listed now: ") + nothing +
                       QLatin1Char('.'));
    else
        SetFileFailure(which + QStringLiteral(" is now ") + Quoted(*now) + QStringLiteral(", no longer ") +
                       Quoted(name) + QStringLiteral(": ") + nothing + QLatin1Char('.'));
    LOG_ERROR("%s %s", "LocalRowOfSlot", mLastFileFailure.toUtf8().constData());
    RebuildUserLibModelsSlot();
    return -1;
}

bool cLibraryManager::overwriteWorkingFile(int FileNumber, QString FileName, int SourceSlot, QString SourceName)
{
    const QString nothing = QStringLiteral("nothing was overwritten");
    const int local = LocalRowOfSlot(SourceSlot, SourceName, nothing);
    // Returns before overwriteWorking is entered, since that begins by clearing the failure text
    // and the reason just set would be lost.
    if (local < 0)
        return false;
    // This lookup may rebuild the list of files but not that of the slots, so the local row found
    // above still holds.
    const int row = StorageRowOfFile(FileNumber, FileName, nothing);
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    return overwriteWorking(row, local);
}

bool cLibraryManager::overwriteLocalFromFile(int DestSlot, QString DestName, int FileNumber, QString FileName)
{
    const QString nothing = QStringLiteral("nothing was overwritten");
    // The file is looked up first, so when both file and slot have changed the user hears about
    // the file.
    const int row = StorageRowOfFile(FileNumber, FileName, nothing);
    if (row < 0)
        return false;
    const int local = LocalRowOfSlot(DestSlot, DestName, nothing);
    if (local < 0)
        return false;
    cTakenFile::Step("looked");
    return overwriteLocal(local, row);
}

bool cLibraryManager::deleteWorkingFile(int FileNumber, QString FileName)
{
    // This look only turns an outdated question away early. The file can still change afterwards,
    // so deleteWorking compares the name once more on the file it has taken aside.
    const int row = StorageRowOfFile(FileNumber, FileName, QStringLiteral("nothing was deleted"));
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    return deleteWorking(row);
}
