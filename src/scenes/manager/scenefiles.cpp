// The scene files of cSceneManager: names, listing, reading and writing one
// scene image per file, import and export of all slots, the local file that
// follows every offline change of a stored scene, and the copy commands
// between the local scenes and the working folder's "SCENES".
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "mirror/state/scene.h"
#include "platform/rename/stagedfile.h"
#include "platform/share/filesharer.h"
#include "protocol/wire/log.h"
#include "scenes/manager/scenedriver.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/files/takenfile.h"
#include "services/host/onlinesession.h"

namespace
{
// The whole name of a scene file, upper case, three digits, nothing after
// (not even a line end).
const QRegularExpression& SceneFilePattern()
{
    // Built once, on first use. The anchored form must match the whole name: "SCENE012.DAT"
    // passes, while "SCENE12.DAT" and "scene012.dat" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("SCENE[0-9]{3}\\.DAT")));
    return pattern;
}

// The summary of a scene read from a file: a damaged scene has no name, so
// that its row shows the file name.
sSceneInfo SummaryOf(const cScene& scene)
{
    sSceneInfo info;
    // The untouched info stands for a damaged scene. Listing code reads its stored member as the
    // validity of the file.
    if (!scene.IsValid())
        return info;
    const sNVData& data = scene.Data();
    info.format = data.format;
    info.version[0] = data.version.major;
    info.version[1] = data.version.minor;
    info.version[2] = data.version.patch;
    info.version[3] = data.version.fourth;
    info.stored = true;
    info.hasFilter = scene.HasFilter();
    info.name = scene.GetName();
    return info;
}

QString CanonicalFolder(const QString& folder)
{
    // A folder that is empty or does not exist gives an empty string, which cannot equal the real
    // folder of an existing file in IsShareableSceneFile.
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}
}  // namespace

// ---------------------------------------------------------------------------
// Names, listing, reading

QString cSceneManager::SceneFileName(int number)
{
    // 7 gives "SCENE007.DAT". The number is padded but not cut, so 1000 would give a four-digit
    // name that the pattern rejects; numbers must stay within 0 to 999.
    return QStringLiteral("SCENE%1.DAT").arg(number, 3, 10, QLatin1Char('0'));
}

bool cSceneManager::IsSceneFileName(const QString& name) { return SceneFilePattern().match(name).hasMatch(); }

QStringList cSceneManager::ListSceneFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // With exactly three digits, name order is also number order. NextFreeSceneNumber relies on
    // that to find gaps in one pass.
    QStringList names =
        QDir(folder).entryList({QStringLiteral("SCENE???.DAT")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // The wildcard lets any three characters through, such as "SCENEabc.DAT", so the names are
    // checked again for digits.
    names.removeIf([](const QString& name) { return !SceneFilePattern().match(name).hasMatch(); });
    return names;
}

// Returns the lowest unused number. With files 000, 001 and 003 the step from 1 to 3 is larger
// than 1, so the result is 2; an empty folder gives 0.
int cSceneManager::NextFreeSceneNumber(const QString& folder)
{
    int previous = -1;
    for (const QString& name : ListSceneFiles(folder))
    {
        const int n = cQtWorkingFSManager::NumberFromName(name);
        if (n - previous > 1)
            return previous + 1;
        previous = n;
    }
    // Without a gap the next number is used, up to 998. After that, -1 tells callers there is no
    // number left, and they must test for it before building a file name.
    return previous < 998 ? previous + 1 : -1;
}

// Ends in a slash, so callers append the file name directly. WorkingSceneFolder makes no such
// promise, and its users add the separator themselves.
QString cSceneManager::LocalSceneFolder() { return cFileIO::GetCurrentShowDirectory() + QLatin1Char('/'); }

QString cSceneManager::WorkingSceneFolder() const
{
    // Empty without a file system manager; ListSceneFiles then returns an empty list instead of
    // reading the current directory.
    return mWorkingFSManager ? mWorkingFSManager->scenesPath() : QString();
}

// SUCCESS means only that the file could be read. A short or damaged file also returns SUCCESS and
// leaves the scene invalid, so callers have to test IsValid() as well. NOT_FOUND covers a null
// scene and a failed read.
int cSceneManager::InitSceneFromPath(cScene* scene, const QString& path)
{
    QByteArray bytes;
    if (!scene || cFileIO::LoadFromFile(bytes, path, kSceneFileSize) != 0)
    {
        LOG_ERROR("%s(Scene,%s) FAILED", "InitSceneFromPath", path.toLatin1().constData());
        return NOT_FOUND;
    }
    if (bytes.size() < kSceneFileSize)
    {
        // Nothing past the bytes read is looked at: a short file is no scene.
        LOG_ERROR("%s(Scene,%s) Short file:%d", "InitSceneFromPath", path.toLatin1().constData(), int(bytes.size()));
        scene->SetValid(false);
        return SUCCESS;
    }
    scene->LoadImage(reinterpret_cast<const UBYTE*>(bytes.constData()), size_t(bytes.size()), true);
    return SUCCESS;
}

int cSceneManager::InitSceneFromResource(cScene* scene, const QString& name)
{
    // The ":/" prefix makes Qt read from the resources built into the program, so the same loading
    // path serves both kinds of file.
    return InitSceneFromPath(scene, QStringLiteral(":/") + name);
}

sSceneInfo cSceneManager::ReadSceneInfoFromFile(const QString& path)
{
    auto scene = std::make_unique<cScene>();
    // An unreadable file and a damaged one give the same empty summary; a caller who must tell
    // them apart has to use InitSceneFromPath.
    if (InitSceneFromPath(scene.get(), path) != SUCCESS)
        return {};
    return SummaryOf(*scene);
}

void cSceneManager::GetSceneDirsAndNames(const QString& folder, QList<cQtWorkingFSManager::sWorkingFSEntry>& entries,
                                         bool sort)
{
    // Damaged files stay in the list, with an empty name and their valid flag off, so that the
    // user can still see and delete them.
    entries.clear();
    for (const QString& name : ListSceneFiles(folder))
    {
        const QString path = folder + QLatin1Char('/') + name;
        const sSceneInfo info = ReadSceneInfoFromFile(path);
        if (!info.stored)
            LOG_ERROR("%s Invalid scene found at path:%s", "GetSceneDirsAndNames", path.toLatin1().constData());
        entries.append({QString::fromLatin1(info.name.c_str()), name, 0, info.stored});
    }
    // Names compare without regard to case, and the stable sort leaves equal names in file number
    // order. Entries without a name come first.
    if (sort)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
}

// ---------------------------------------------------------------------------
// Writing and deleting

cSceneManager::eSaveResult cSceneManager::SaveSlotToFolder(const QString& folder, int slot, int number,
                                                           QByteArray& buffer)
{
    // Catches the -1 of NextFreeSceneNumber before it can become a file name.
    if (number < 0)
        return eSaveResult::Failed;
    buffer.resize(kSceneFileSize);
    // The buffer belongs to the caller and is reused from slot to slot. Filling it each time keeps
    // bytes of the previous scene out of any part that the image does not write.
    buffer.fill(char(0xFF));
    if (!GetSceneImage(reinterpret_cast<UBYTE*>(buffer.data()), size_t(buffer.size()), slot))
        return eSaveResult::EmptySlot;
    // A scene file is a scene image even when the slot's came from a show
    // (byte 0 is outside the checksum).
    buffer[0] = char(kSceneImageKind);
    if (cFileIO::SaveToFileInFolder(buffer, folder, SceneFileName(number)) != 0)
    {
        LOG_ERROR("%s Failed to save scene:%s", "SaveLocalSceneToPath",
                  QDir(folder).filePath(SceneFileName(number)).toLatin1().constData());
        return eSaveResult::Failed;
    }
    return eSaveResult::Saved;
}

bool cSceneManager::SaveLocalSceneToPath(const QString& folder, int slot, int number)
{
    QByteArray buffer;
    // An empty slot and a failed write both give false. copyLocalToWorking tells them apart by
    // whether cFileIO has a failure text.
    return SaveSlotToFolder(folder, slot, number, buffer) == eSaveResult::Saved;
}

bool cSceneManager::SaveLocalScenesToPath(const QString& folder)
{
    // Every new file first, then the files of empty slots go: a show's
    // scenes are never all missing at once, and a slot whose write failed
    // keeps its old file.
    QSet<int> kept;
    bool whole = true;
    QByteArray buffer;
    for (int i = 0; i < kMaxScenes; ++i)
    {
        // Slot and file number are the same here. An empty slot is no failure; a failed write
        // makes the result false, but the loop goes on to save the remaining slots.
        const eSaveResult result = SaveSlotToFolder(folder, i, i, buffer);
        whole = whole && result != eSaveResult::Failed;
        if (result != eSaveResult::EmptySlot)
            kept.insert(i);
    }
    // If slot 5 is empty, SCENE005.DAT goes. Files numbered kMaxScenes or higher go too, as no
    // slot can have put their number in the kept set.
    for (const QString& name : ListSceneFiles(folder))
    {
        if (kept.contains(cQtWorkingFSManager::NumberFromName(name)))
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

namespace
{
// The name of the first free number of a folder's scene files, "" when
// there is none.
QString FreeSceneFileName(const QString& folder)
{
    const int free = cSceneManager::NextFreeSceneNumber(folder);
    return free < 0 ? QString() : cSceneManager::SceneFileName(free);
}
}  // namespace

void cSceneManager::RecoverSceneFiles(const QString& folder)
{
    // The free name is worked out when it is asked for, not in advance, so it reflects the files
    // in the folder at that moment.
    cTakenFile::Recover(folder, &IsSceneFileName, [folder] { return FreeSceneFileName(folder); });
}

void cSceneManager::DeleteAllScenesAtPath(const QString& folder)
{
    // A file that cannot be deleted is logged and the rest are still tried. The caller gets no
    // result.
    for (const QString& name : ListSceneFiles(folder))
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (cFileIO::DeleteFile(path) != 0)
            LOG_ERROR("Delete %s FAILED!", path.toLatin1().constData());
    }
}

namespace
{
// What a save that failed tells the user: what was not saved and why, in
// the system's words.
QString NotSavedText(const QString& what, const QString& after)
{
    // The text is the last failure recorded by cFileIO, so callers clear it before they start;
    // otherwise an older reason could be shown.
    const QString why = cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
    return what + QStringLiteral(" was not saved: ") + why + QStringLiteral(". ") + after;
}
// Slots count from 0 and the user from 1: slot 4 reads "Scene 5". The 64-bit sum keeps the largest
// int from overflowing.
QString SceneNumberText(int number) { return QStringLiteral("Scene %1").arg(qint64(number) + 1); }
}  // namespace

// Brings the slot's own file in line with the slot, so it must be called after the slot has
// changed. A filled slot is written, an empty one has its file removed. Online it does nothing.
void cSceneManager::SaveLocalSceneFile(int slot)
{
    if (iOnlineSession::IsOnline())
        return;
    const QString folder = LocalSceneFolder();
    QByteArray buffer;
    cFileIO::ClearLastFailure();
    switch (SaveSlotToFolder(folder, slot, slot, buffer))
    {
        case eSaveResult::Saved:
            // The row keeps the path of its file as subtext, and sharing reads it from there.
            if (cSceneMenuItem* element = SceneElement(slot))
                element->setSubtext(folder + SceneFileName(slot));
            break;
        case eSaveResult::EmptySlot: DeleteLocalSceneFile(slot); break;
        case eSaveResult::Failed:
            // The old file stays; the scene itself stays stored in the
            // editor, to be saved once there is room.
            Report(
                QStringLiteral("Scene Store"),
                NotSavedText(SceneNumberText(slot),
                             QStringLiteral("It is still stored in the editor; the working copy keeps its old file.")));
            break;
    }
}

void cSceneManager::DeleteLocalSceneFile(int slot)
{
    const QString path = LocalSceneFolder() + SceneFileName(slot);
    cFileIO::ClearLastFailure();
    // exists() follows links and is false for a link whose target is missing, so links are tested
    // separately and removed as well. Having no file at all is not an error.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && cFileIO::DeleteFile(path) != 0)
        // The scene is gone from the editor; its file would bring it back
        // at the next start.
        Report(QStringLiteral("Scene Delete"),
               SceneNumberText(slot) + QStringLiteral(" was not deleted from the working copy: ") +
                   cFileIO::LastFailure() +
                   QStringLiteral(". It is gone from the editor; the working copy keeps its file."));
    // The path is cleared even when the deletion failed, so the emptied row no longer offers the
    // old file for sharing.
    if (cSceneMenuItem* element = SceneElement(slot))
        element->setSubtext(QString());
}

// ---------------------------------------------------------------------------
// Import

void cSceneManager::ClearLocalScenes()
{
    // The rows themselves stay and only their content is emptied, because a row's position is its
    // slot number.
    for (iQtMenuItemInterface* element : mSceneModel->items()->items())
    {
        element->setButtonText(QString());
        element->setSubtext(QString());
        element->setType(EMPTY);
        element->setImageSource(QString());
    }
    ClearSceneFlags();
    mDriver->RequestRefresh();
}

void cSceneManager::ImportScenesFromPath(const QString& folder)
{
    ClearLocalScenes();
    int failures = 0;
    // The number in the name chooses the slot: SCENE012.DAT goes to slot 12. Unreadable, damaged
    // and out-of-range files are counted, and the import carries on.
    for (const QString& name : ListSceneFiles(folder))
        if (AddLocalSceneFromFileToIndex(folder + QLatin1Char('/') + name,
                                         unsigned(cQtWorkingFSManager::NumberFromName(name))) != SUCCESS)
            ++failures;
    if (failures != mLastImportFailureCount)
    {
        mLastImportFailureCount = failures;
        emit lastImportFailureCountChanged();
    }
    // ClearLocalScenes has already asked once. If a tick has run since, this asks again now that
    // the scenes are in place; if not, the two merge into one pull.
    mDriver->RequestRefresh();
}

int cSceneManager::AddLocalSceneFromFileToIndex(const QString& path, unsigned slot)
{
    auto scene = std::make_unique<cScene>();
    // Only a failed read ends here as NOT_FOUND. A short or damaged file passes as an invalid
    // scene and is refused as BAD_DATA by the next call.
    if (InitSceneFromPath(scene.get(), path) != SUCCESS)
        return NOT_FOUND;
    return AddLocalSceneToIndex(*scene, path, slot);
}

int cSceneManager::AddLocalSceneToIndex(const cScene& scene, const QString& path, unsigned slot)
{
    // Only a whole image that passed every check reaches the slot.
    cSceneMenuItem* element = SceneElement(int(slot));
    // StoreScene comes last, so nothing is stored unless the slot, its row and the scene have all
    // passed. A negative number turned unsigned becomes huge (-1 becomes 4294967295) and fails the
    // range test.
    if (slot >= unsigned(kMaxScenes) || !element || !scene.IsValid() || !StoreScene(scene, int(slot)))
    {
        LOG_ERROR("%s(%s,%d) Scene->IsValid() -> false", "AddLocalSceneFromFileToIndex", path.toLatin1().constData(),
                  int(slot));
        return BAD_DATA;
    }
    const sSceneInfo info = SummaryOf(scene);
    element->setButtonText(QString::fromLatin1(info.name.c_str()));
    element->setType(STORED);
    element->setSubtext(path);
    element->setImageSource(info.hasFilter ? QStringLiteral("qrc:/FilterIcon") : QString());
    return SUCCESS;
}

// ---------------------------------------------------------------------------
// The working folder's scene files

iQtMenuItemInterface* cSceneManager::StorageElement(int row) const
{
    // Null means that there is no such row, and the commands below check for it before using the
    // element.
    return row >= 0 ? mStorageModel->ItemAt(row) : nullptr;
}

// Shows the failure through the error route as well as in the failure property. Cases where only
// the list was out of date call SetFileFailure alone.
void cSceneManager::Report(const QString& title, const QString& text)
{
    SetFileFailure(text);
    ErrorRoute::Report(title, text);
}

void cSceneManager::SetFileFailure(const QString& text)
{
    // Signals real changes only. Commands first set an empty text, so a line from an earlier
    // failure does not outlive the next attempt.
    if (text == mLastFileFailure)
        return;
    mLastFileFailure = text;
    emit lastFileFailureChanged();
}

QString cSceneManager::DamagedText(const QString& path)
{
    return QStringLiteral("Scene file damaged: ") + QFileInfo(path).fileName();
}

void cSceneManager::RebuildStorageSceneModelAtPath(QString WorkingScenePath)
{
    RebuildStorageSceneModelAtPath(WorkingScenePath, false);
}

void cSceneManager::RebuildStorageSceneModelAtPath(QString WorkingScenePath, bool bClear)
{
    // Validity first: a change of it rebuilds the list on its own.
    const bool valid = mWorkingFSManager && mWorkingFSManager->evaluateWorkingDirIsValid();
    const iQtMenuItemInterface* current = mStorageModel->itemAtCurrentIndex();
    // The selection is remembered by file number, because sorting by name can move the same file
    // to another row. It is read before the list is cleared, while the element still exists.
    const int remembered = current ? current->value() : -1;
    const bool hadCurrent = current != nullptr;
    mStorageModel->items()->clear();
    mStorageModel->setCurrentIndex(-1);
    if (!valid)
        return;
    QList<cQtWorkingFSManager::sWorkingFSEntry> entries;
    GetSceneDirsAndNames(WorkingScenePath, entries, true);
    // With bClear set, or in a folder that cannot be written, the list stays empty even though the
    // files were read.
    if (!bClear && cFileIO::IsWritableDirectory(WorkingScenePath))
    {
        // Each row holds what later commands need: the scene name, or the file name when there is
        // none, the full path, and the file number as its value. The name is compared again with
        // the file before anything is changed.
        QList<iQtMenuItemInterface*> items;
        for (const auto& entry : entries)
            items.append(new cMenuItem(entry.name.isEmpty() ? entry.fileName : entry.name,
                                       WorkingScenePath + QLatin1Char('/') + entry.fileName, QString(), 0,
                                       cQtWorkingFSManager::NumberFromName(entry.fileName), entry.valid,
                                       mStorageModel->items()));
        mStorageModel->AppendItems(items);
    }
    // If the remembered file is gone, the selection stays at -1.
    if (hadCurrent)
    {
        const int row = mStorageModel->indexForValue(remembered);
        if (row >= 0)
            mStorageModel->setCurrentIndex(row);
    }
}

void cSceneManager::readWorkingFilesAgain()
{
    // A file written over in place by another program (the same file name,
    // another scene) changes no name in the folder, and its watch says
    // nothing: the names are read again whenever the page shows.
    if (mWorkingFSManager && mWorkingFSManager->workingDirIsValid())
        RebuildStorageSceneModelAtPath(WorkingSceneFolder(), false);
}

namespace
{
// Rows are counted from 1 for the user (in 64 bits: a row may be any int).
QString NoFileText(int row) { return QStringLiteral("No scene file is listed at row %1.").arg(qint64(row) + 1); }
QString UnreadableText(const iQtMenuItemInterface& element)
{
    const QString why = cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure();
    return QStringLiteral("The scene file \"") + element.buttonText() + QStringLiteral("\" could not be read: ") + why +
           QStringLiteral(".");
}
}  // namespace

bool cSceneManager::copyWorkingToLocal(int WorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(WorkingIndex);
    if (!element)
    {
        SetFileFailure(NoFileText(WorkingIndex));
        return false;
    }
    const QString path = element->subtext();
    QByteArray bytes;
    cFileIO::ClearLastFailure();
    if (cFileIO::LoadFromFile(bytes, path, kSceneFileSize) != 0)
    {
        Report(QStringLiteral("Scene Copy Local"), UnreadableText(*element));
        return false;
    }
    std::unique_ptr<cScene> scene;
    // Exactly one full image is accepted. Any other size leaves the pointer null and is reported
    // as damaged.
    if (bytes.size() == kSceneFileSize)
        scene = std::make_unique<cScene>(reinterpret_cast<const UBYTE*>(bytes.constData()), size_t(bytes.size()));
    if (!scene || !scene->IsValid())
    {
        Report(QStringLiteral("Scene Copy Local"), DamagedText(path));
        return false;
    }
    // The scene read is the scene the row shows, or nothing is copied.
    if (!IsSceneShown(*scene, path, element->buttonText(), QStringLiteral("nothing was copied")))
        return false;
    cTakenFile::Step("checked");
    // The row found is used directly as the slot number, so the scene model must keep its rows in
    // slot order.
    const int slot = mSceneModel->indexForType(EMPTY);
    if (slot < 0)
    {
        Report(QStringLiteral("Scene Copy Local"), QStringLiteral("No free slots for scene"));
        return false;
    }
    StoreScene(*scene, slot);
    // Follows StoreScene because it reads the image back from the slot. If writing the file fails,
    // it reports that itself and the copy still counts as done, since the scene is in the editor.
    SaveLocalSceneFile(slot);
    RefreshSceneMenuModelFromSceneArray();
    return true;
}

bool cSceneManager::copyLocalToWorking(int LocalIndex)
{
    SetFileFailure(QString());
    const QString folder = WorkingSceneFolder();
    if (!mWorkingFSManager || !mWorkingFSManager->evaluateWorkingDirIsValid())
    {
        // A working folder that cannot be written says why: SCENES's own
        // reason, or what else keeps the folder from use.
        const QString why = cFileIO::WhyNotWritable(folder);
        // Three messages are possible: the folder's own write problem comes first, then the
        // manager's description of the working folder, and a general text if neither gives a
        // reason.
        if (why.isEmpty() && mWorkingFSManager && !mWorkingFSManager->workingDirProblem().isEmpty())
            Report(QStringLiteral("Copy to Working"), SceneNumberText(LocalIndex) + QStringLiteral(" was not saved. ") +
                                                          mWorkingFSManager->workingDirProblem());
        else if (why.isEmpty())
            Report(QStringLiteral("Copy to Working"), QStringLiteral("Failed to save scene"));
        else
        {
            // NotSavedText takes its reason from the last failure, so the one found here is put
            // there first.
            cFileIO::SetLastFailure(why);
            Report(
                QStringLiteral("Copy to Working"),
                NotSavedText(SceneNumberText(LocalIndex), QStringLiteral("The scene files were kept as they were.")));
        }
        return false;
    }
    const int number = NextFreeSceneNumber(folder);
    if (number < 0)
    {
        Report(QStringLiteral("Copy to Working"),
               QStringLiteral("Failed to save scene to file. Exceeded Maximum Scenes."));
        LOG_ERROR("%s Failed to save scene:%d Maximum Exceeded", "copyLocalToWorking", LocalIndex);
        return false;
    }
    cFileIO::ClearLastFailure();
    if (!SaveLocalSceneToPath(folder + QLatin1Char('/'), LocalIndex, number))
    {
        // An empty slot has nothing to save; a write that failed says why.
        Report(
            QStringLiteral("Copy to Working"),
            cFileIO::LastFailure().isEmpty()
                ? QStringLiteral("Failed to save scene")
                : NotSavedText(SceneNumberText(LocalIndex), QStringLiteral("The scene files were kept as they were.")));
        return false;
    }
    // The count before the append is the index of the new row. That row carries just the file
    // number and is made current; a later rebuild fills in name and path and, as it remembers the
    // number, keeps the new file selected.
    const int row = mStorageModel->items()->count();
    mStorageModel->AppendItem(new cMenuItem(QString(), QString(), 0, number, mStorageModel->items()));
    mStorageModel->setCurrentIndex(row);
    return true;
}

sNamedFile cSceneManager::NamedSceneFile(int number, const QString& name) const
{
    const QString folder = WorkingSceneFolder();
    const QString file = SceneFileName(number);
    // The functions in this bundle capture by value, so it can be used after this method has
    // returned.
    return {folder,
            QStringLiteral("SCENES"),
            QStringLiteral("scene file"),
            file,
            name,
            [file](const QString& path)
            {
                // Follows the same rule as the row text: the scene name, or the file name if there
                // is none. The fallback is the captured name and not that of the path, which may
                // differ once the file has been taken aside.
                const sSceneInfo info = ReadSceneInfoFromFile(path);
                return info.name.empty() ? file : QString::fromLatin1(info.name.c_str());
            },
            [folder] { return FreeSceneFileName(folder); }};
}

bool cSceneManager::overwriteWorking(int DestWorkingIndex, int SourceLocalIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(DestWorkingIndex);
    if (!element)
    {
        SetFileFailure(NoFileText(DestWorkingIndex));
        return false;
    }
    // The file is replaced as what was taken from its name and found to
    // hold the scene the row shows, never by its path again.
    const sNamedFile named = NamedSceneFile(element->value(), element->buttonText());
    const QString target = QDir(named.folder).filePath(named.file);
    // Reports a failure and returns false. An empty failure text is the case of a source slot that
    // gave no image.
    const auto notSaved = [&]
    {
        Report(QStringLiteral("Scene Overwrite"),
               cFileIO::LastFailure().isEmpty()
                   ? QStringLiteral("Failed to save scene")
                   : NotSavedText(SceneNumberText(SourceLocalIndex),
                                  QStringLiteral("The scene file it was to replace was kept as it was.")));
        return false;
    };
    cFileIO::ClearLastFailure();
    QByteArray buffer(kSceneFileSize, char(0xFF));
    // The source is fetched before the disk is touched, so an empty slot leaves the working files
    // alone.
    if (!GetSceneImage(reinterpret_cast<UBYTE*>(buffer.data()), size_t(buffer.size()), SourceLocalIndex))
        return notSaved();
    buffer[0] = char(kSceneImageKind);
    // A link is refused, so the scene file replaced is one that really lies in the folder.
    if (QFileInfo(target).isSymLink())
    {
        cFileIO::SetLastFailure(QStringLiteral("The file is a link"));
        LOG_ERROR("%s Refused link: %s", "overwriteWorking", target.toLatin1().constData());
        return notSaved();
    }
    // The new file whole on the disk before anything is taken.
    cStagedFile staged(target);
    // The steps run in this order and stop at the first failure. Its reason is copied to cFileIO
    // at once, because notSaved reads it from there.
    if (!staged.Open() || !staged.Write(buffer) || staged.Seal() != 0)
    {
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(staged.Error())));
        LOG_ERROR("%s Failed to save scene:%s", "SaveLocalSceneToPath", target.toLatin1().constData());
        return notSaved();
    }
    cTakenFile taken(named.folder, named.file);
    QString line;
    // Failed is a system error and is reported. NotNamed means the file does not hold the scene
    // shown, so the user gets the explanation and a fresh list. Only Named goes on to the
    // replacement.
    switch (TakeAsNamed(named, taken, QStringLiteral("nothing was overwritten"), &line))
    {
        case eTakenAsNamed::Failed: return notSaved();
        case eTakenAsNamed::NotNamed:
            SetFileFailure(line);
            RebuildStorageSceneModelAtPath(named.folder, false);
            return false;
        case eTakenAsNamed::Named: break;
    }
    // EEXIST means that another file has appeared under the name since the old one was taken. It
    // is not overwritten; the list is read again instead.
    if (const int error = taken.Replace(staged); error == EEXIST)
    {
        SetFileFailure(NameTakenMeanwhileLine(named, taken, QStringLiteral("nothing was overwritten")));
        RebuildStorageSceneModelAtPath(named.folder, false);
        return false;
    }
    else if (error != 0)
        return notSaved();
    RebuildStorageSceneModelAtPath(named.folder, false);
    return true;
}

bool cSceneManager::overwriteLocal(int DestLocalIndex, int SourceWorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(SourceWorkingIndex);
    if (!element)
    {
        Report(QStringLiteral("Scene Overwrite Local"), QStringLiteral("Source out of range or missing"));
        return false;
    }
    const QString path = element->subtext();
    if (DestLocalIndex < 0 || DestLocalIndex >= kMaxScenes)
    {
        Report(QStringLiteral("Scene Overwrite Local"), QStringLiteral("Unexpected Result:%1").arg(int(OUT_OF_RANGE)));
        LOG_ERROR("%s Unexpected Result:%d", "overwriteLocal", int(OUT_OF_RANGE));
        return false;
    }
    // One read: the scene checked is the scene placed, whatever the file's
    // name holds a moment later.
    cFileIO::ClearLastFailure();
    auto scene = std::make_unique<cScene>();
    // A short or damaged file gets past this test as an invalid scene. Its row shows the file
    // name, so it also passes IsSceneShown, and AddLocalSceneToIndex then refuses it, which leads
    // to the damaged message.
    if (InitSceneFromPath(scene.get(), path) != SUCCESS)
    {
        Report(QStringLiteral("Scene Overwrite Local"),
               QStringLiteral("Failed to load file from working: ") +
                   (cFileIO::LastFailure().isEmpty() ? QStringLiteral("Unknown error") : cFileIO::LastFailure()));
        return false;
    }
    if (!IsSceneShown(*scene, path, element->buttonText(), QStringLiteral("nothing was overwritten")))
        return false;
    cTakenFile::Step("checked");
    if (AddLocalSceneToIndex(*scene, path, unsigned(DestLocalIndex)) != SUCCESS)
    {
        Report(QStringLiteral("Scene Overwrite Local"), DamagedText(path));
        return false;
    }
    // Adding the scene set the row's path to the working file. Offline, a successful save replaces
    // it with the path of the local file.
    SaveLocalSceneFile(DestLocalIndex);
    emit sceneMenuModelChanged();
    return true;
}

// Whether the scene read from the file at `path` is the one the row
// showed as `shown` (its name, or the file's name when it has none); if
// not, the line says what the file holds and what was not done, and the
// list is read again.
bool cSceneManager::IsSceneShown(const cScene& scene, const QString& path, const QString& shown,
                                 const QString& nothingDone)
{
    const QString file = QFileInfo(path).fileName();
    const sSceneInfo info = SummaryOf(scene);
    const QString holding = info.name.empty() ? file : QString::fromLatin1(info.name.c_str());
    // If the row shows "Intro" and the file now holds "Finale", the command stops. A file without
    // a usable name matches when the row shows its file name.
    if (holding == shown)
        return true;
    SetFileFailure(cFileIO::NotAsNamedLine(QStringLiteral("scene file"), QStringLiteral("SCENES"), shown, file, true,
                                           holding, nothingDone));
    // This clears the list the caller's element came from, so a caller that gets false must return
    // without using that element again.
    RebuildStorageSceneModelAtPath(WorkingSceneFolder(), false);
    return false;
}

bool cSceneManager::deleteWorking(int DestWorkingIndex)
{
    SetFileFailure(QString());
    const iQtMenuItemInterface* element = StorageElement(DestWorkingIndex);
    if (!element)
    {
        SetFileFailure(NoFileText(DestWorkingIndex));
        return false;
    }
    // Taken aside in one rename and read there: the file removed is the
    // one found to hold the scene the row shows, or none.
    const sNamedFile named = NamedSceneFile(element->value(), element->buttonText());
    // Uses the name copied into the bundle and needs no list element.
    const auto notDeleted = [&]
    {
        Report(QStringLiteral("Scene Delete"), QStringLiteral("Scene \"") + named.name +
                                                   QStringLiteral("\" was not deleted: ") + cFileIO::LastFailure() +
                                                   QLatin1Char('.'));
        return false;
    };
    QString line;
    // A system error is reported and leaves the list as it is. Otherwise the list is rebuilt, and
    // the result is true only if the file held the scene shown and was removed.
    const eTakenAsNamed outcome = DeleteAsNamed(named, &line);
    if (outcome == eTakenAsNamed::Failed)
        return notDeleted();
    if (outcome == eTakenAsNamed::NotNamed)
        SetFileFailure(line);
    RebuildStorageSceneModelAtPath(named.folder, false);
    return outcome == eTakenAsNamed::Named;
}

// Finds the row for a file that the user chose by number and name, or sets the failure text and
// returns -1. The row holds only until the next rebuild, so callers pass it on at once.
int cSceneManager::StorageRowOfFile(int number, const QString& name, const QString& nothing)
{
    // SCENES itself says which scene the file holds now: the list may not
    // have followed another program's change yet.
    const QString folder = WorkingSceneFolder();
    // A number outside 0 to 999 has no file name. It counts as not there, and the message then
    // mentions the bare number.
    const QString fileName = number >= 0 && number <= 999 ? SceneFileName(number) : QString();
    const QString path = folder + QLatin1Char('/') + fileName;
    const bool there = !fileName.isEmpty() && !folder.isEmpty() && QFileInfo(path).isFile();
    QString now;
    if (there)
    {
        const sSceneInfo info = ReadSceneInfoFromFile(path);
        now = info.name.empty() ? fileName : QString::fromLatin1(info.name.c_str());
    }
    // Both number and name must match: the number alone could find a row that still shows an older
    // scene. A row of -1 gives no element and so no match.
    const auto named = [&](int row)
    {
        const iQtMenuItemInterface* element = StorageElement(row);
        return element && element->value() == number && element->buttonText() == name;
    };
    int row = -1;
    if (there && now == name)
    {
        row = mStorageModel->indexForValue(number);
        // The disk agrees with the request but the list does not, so it is rebuilt once and
        // searched again.
        if (!named(row))
        {
            RebuildStorageSceneModelAtPath(folder, false);
            row = mStorageModel->indexForValue(number);
        }
        if (named(row))
            return row;
    }
    const QString which = fileName.isEmpty() ? QStringLiteral("number %1").arg(number) : fileName;
    SetFileFailure(cFileIO::NotAsNamedLine(QStringLiteral("scene file"), QStringLiteral("SCENES"), name, which, there,
                                           now, nothing));
    LOG_ERROR("%s %s", "StorageRowOfFile", mLastFileFailure.toUtf8().constData());
    // The refusal also refreshes the list, so the user sees what the folder holds now.
    RebuildStorageSceneModelAtPath(folder, false);
    return -1;
}

bool cSceneManager::LocalSceneIsNamed(int slot, bool stored, const QString& name, const QString& nothing)
{
    // The range is tested first because SlotChange is then asked about this slot.
    if (slot < 0 || slot >= kMaxScenes)
    {
        SetFileFailure(QStringLiteral("There is no local scene %1: ").arg(qint64(slot) + 1) + nothing +
                       QLatin1Char('.'));
        return false;
    }
    // An empty answer means that the slot is still as the user saw it. Slot 4 appears in the text
    // as "Local scene 005".
    const QString change =
        SlotChange(slot, stored, name, QStringLiteral("Local scene %1").arg(slot + 1, 3, 10, QLatin1Char('0')));
    if (change.isEmpty())
        return true;
    SetFileFailure(change + QStringLiteral(": ") + nothing + QLatin1Char('.'));
    LOG_ERROR("%s %s", "LocalSceneIsNamed", mLastFileFailure.toUtf8().constData());
    return false;
}

bool cSceneManager::overwriteWorkingFile(int FileNumber, QString FileName, int SourceSlot, QString SourceName)
{
    const QString nothing = QStringLiteral("nothing was overwritten");
    // The source must be a stored scene with the expected name. This check comes first, so a
    // changed slot is reported before the folder is looked at.
    if (!LocalSceneIsNamed(SourceSlot, true, SourceName, nothing))
        return false;
    const int row = StorageRowOfFile(FileNumber, FileName, nothing);
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    // The file is checked once more there, after it has been taken from its name, since it may
    // change between the two steps.
    return overwriteWorking(row, SourceSlot);
}

bool cSceneManager::overwriteLocalFromFile(int DestSlot, bool DestStored, QString DestName, int FileNumber,
                                           QString FileName)
{
    const QString nothing = QStringLiteral("nothing was overwritten");
    // The destination may rightly be empty, so the caller says whether it was stored; a slot that
    // changed in the meantime is not overwritten.
    if (!LocalSceneIsNamed(DestSlot, DestStored, DestName, nothing))
        return false;
    const int row = StorageRowOfFile(FileNumber, FileName, nothing);
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    return overwriteLocal(DestSlot, row);
}

bool cSceneManager::copyWorkingFileToLocal(int FileNumber, QString FileName)
{
    // No slot is checked here, because the copy goes to a free slot and replaces no local scene.
    const int row = StorageRowOfFile(FileNumber, FileName, QStringLiteral("nothing was copied"));
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    return copyWorkingToLocal(row);
}

bool cSceneManager::deleteWorkingFile(int FileNumber, QString FileName)
{
    const int row = StorageRowOfFile(FileNumber, FileName, QStringLiteral("nothing was deleted"));
    if (row < 0)
        return false;
    cTakenFile::Step("looked");
    // The row only selects the file; deleteWorking compares its content again before removing it.
    return deleteWorking(row);
}

// ---------------------------------------------------------------------------
// Sharing

bool cSceneManager::IsShareableSceneFile(const QString& path) const
{
    const QFileInfo file(path);
    // Links are refused along with anything that is not a plain file with a full scene file name.
    if (path.isEmpty() || !file.isFile() || file.isSymLink() || !SceneFilePattern().match(file.fileName()).hasMatch())
        return false;
    // Canonical paths resolve links and ".." parts, so folders are compared by where they really
    // are. Only files directly in one of the two folders pass, not those in subfolders.
    const QString folder = file.canonicalPath();
    return folder == CanonicalFolder(LocalSceneFolder()) || folder == CanonicalFolder(WorkingSceneFolder());
}

void cSceneManager::shareSceneFromIndex(int Index)
{
    const iQtMenuItemInterface* element = Index >= 0 ? mSceneModel->ItemAt(Index) : nullptr;
    // An empty slot has no path and is turned away by the check in shareSceneFromFile.
    if (element)
        shareSceneFromFile(QUrl::fromLocalFile(element->subtext()));
}

bool cSceneManager::canShareSceneFromIndex(int Index) const
{
    const iQtMenuItemInterface* element = Index >= 0 ? mSceneModel->ItemAt(Index) : nullptr;
    // Uses the same test as the sharing itself, so the offer and the action agree as long as the
    // file does not change between them.
    return element && IsShareableSceneFile(element->subtext());
}

void cSceneManager::shareWorking(int WorkingIndex)
{
    if (const iQtMenuItemInterface* element = StorageElement(WorkingIndex))
        shareSceneFromFile(QUrl::fromLocalFile(element->subtext()));
}

void cSceneManager::shareSceneFromFile(QUrl Url)
{
    // A URL that is not a local file gives an empty path, which the test below refuses. Sharing by
    // row ends up here as well, so this check covers each way in.
    const QString path = Url.toLocalFile();
    if (!IsShareableSceneFile(path))
    {
        LOG_ERROR("%s Not a scene file: %s", "shareSceneFromFile", path.toLatin1().constData());
        return;
    }
    cMacFileSharer::ShareFile(path.toUtf8().constData(), nullptr);
}
