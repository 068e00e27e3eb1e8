/*
 * Keeps the scene and cue menus in step with the console and turns menu actions into driver
 * commands. Two full models hold one permanent element per scene slot and per cue index; two
 * filtered models list some of those same elements, by the scene range and by cue number. Driver
 * signals reach the slots, which update the elements, then the filtered lists, then announce the
 * change. Commands translate a list row into a scene or cue index and call the driver, and most
 * leave the models alone until its notice arrives. The full models must exist before the driver,
 * and the filtered ones before the first range is applied.
 */
#include "scenes/manager/scenemanager.h"

#include <algorithm>

#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "scenes/manager/scenedriver.h"
#include "services/host/onlinesession.h"
#include "services/users/userpermissionmanager.h"

namespace
{
const QString kFilterIcon = QStringLiteral("qrc:/FilterIcon");
// Marks a cue entry that names no scene. The cue commands also send it as the cue index when no
// cue row is given.
constexpr UWORD kNoCue = 0xFFFF;

// Cue elements sort by their cue number, an unsigned 32-bit word (major in
// the high half): a major of 32768 and above must not sort as negative.
ULONG CueOrder(const cSceneMenuItem* item) { return static_cast<ULONG>(item->sortIndex()); }

// Strictly less, so two cues with the same number count as equal and a stable sort leaves them in
// the order it found them.
bool CueBefore(const cSceneMenuItem* a, const cSceneMenuItem* b) { return CueOrder(a) < CueOrder(b); }

// Packs the number so that a plain integer compare orders by major, then tenths, then hundredths.
// Cue 12.34 becomes 4 | 3 << 8 | 12 << 16, which is 0x000C0304.
ULONG CueNumberWord(const sNVCueEntry& entry)
{
    return ULONG(entry.hundredths) | ULONG(entry.tenths) << 8 | ULONG(entry.cueNumber) << 16;
}

// Tenths and hundredths are single digits printed side by side, so 2, 0 and 5 give "2.05" with the
// zero kept.
QString CueNumberText(const sNVCueEntry& entry)
{
    return QStringLiteral("%1.%2%3").arg(entry.cueNumber).arg(entry.tenths).arg(entry.hundredths);
}

// A cue number in hundredths (150 is 1.50) as the cue-number word.
ULONG CueNumberFromHundredths(UWORD n)
{
    // Must yield the same layout as CueNumberWord: 1234 splits into 4, 3 and 12 and gives
    // 0x000C0304.
    const ULONG hundredths = n % 10;
    const ULONG tenths = (n / 10) % 10;
    const ULONG major = n / 100;
    return hundredths | tenths << 8 | major << 16;
}

// A model's items in order.
QList<iQtMenuItemInterface*> ItemsOf(const cMenuModel* model) { return model->items()->items(); }
}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

cSceneManager::cSceneManager(cQtWorkingFSManager* workingFSManager, cQtUserPermissionManager* userPermissionManager,
                             QObject* parent)
    : QObject(parent), mUserPermissionManager(userPermissionManager), mWorkingFSManager(workingFSManager)
{
    // The same text that CurrentSceneUpdateSlot puts in place of an empty name, so a first notice
    // without a scene changes nothing.
    mCurrentScene = QStringLiteral("No Scene");
    mSceneModel = new cMenuModel(QStringLiteral("SceneMenuModel"), this);
    mStorageModel = new cMenuModel(QStringLiteral("StorageSceneModel"), this);
    mCueModel = new cMenuModel(QStringLiteral("CueMenuModel"), this);
    QList<iQtMenuItemInterface*> scenes;
    QList<iQtMenuItemInterface*> cues;
    // SceneElement and CueElement find an element by its position, so the elements go in by index
    // and stay there; an unused slot is an EMPTY element, not a gap.
    for (int i = 0; i < kMaxScenes; ++i)
    {
        scenes.append(new cSceneMenuItem(QString(), EMPTY, i, 0, mSceneModel->items()));
        cues.append(new cSceneMenuItem(QString(), EMPTY, i, 0, mCueModel->items()));
    }
    mSceneModel->AppendItems(scenes);
    mCueModel->AppendItems(cues);
    {
        // The block limits the lock to the driver's construction; the connections and model work
        // below run without it.
        cCMNetLocker lock;
        mDriver = new cQtSceneDriver(this);
    }
    ConnectDriver();
    ConnectCurrentUser();
    mFilteredSceneModel = new cMenuModel(QStringLiteral("FilteredSceneMenuModel"), this);
    mFilteredCueModel = new cMenuModel(QStringLiteral("FilteredCueMenuModel"), this);
    // Starts with every slot in range. This fills the filtered scene list with all elements, while
    // the filtered cue list comes out empty because every cue element is still EMPTY.
    SceneRangeChangedSlot(0, kMaxScenes - 1);
    if (mWorkingFSManager)
    {
        connect(mWorkingFSManager, &cQtWorkingFSManager::RebuildScenesAtPath, this,
                qOverload<QString, bool>(&cSceneManager::RebuildStorageSceneModelAtPath));
        // Another live copy's taken files are its own (the folder's lock).
        if (mWorkingFSManager->holdsWorkingDir())
            RecoverSceneFiles(mWorkingFSManager->scenesPath());
        // Comes after the recovery, so the storage model is built from the folder as the recovery
        // left it.
        RebuildStorageSceneModelAtPath(mWorkingFSManager->scenesPath(), false);
    }
}

cSceneManager::~cSceneManager()
{
    {
        // The driver goes first and its pointer is cleared, so whatever reads a property during
        // the signals below meets the null checks in nextActiveIndex() and FollowNextSceneName()
        // instead of a deleted driver.
        cCMNetLocker lock;
        delete mDriver;
        mDriver = nullptr;
    }
    // Sent while the models still exist, so listeners can let go of them in time.
    emit sceneManagerWillDestruct();
    // The filtered models share their elements with the full models, which
    // own them.  QML reads null in the change signal, before a model goes.
    auto release = [this](cMenuModel*& model, void (cSceneManager::*changed)())
    {
        cMenuModel* gone = model;
        gone->items()->clear();
        model = nullptr;
        emit(this->*changed)();
        delete gone;
    };
    // Both lists that borrow elements go before the models that own them; the other order would
    // leave them holding dangling pointers.
    release(mFilteredSceneModel, &cSceneManager::filteredSceneMenuModelChanged);
    release(mFilteredCueModel, &cSceneManager::filteredCueMenuModelChanged);
    release(mSceneModel, &cSceneManager::fullSceneMenuModelChanged);
    delete mCueModel;
    mCueModel = nullptr;
}

void cSceneManager::ConnectDriver()
{
    connect(mDriver, &cQtSceneDriver::SceneChanged, this, &cSceneManager::RefreshSceneAfterBackendChange);
    connect(mDriver, &cQtSceneDriver::CueListRemovedSignal, this, &cSceneManager::CueListRemovedSlot);
    connect(mDriver, &cQtSceneDriver::CueListAddedSignal, this, &cSceneManager::CueListAddedSlot);
    connect(mDriver, &cQtSceneDriver::SceneStoreDoneSignal, this, &cSceneManager::SceneStoreDoneSlot);
    connect(mDriver, &cQtSceneDriver::SceneStoreClearSignal, this, &cSceneManager::SceneStoreClearSlot);
    connect(mDriver, &cQtSceneDriver::SceneFilterChangedSignal, this, &cSceneManager::SceneFilterChangedSlot);
    connect(mDriver, &cQtSceneDriver::CueListActiveSignal, this, &cSceneManager::CueListActiveSlot);
    connect(mDriver, &cQtSceneDriver::AutoIncrementSignal, this, &cSceneManager::AutoIncrementSlot);
    connect(mDriver, &cQtSceneDriver::CrossFadeSignal, this, &cSceneManager::CrossFadeSlot);
    connect(mDriver, &cQtSceneDriver::CueDataUpdated, this, &cSceneManager::CueDataUpdateSlot);
    connect(mDriver, &cQtSceneDriver::CurrentSceneIndexChanged, this, &cSceneManager::CurrentSceneUpdateSlot);
    connect(mDriver, &cQtSceneDriver::NextSceneChanged, this, &cSceneManager::NextSceneUpdateSlot);
    connect(mDriver, &cQtSceneDriver::CachePullCompleteSignal, this, &cSceneManager::CachePullCompleteSlot);
    // Signal to signal: nextActiveIndex() reads the next cue or the next scene depending on the
    // mode, so a change of either one may change it.
    connect(mDriver, &cQtSceneDriver::NextSceneIndexChanged, this, &cSceneManager::nextActiveIndexChanged);
    connect(mDriver, &cQtSceneDriver::NextCueIndexChanged, this, &cSceneManager::nextActiveIndexChanged);
    // "Next" names the next scene as its slot holds it now: after the
    // user's pick, and after a store, rename or delete of that slot, which
    // the console (offline, the responder) follows with no next-scene
    // notice.
    connect(mDriver, &cQtSceneDriver::NextSceneIndexChanged, this, &cSceneManager::FollowNextSceneName);
    connect(this, &cSceneManager::sceneMenuModelChanged, this, &cSceneManager::FollowNextSceneName);
}

// Looks the name up in the scene element rather than taking it from a notice. An index past the
// last slot, or a slot that is not STORED, gives an empty name, and NextSceneUpdateSlot drops a
// name that has not changed.
void cSceneManager::FollowNextSceneName()
{
    if (!mDriver)
        return;
    const UWORD next = mDriver->NextScene();
    const cSceneMenuItem* element = next < kMaxScenes ? SceneElement(next) : nullptr;
    NextSceneUpdateSlot(next, element && element->type() == STORED ? element->buttonText() : QString());
}

void cSceneManager::ConnectCurrentUser()
{
    cQtUser* user = mUserPermissionManager ? mUserPermissionManager->currentUser() : nullptr;
    if (!user)
        return;
    // Both ends are read whichever one changed. If a range of 0 to 9 becomes 20 to 29 one end at a
    // time, the slot may first see 20 to 9, which it refuses, and then 20 to 29, which it applies.
    auto range = [this, user] { SceneRangeChangedSlot(user->sceneRangeFrom(), user->sceneRangeTo()); };
    connect(user, &cQtUser::sceneRangeFromChanged, this, range);
    connect(user, &cQtUser::sceneRangeToChanged, this, range);
}

// ---------------------------------------------------------------------------
// Properties

int cSceneManager::nextActiveIndex() const
{
    // This is a cue index or a scene index, not a list row; listIndexFromActiveIndex() turns it
    // into a row. Without a driver it is 0.
    if (!mDriver)
        return 0;
    return mCueListActive ? mDriver->NextCue() : mDriver->NextScene();
}

// The flag is set before the driver is told, so a CueListActiveSignal carrying the same state
// finds nothing to change. The driver is told even when the flag already had this value.
void cSceneManager::setCueListActive(bool active)
{
    if (active != mCueListActive)
    {
        mCueListActive = active;
        emit cueListActiveChanged();
        // The index switches between cue and scene with the mode, so its readers must fetch it
        // again.
        emit nextActiveIndexChanged();
    }
    if (mDriver)
        mDriver->SendCueListActive(active ? 1 : 0);
}

// Follows the pattern of setCueListActive: local state first, then the driver in every case.
// recallScene() passes this flag along with each recall.
void cSceneManager::setAutoIncrement(bool on)
{
    if (on != mAutoIncrement)
    {
        mAutoIncrement = on;
        emit autoIncrementChanged();
    }
    if (mDriver)
        mDriver->SendAutoIncrement(on ? 1 : 0);
}

void cSceneManager::setCueEditorCueIndex(int index)
{
    if (index == mCueEditorCueIndex)
        return;
    mCueEditorCueIndex = index;
    emit cueEditorCueIndexChanged();
}

void cSceneManager::setCueEditorSceneIndex(int index)
{
    if (index == mCueEditorSceneIndex)
        return;
    mCueEditorSceneIndex = index;
    emit cueEditorSceneIndexChanged();
}

// ---------------------------------------------------------------------------
// Elements

cSceneMenuItem* cSceneManager::AsScene(iQtMenuItemInterface* item)
{
    // The kind is checked before the static_cast, since the cast itself checks nothing. Null and
    // items of another kind both give null, so callers need only one test.
    return item && item->itemKind() == cMenuItem::kSceneItem ? static_cast<cSceneMenuItem*>(item) : nullptr;
}

// The position in the full model is the scene index. An index without an element gives null, as
// does a call after the destructor has released the model.
cSceneMenuItem* cSceneManager::SceneElement(int index) const
{
    return mSceneModel ? AsScene(mSceneModel->ItemAt(index)) : nullptr;
}

cSceneMenuItem* cSceneManager::CueElement(int cue) const
{
    return mCueModel ? AsScene(mCueModel->ItemAt(cue)) : nullptr;
}

// Copies the mirrored scene into its element and emits nothing; callers send sceneMenuModelChanged
// themselves, once for a whole batch. An empty slot also loses its old name, cross fade and icon,
// so nothing of the former scene stays visible.
void cSceneManager::RefreshSceneMenuModelElementFromScene(int index)
{
    sSceneInfo info;
    UWORD crossFade = 0;
    cSceneMenuItem* element = SceneElement(index);
    if (!GetSceneSummary(index, info, crossFade) || !element)
    {
        LOG_ERROR("cSceneManager::%s SceneIndex i[%d] out of range", "RefreshSceneMenuModelElementFromScene", index);
        return;
    }
    element->setButtonText(info.stored ? QString::fromLatin1(info.name.c_str()) : QString());
    element->setType(info.stored ? STORED : EMPTY);
    element->setCrossFade(info.stored ? crossFade : 0);
    element->setImageSource(info.stored && info.hasFilter ? kFilterIcon : QString());
}

// Updates the element in the full cue model only. Whether the cue appears in the filtered list is
// up to the caller, which rebuilds the list or inserts the element afterwards.
void cSceneManager::RefreshCueMenuModelElementFromScene(int cue)
{
    sNVCueEntry entry;
    cSceneMenuItem* element = CueElement(cue);
    if (!element || !GetCueEntry(cue, entry))
        return;
    if (entry.scene != kNoCue)
    {
        sSceneInfo info;
        UWORD crossFade = 0;
        if (GetSceneSummary(entry.scene, info, crossFade))
        {
            if (info.stored)
            {
                element->setButtonText(QString::fromLatin1(info.name.c_str()));
                element->setType(STORED);
                // A cue element's value is the scene it plays, while cueIndex is its own place in
                // the cue table. FilteredCuesOfScene() searches by the former, and the cue
                // commands send the latter.
                element->setValue(entry.scene);
                element->setCrossFade(crossFade);
                element->setSortIndex(int(CueNumberWord(entry)));
                element->setCueIndex(cue);
                element->setCueNum(CueNumberText(entry));
            }
            else
            {
                // A cue whose scene is empty counts as unused, so the next rebuild of the filtered
                // list leaves it out.
                element->setButtonText(QString());
                element->setType(EMPTY);
            }
            element->setImageSource(info.stored && info.hasFilter ? kFilterIcon : QString());
            return;
        }
        LOG_ERROR("cSceneManager::%s SceneIndex i[%d] out of range", "RefreshCueMenuModelElementFromScene",
                  int(entry.scene));
    }
    // Reached when the entry names no scene or when its scene could not be read; either way the
    // cue becomes unused.
    element->setButtonText(QString());
    element->setType(EMPTY);
}

// Collects every used cue from the full model and sorts by cue number. The full model is walked in
// index order and the sort is stable, so cues with equal numbers end up in order of cue index.
void cSceneManager::RebuildFilteredCueModel()
{
    QList<cSceneMenuItem*> inUse;
    for (iQtMenuItemInterface* item : ItemsOf(mCueModel))
        if (item->type() != EMPTY)
            inUse.append(AsScene(item));
    std::stable_sort(inUse.begin(), inUse.end(), CueBefore);
    // Clearing drops the pointers from this list only; the elements live on in the full cue model
    // and are appended again at once.
    mFilteredCueModel->items()->clear();
    mFilteredCueModel->AppendItems(QList<iQtMenuItemInterface*>(inUse.begin(), inUse.end()));
}

// Changes the order but not the membership: the same elements go back in by their present numbers.
// Use it after a number changes, and RebuildFilteredCueModel() when cues become used or unused.
void cSceneManager::ResortFilteredCueModel()
{
    QList<cSceneMenuItem*> elements;
    // The pointers are copied out first because the list is emptied before the sort.
    for (iQtMenuItemInterface* item : ItemsOf(mFilteredCueModel))
        elements.append(AsScene(item));
    mFilteredCueModel->items()->clear();
    std::stable_sort(elements.begin(), elements.end(), CueBefore);
    mFilteredCueModel->AppendItems(QList<iQtMenuItemInterface*>(elements.begin(), elements.end()));
}

// Several cues may play the same scene, so this returns a list. It covers only the cues now shown,
// and the pointers are the shared elements, so changing one changes the full model too.
QList<cSceneMenuItem*> cSceneManager::FilteredCuesOfScene(int scene) const
{
    QList<cSceneMenuItem*> out;
    for (iQtMenuItemInterface* item : ItemsOf(mFilteredCueModel))
        if (item->value() == scene)
            out.append(AsScene(item));
    return out;
}

// Gives -1 both for an index without an element and for a cue that is not in the filtered list.
// The const_cast only matches the list's pointer type; nothing is modified.
int cSceneManager::FilteredCueRow(int cue) const
{
    const cSceneMenuItem* element = CueElement(cue);
    return element ? mFilteredCueModel->items()->indexOf(const_cast<cSceneMenuItem*>(element)) : -1;
}

// A cue that is not shown sets the editor index to -1.
void cSceneManager::SetCueEditorCueToRowOf(int cue) { setCueEditorCueIndex(FilteredCueRow(cue)); }

// ---------------------------------------------------------------------------
// Slots

void cSceneManager::RefreshCueMenuModelFromSceneArray()
{
    for (int i = 0; i < kMaxScenes; ++i)
        RefreshCueMenuModelElementFromScene(i);
    RebuildFilteredCueModel();
}

void cSceneManager::RefreshSceneMenuModelFromSceneArray()
{
    // Cue elements keep their own copies of the scene's name, cross fade and icon, so they are
    // read again along with the scenes. The signal waits until the loop is done.
    for (int i = 0; i < kMaxScenes; ++i)
    {
        RefreshSceneMenuModelElementFromScene(i);
        RefreshCueMenuModelElementFromScene(i);
    }
    emit sceneMenuModelChanged();
}

// Takes only the cross fades from the mirror and leaves names, types and icons as they are.
// CachePullCompleteSlot uses it when the scene data is not to be read again.
void cSceneManager::RefreshShowSpecificData()
{
    for (int i = 0; i < kMaxScenes; ++i)
    {
        sSceneInfo info;
        UWORD crossFade = 0;
        if (cSceneMenuItem* element = SceneElement(i); element && GetSceneSummary(i, info, crossFade))
            element->setCrossFade(info.stored ? crossFade : 0);
    }
}

void cSceneManager::SendLocalInitFromNvSlot(UBYTE NVUpdateType)
{
    if (mDriver)
        mDriver->SendLocalInitFromNv(NVUpdateType);
}

void cSceneManager::RefreshSceneAfterBackendChange(int Index)
{
    RefreshSceneMenuModelElementFromScene(Index);
    SaveLocalSceneFile(Index);
    emit sceneMenuModelChanged();
}

void cSceneManager::SceneStoreDoneSlot(UWORD Index, bool Success, bool Rename, bool HasFilter, QString Name)
{
    Q_UNUSED(Success);
    cSceneMenuItem* element = SceneElement(Index);
    if (Index >= kMaxScenes || !element)
        return;
    // Name and filter mark come from the notice itself, not from the mirrored scene.
    const QString mark = HasFilter ? kFilterIcon : QString();
    element->setButtonText(Name);
    element->setType(STORED);
    element->setImageSource(mark);
    emit sceneMenuModelChanged();
    // Cues carry a copy of the scene's name, which a rename would otherwise leave outdated in the
    // cue list.
    if (Rename)
        for (cSceneMenuItem* cue : FilteredCuesOfScene(Index))
        {
            cue->setButtonText(Name);
            cue->setType(STORED);
            cue->setImageSource(mark);
        }
    SaveLocalSceneFile(Index);
}

void cSceneManager::SceneStoreClearSlot(UWORD Index, bool Success)
{
    Q_UNUSED(Success);
    cSceneMenuItem* element = SceneElement(Index);
    if (Index >= kMaxScenes || !element)
        return;
    // A slot already shown as empty needs no model work, but the file step below still runs.
    if (element->type() != EMPTY)
    {
        element->setType(EMPTY);
        element->setButtonText(QString());
        element->setCrossFade(0);
        element->setImageSource(QString());
        emit sceneMenuModelChanged();
        // Walks the full cue model, not the filtered list, so that each cue playing this scene
        // becomes EMPTY. The rebuild below then drops them from view in one pass.
        for (iQtMenuItemInterface* cue : ItemsOf(mCueModel))
            if (cue->value() == Index)
                cue->setType(EMPTY);
        RebuildFilteredCueModel();
    }
    // The local scene file is removed only while offline; online, clearing a slot leaves it in
    // place.
    if (!iOnlineSession::IsOnline())
        DeleteLocalSceneFile(Index);
}

void cSceneManager::SceneFilterChangedSlot(UWORD Index, bool FilterIn)
{
    cSceneMenuItem* element = SceneElement(Index);
    if (Index >= kMaxScenes || !element)
        return;
    const QString mark = FilterIn ? kFilterIcon : QString();
    element->setImageSource(mark);
    // The shown cues of this scene hold their own copy of the icon.
    for (cSceneMenuItem* cue : FilteredCuesOfScene(Index))
        cue->setImageSource(mark);
    SaveLocalSceneFile(Index);
}

// The incoming half of setCueListActive(): it updates the local state and sends nothing back, so a
// notice cannot bounce between here and the driver.
void cSceneManager::CueListActiveSlot(UBYTE ActiveState)
{
    const bool active = ActiveState != 0;
    if (active == mCueListActive)
        return;
    mCueListActive = active;
    emit cueListActiveChanged();
    emit nextActiveIndexChanged();
}

void cSceneManager::AutoIncrementSlot(UBYTE State)
{
    const bool on = State != 0;
    if (on == mAutoIncrement)
        return;
    mAutoIncrement = on;
    emit autoIncrementChanged();
}

// Serves both the driver's notice and setCrossFade(), and therefore sends nothing itself. The
// shown cues of the scene are updated too, since each keeps a copy of the value.
void cSceneManager::CrossFadeSlot(int SceneIndex, UWORD CrossFade)
{
    cSceneMenuItem* element = SceneElement(SceneIndex);
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes || !element)
        return;
    element->setCrossFade(CrossFade);
    for (cSceneMenuItem* cue : FilteredCuesOfScene(SceneIndex))
        cue->setCrossFade(CrossFade);
}

// Only a cue that is in the filtered list takes the new number. If cues 1.00, 2.00 and 3.00 are
// listed and the first becomes 2.50, the sort moves it to row 1, and the editor index follows it
// there.
void cSceneManager::CueDataUpdateSlot(int CueIndex)
{
    sNVCueEntry entry;
    cSceneMenuItem* element = CueElement(CueIndex);
    if (element && GetCueEntry(CueIndex, entry) && FilteredCueRow(CueIndex) >= 0)
    {
        element->setSortIndex(int(CueNumberWord(entry)));
        element->setCueNum(CueNumberText(entry));
    }
    ResortFilteredCueModel();
    // Must follow the sort, because it looks up the row the cue holds afterwards.
    SetCueEditorCueToRowOf(CueIndex);
}

// Only the name is compared, so changing between two scenes of the same name emits nothing.
void cSceneManager::CurrentSceneUpdateSlot(UWORD Index, QString Name)
{
    Q_UNUSED(Index);
    if (Name.isEmpty())
        Name = QStringLiteral("No Scene");
    if (Name == mCurrentScene)
        return;
    mCurrentScene = Name;
    emit currentSceneChanged();
}

// Called by the driver's notice and by FollowNextSceneName(). Unlike the current scene, an empty
// name stays empty.
void cSceneManager::NextSceneUpdateSlot(UWORD Index, QString Name)
{
    Q_UNUSED(Index);
    if (Name == mNextScene)
        return;
    mNextScene = Name;
    emit nextSceneChanged();
}

void cSceneManager::CueListAddedSlot(UWORD CueIndex, UWORD SceneIndex)
{
    Q_UNUSED(SceneIndex);  // the mirrored entry names the scene
    sNVCueEntry entry;
    cSceneMenuItem* element = CueElement(CueIndex);
    if (!element || !GetCueEntry(CueIndex, entry))
    {
        LOG_ERROR("cSceneManager::%s() - CueIndex out of range:%d", "CueListAddedSlot", int(CueIndex));
    }
    else if (entry.scene != kNoCue)
    {
        sSceneInfo info;
        UWORD crossFade = 0;
        if (GetSceneSummary(entry.scene, info, crossFade))
        {
            // Must come before the search for a row, which compares by the sort index that this
            // call sets.
            RefreshCueMenuModelElementFromScene(CueIndex);
            // A cue already in the list is not inserted a second time; the refresh above has
            // updated it in place.
            if (info.stored && FilteredCueRow(CueIndex) < 0)
            {
                // Before the first element not lower than this one: a second
                // cue with the same number lands before the first.
                int row = 0;
                // The search relies on the list being sorted. With 1.00, 2.00 and 3.00 listed, a
                // new 2.00 stops at row 1, ahead of the old 2.00.
                const int count = mFilteredCueModel->items()->count();
                while (row < count && CueOrder(AsScene(mFilteredCueModel->ItemAt(row))) < CueOrder(element))
                    ++row;
                mFilteredCueModel->InsertItem(row, element);
            }
            element->setImageSource(info.stored && info.hasFilter ? kFilterIcon : QString());
        }
        else
        {
            LOG_ERROR("cSceneManager::%s SceneIndex i[%d] out of range", "CueListAddedSlot", int(entry.scene));
        }
    }
    // Runs after a failed add as well; a cue that did not enter the list gives -1.
    SetCueEditorCueToRowOf(CueIndex);
    emit nextActiveIndexChanged();
}

// Runs for the driver's notice and also directly from removeCue(). A second call for the same cue
// no longer finds it in the filtered list and stops at that check.
void cSceneManager::CueListRemovedSlot(UWORD CueIndex)
{
    cSceneMenuItem* element = CueElement(CueIndex);
    if (CueIndex >= kMaxScenes || !element)
    {
        LOG_ERROR("cSceneManager::%s() - CueIndex out of range:%d", "CueListRemovedSlot", int(CueIndex));
        return;
    }
    // A removed cue is an empty element: a later rebuild of the filtered
    // list must not take it in again.
    element->setType(EMPTY);
    element->setButtonText(QString());
    if (FilteredCueRow(CueIndex) < 0)
    {
        LOG_ERROR("cSceneManager::%s() - FilteredIndex out of range:%d", "CueListRemovedSlot", int(CueIndex));
        return;
    }
    mFilteredCueModel->RemoveItem(element);
}

// Both ends are inclusive scene indexes. A range that is out of bounds or reversed is logged and
// leaves both filtered lists as they were.
void cSceneManager::SceneRangeChangedSlot(int From, int To)
{
    mSceneFrom = From;
    mSceneTo = To;
    emit sceneRangeChanged();
    // kNoRange at either end means that no scenes are shown; the cue list is left alone.
    if (From == kNoRange || To == kNoRange)
    {
        mFilteredSceneModel->items()->clear();
        emit nextActiveIndexChanged();
        return;
    }
    if (From < 0 || To < 0 || From >= kMaxScenes || To >= kMaxScenes)
    {
        LOG_ERROR("%s(%d,%d) Out of range", "SceneRangeChangedSlot", From, To);
        return;
    }
    if (To < From)
    {
        LOG_ERROR("%s(%d,%d) Start > End not allowed", "SceneRangeChangedSlot", From, To);
        return;
    }
    auto spans = [](const cMenuModel* model, int from, int to)
    {
        const int count = model->items()->count();
        return count > 0 && model->ItemAt(0)->value() == from && model->ItemAt(count - 1)->value() == to;
    };
    // The scene list is filled with consecutive slots, so its first and last values are enough to
    // identify the range. When it already runs from 10 to 19, asking for 10 to 19 again does not
    // disturb the view.
    if (!spans(mFilteredSceneModel, From, To))
    {
        mFilteredSceneModel->items()->clear();
        QList<iQtMenuItemInterface*> range;
        for (int i = From; i <= To; ++i)
            range.append(SceneElement(i));
        mFilteredSceneModel->AppendItems(range);
    }
    if (!spans(mFilteredCueModel, From, To))
        RebuildFilteredCueModel();
    emit nextActiveIndexChanged();
}

void cSceneManager::CachePullCompleteSlot(bool IsOnlineIgnoreSceneData)
{
    // The editor goes back to the first entries before the models are refreshed under it.
    setCueEditorCueIndex(0);
    setCueEditorSceneIndex(0);
    // Despite the parameter's name, true is the case that reads every scene and cue again; false
    // refreshes only the cross fades.
    if (IsOnlineIgnoreSceneData)
    {
        for (int i = 0; i < kMaxScenes; ++i)
        {
            RefreshSceneMenuModelElementFromScene(i);
            RefreshCueMenuModelElementFromScene(i);
        }
        emit sceneMenuModelChanged();
        RebuildFilteredCueModel();
    }
    else
    {
        RefreshShowSpecificData();
    }
    // Sent last, so that listeners find the models already refreshed.
    emit driverCacheUpdated();
}

// ---------------------------------------------------------------------------
// Scene commands

int cSceneManager::storeScene(int SceneIndex, QString Name, bool bForceStore)
{
    Q_UNUSED(Name);  // the console's stored notice brings the name back
    const cSceneMenuItem* element = SceneElement(SceneIndex);
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes || !element)
        return OUT_OF_RANGE;
    // Without bForceStore an occupied slot is reported and nothing is sent, which lets the caller
    // ask before overwriting.
    if (element->type() != EMPTY && !bForceStore)
        return EXISTS;
    // SUCCESS means that the request was handed to the driver. The element changes only when
    // SceneStoreDoneSlot runs.
    mDriver->StoreScene(UWORD(SceneIndex));
    return SUCCESS;
}

// An empty slot is ignored silently. The auto-increment flag goes along with the recall, which
// recallSpecificScene() does not do.
void cSceneManager::recallScene(int SceneIndex)
{
    const cSceneMenuItem* element = SceneElement(SceneIndex);
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes || !element || element->type() == EMPTY)
        return;
    mDriver->RecallScene(UWORD(SceneIndex), mAutoIncrement);
}

void cSceneManager::recallSpecificScene(int SceneIndex)
{
    const cSceneMenuItem* element = SceneElement(SceneIndex);
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes || !element || element->type() == EMPTY)
        return;
    mDriver->RecallSpecificScene(UWORD(SceneIndex));
}

// The element stays as it is until SceneStoreClearSlot hears of the deletion. Unlike a recall, the
// request is also sent for a slot shown as empty.
void cSceneManager::deleteScene(int SceneIndex)
{
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes)
        return;
    mDriver->DeleteScene(UWORD(SceneIndex));
}

void cSceneManager::renameScene(QString SceneName, int SceneIndex)
{
    if (SceneIndex < 0 || SceneIndex >= kMaxScenes || !SceneElement(SceneIndex))
        return;
    // An empty name becomes a default counted from one: index 4 is renamed "Scene 5".
    if (SceneName.isEmpty())
        SceneName = QStringLiteral("Scene %1").arg(SceneIndex + 1);
    mDriver->RenameScene(UWORD(SceneIndex), SceneName);
}

// Compares the slot as it is now with what the caller was shown. An empty result means no
// difference; otherwise the text describes the change, such as: Scene 5 is now empty, no longer
// "Intro".
QString cSceneManager::SlotChange(int slot, bool stored, const QString& name, const QString& which)
{
    sSceneInfo info;
    UWORD crossFade = 0;
    if (!GetSceneSummary(slot, info, crossFade))
        return which + QStringLiteral(" cannot be read");
    const QString now = info.stored ? QString::fromLatin1(info.name.c_str()) : QString();
    // The name counts only for a slot expected to be stored; two empty slots match whatever name
    // was passed.
    if (info.stored == stored && (!stored || now == name))
        return QString();
    const auto shown = [](bool held, const QString& text)
    {
        return !held            ? QStringLiteral("empty")
               : text.isEmpty() ? QStringLiteral("an unnamed scene")
                                : QLatin1Char('"') + text + QLatin1Char('"');
    };
    return which + QStringLiteral(" is now ") + shown(info.stored, now) + QStringLiteral(", no longer ") +
           shown(stored, name);
}

// An empty text withdraws the previous message. Setting the same text again emits nothing.
void cSceneManager::SetSceneChange(const QString& text)
{
    if (text == mLastSceneChange)
        return;
    mLastSceneChange = text;
    emit lastSceneChangeChanged();
}

// Guards the commands that name what the user saw: if the slot has changed since, the command is
// refused and the reason kept as the last scene change. The nothing argument ends that message, as
// in "nothing was deleted".
bool cSceneManager::SceneIsAsShown(int slot, bool stored, const QString& name, const QString& nothing)
{
    // The index is checked here, before the slot is read. The 64-bit sum keeps slot + 1 from
    // overflowing at the largest int.
    const QString change = slot >= 0 && slot < kMaxScenes && SceneElement(slot)
                               ? SlotChange(slot, stored, name, QStringLiteral("Scene %1").arg(slot + 1))
                               : QStringLiteral("There is no scene %1").arg(qint64(slot) + 1);
    // A passed check clears the message left by an earlier refusal.
    SetSceneChange(change.isEmpty() ? QString() : change + QStringLiteral(": ") + nothing + QLatin1Char('.'));
    if (change.isEmpty())
        return true;
    LOG_ERROR("%s %s", "SceneIsAsShown", mLastSceneChange.toUtf8().constData());
    return false;
}

bool cSceneManager::storeSceneNamed(int SceneIndex, bool Stored, QString Name)
{
    if (!SceneIsAsShown(SceneIndex, Stored, Name,
                        Stored ? QStringLiteral("nothing was overwritten") : QStringLiteral("nothing was stored")))
        return false;
    // Goes to the driver directly: the check has already bounded the index, and a stored slot that
    // still matches is meant to be overwritten, where storeScene() would answer EXISTS.
    mDriver->StoreScene(UWORD(SceneIndex));
    return true;
}

// True means that the slot matched and the request was sent, not that the scene is already gone.
bool cSceneManager::deleteSceneNamed(int SceneIndex, bool Stored, QString Name)
{
    if (!SceneIsAsShown(SceneIndex, Stored, Name, QStringLiteral("nothing was deleted")))
        return false;
    deleteScene(SceneIndex);
    return true;
}

// Name is the name the user saw and is only compared; NewName is the one sent, and renameScene()
// replaces it with the default if it is empty.
bool cSceneManager::renameSceneNamed(int SceneIndex, bool Stored, QString Name, QString NewName)
{
    if (!SceneIsAsShown(SceneIndex, Stored, Name, QStringLiteral("nothing was renamed")))
        return false;
    renameScene(NewName, SceneIndex);
    return true;
}

// The row belongs to whichever list is active, but in both the value is a scene index. Setting it
// on a cue row therefore changes the scene, and with it every shown cue that plays that scene.
void cSceneManager::setCrossFade(int listIndex, UWORD XFade)
{
    const cMenuModel* list = mCueListActive ? mFilteredCueModel : mFilteredSceneModel;
    const iQtMenuItemInterface* element = listIndex >= 0 ? list->ItemAt(listIndex) : nullptr;
    if (!element || element->value() == kNoCue)
    {
        LOG_ERROR("cSceneManager::setCrossFade(%d) - INVALID_SCENE for Crossfade", listIndex);
        return;
    }
    const int scene = element->value();
    // Updates the elements at once instead of waiting for the driver's notice.
    CrossFadeSlot(scene, XFade);
    mDriver->SendCrossFade(UWORD(scene), XFade);
}

// Gives the scene in either mode. If row 0 holds cue index 3 playing scene 12, this returns 12,
// while typeIndexFromListIndex() returns 3 when the cue list is active.
int cSceneManager::sceneIndexFromListIndex(int ListIndex)
{
    const cMenuModel* list = mCueListActive ? mFilteredCueModel : mFilteredSceneModel;
    const iQtMenuItemInterface* element = ListIndex >= 0 ? list->ItemAt(ListIndex) : nullptr;
    return element ? element->value() : -1;
}

int cSceneManager::typeIndexFromListIndex(int ListIndex)
{
    if (ListIndex < 0)
        return -1;
    if (mCueListActive)
    {
        const cSceneMenuItem* cue = AsScene(mFilteredCueModel->ItemAt(ListIndex));
        return cue ? cue->cueIndex() : -1;
    }
    const iQtMenuItemInterface* element = mFilteredSceneModel->ItemAt(ListIndex);
    return element ? element->value() : -1;
}

// The reverse of typeIndexFromListIndex(): it searches the active list for a cue or scene index.
// With scenes 10 to 19 shown, scene 12 is at row 2; an index that is not shown gives -1.
int cSceneManager::listIndexFromActiveIndex(int SceneIndex)
{
    const cMenuModel* list = mCueListActive ? mFilteredCueModel : mFilteredSceneModel;
    for (int row = 0; row < list->items()->count(); ++row)
    {
        iQtMenuItemInterface* item = list->ItemAt(row);
        const cSceneMenuItem* cue = AsScene(item);
        if ((mCueListActive ? (cue ? cue->cueIndex() : -1) : item->value()) == SceneIndex)
            return row;
    }
    return -1;
}

// Takes a cue or scene index to suit the mode, not a row. An index the driver already holds as
// next is not sent again.
void cSceneManager::setNextActiveIndex(int SceneIndex)
{
    if (!mDriver)
        return;
    if (mCueListActive)
    {
        if (SceneIndex == mDriver->NextCue())
            return;
        mDriver->SetNextCue(UWORD(SceneIndex));
    }
    else
    {
        if (SceneIndex == mDriver->NextScene())
            return;
        mDriver->SetNextScene(UWORD(SceneIndex));
    }
    emit nextActiveIndexChanged();
}

// ---------------------------------------------------------------------------
// Cue commands (rows of the filtered cue list)

const cSceneMenuItem* cSceneManager::CueAtRow(UWORD row, const char* function, bool spaced) const
{
    // Looks up a row of the filtered cue list and logs under the caller's name when it has none,
    // so callers need only test for null. The spaced flag picks between two spellings of the log
    // message.
    const cSceneMenuItem* cue = AsScene(mFilteredCueModel->ItemAt(row));
    if (!cue && spaced)
        LOG_ERROR("cSceneManager::%s() - Index out of range: %d", function, int(row));
    else if (!cue)
        LOG_ERROR("cSceneManager::%s() - Index out of range:%d", function, int(row));
    return cue;
}

// Only the row is translated here. The list keeps its order until the driver reports new cue
// numbers.
void cSceneManager::moveCueUp(UWORD CurrentListIndex)
{
    if (const cSceneMenuItem* cue = CueAtRow(CurrentListIndex, "moveCueUp", false))
        mDriver->MoveCueUp(UWORD(cue->cueIndex()));
}

void cSceneManager::moveCueDown(UWORD CurrentListIndex)
{
    if (const cSceneMenuItem* cue = CueAtRow(CurrentListIndex, "moveCueDown", true))
        mDriver->MoveCueDown(UWORD(cue->cueIndex()));
}

void cSceneManager::addCue(UWORD CurrentListIndex)
{
    // A row without a cue is no error here: kNoCue is sent in its place, so a cue can be added
    // while the list is empty.
    const cSceneMenuItem* cue = AsScene(mFilteredCueModel->ItemAt(CurrentListIndex));
    mDriver->AddCue(cue ? UWORD(cue->cueIndex()) : kNoCue);
}

void cSceneManager::removeCue(UWORD CurrentListindex)
{
    const cSceneMenuItem* cue = CueAtRow(CurrentListindex, "removeCue", false);
    if (!cue)
        return;
    // The driver works by cue index, which does not shift when rows do, so the same index serves
    // both calls below.
    const UWORD index = UWORD(cue->cueIndex());
    mDriver->RemoveCue(index);
    // Takes the cue out of the list at once rather than waiting for the driver's notice.
    CueListRemovedSlot(index);
}

void cSceneManager::insertCue(UWORD CurrentSceneListIndex, UWORD CurrentCueListIndex)
{
    // The scene page passes a row of the filtered scene list: the scene is
    // that row's value (the row itself only while the range starts at 0).
    const iQtMenuItemInterface* scene = mFilteredSceneModel->ItemAt(CurrentSceneListIndex);
    const cSceneMenuItem* cue = AsScene(mFilteredCueModel->ItemAt(CurrentCueListIndex));
    // With the range at 10 to 19, row 2 sends scene 12. If the row has no element, the number
    // passed in is sent as the scene itself; a missing cue row becomes kNoCue.
    mDriver->InsertCue(scene ? UWORD(scene->value()) : CurrentSceneListIndex, cue ? UWORD(cue->cueIndex()) : kNoCue);
}

void cSceneManager::removeAllCues() { mDriver->RemoveAllCues(); }

void cSceneManager::renumberCueRange(int StartIndex, int EndIndex, UWORD CueNum, UWORD CueInc)
{
    const cSceneMenuItem* start = StartIndex >= 0 ? AsScene(mFilteredCueModel->ItemAt(StartIndex)) : nullptr;
    const cSceneMenuItem* end = EndIndex >= 0 ? AsScene(mFilteredCueModel->ItemAt(EndIndex)) : nullptr;
    if (!start)
        LOG_ERROR("cSceneManager::%s() - StartIndex out of range:%d", "renumberCueRange", StartIndex);
    if (!end)
        LOG_ERROR("cSceneManager::%s() - EndIndex out of range: %d", "renumberCueRange", EndIndex);
    // Start number and step arrive in hundredths: 150 and 25 mean 1.50 and 0.25, and are sent as
    // 0x00010500 and 0x00000205.
    mDriver->RenumberCues(start ? UWORD(start->cueIndex()) : 0, end ? UWORD(end->cueIndex()) : 0,
                          CueNumberFromHundredths(CueNum), CueNumberFromHundredths(CueInc));
}
