/*
 * Stands between the sync run on the dispatch thread and the pages that show it. It builds the run
 * driver with its six item drivers, turns their signals into its own properties and signals, and
 * works out one progress value over the kinds in the run. setSyncOperation clears the last run's
 * results before it hands the new operation to the driver. When a pull completes, Relay holds the
 * run's later reports until StorePull has stored the show and announced the outcome. The
 * recipients are read, and the drivers built and deleted, under the global lock.
 */
#include "shows/sync/syncmanager.h"

#include <QTimer>

#include <algorithm>
#include <utility>

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "scenes/manager/scenemanager.h"
#include "shows/libraries/librarymanager.h"
#include "shows/sync/itemsyncdrivers.h"
#include "shows/sync/showsyncdriver.h"

namespace
{
// Gives null when there is no system yet or the recipient at dest is of another type. Both callers
// hold the global lock.
template <class R>
R* HubRecipient(int dest)
{
    return gCMNetSystem ? dynamic_cast<R*>(gCMNetSystem->mRecipients[dest]) : nullptr;
}
}  // namespace

cSyncManager::cSyncManager(cSceneManager* sceneManager, cLibraryManager* libraryManager, QObject* parent)
    : QObject(parent)
{
    // Declared outside the locked block because the connections below need them. The run driver
    // owns the objects, so these pointers hold as long as mSyncDriver does.
    cNVPushSyncDriver* nvPush = nullptr;
    cNVPullSyncDriver* nvPull = nullptr;
    cScenePushSyncDriver* scenePush = nullptr;
    cScenePullSyncDriver* scenePull = nullptr;
    cLibraryPushSyncDriver* libPush = nullptr;
    cLibraryPullSyncDriver* libPull = nullptr;
    {
        cCMNetLocker lock;
        auto* scenes = HubRecipient<cSceneManagerRecipient>(DEST_SCENEMANAGER);
        auto* libraries = HubRecipient<cLibraryManagerRecipient>(DEST_LIBRARYMANAGER);
        nvPush = new cNVPushSyncDriver();
        nvPull = new cNVPullSyncDriver();
        scenePush = new cScenePushSyncDriver(scenes);
        scenePull = new cScenePullSyncDriver(scenes);
        libPush = new cLibraryPushSyncDriver(libraries);
        libPull = new cLibraryPullSyncDriver(libraries);
        mSyncDriver = new cQtShowSyncDriver(nvPush, nvPull, scenePush, scenePull, libPush, libPull);
    }
    // Push and pull of a kind share one progress value, as a run goes in one direction.
    for (iQtProgress* driver : {static_cast<iQtProgress*>(nvPush), static_cast<iQtProgress*>(nvPull)})
        connect(driver, &iQtProgress::progressChanged, this, &cSyncManager::SetNvProgress);
    for (iQtProgress* driver : {static_cast<iQtProgress*>(scenePush), static_cast<iQtProgress*>(scenePull)})
        connect(driver, &iQtProgress::progressChanged, this, &cSyncManager::SetSceneProgress);
    for (iQtProgress* driver : {static_cast<iQtProgress*>(libPush), static_cast<iQtProgress*>(libPull)})
        connect(driver, &iQtProgress::progressChanged, this, &cSyncManager::SetLibProgress);
    // A failed pull refreshes the menu model as well, since some scenes may have arrived before
    // the failure. Pushes are not connected, as they send this side's scenes.
    if (sceneManager)
    {
        connect(scenePull, &cQtFileSyncDriver::completeSignal, sceneManager,
                &cSceneManager::RefreshSceneMenuModelFromSceneArray);
        connect(scenePull, &cQtFileSyncDriver::failSignal, sceneManager,
                &cSceneManager::RefreshSceneMenuModelFromSceneArray);
    }
    if (libraryManager)
    {
        connect(libPull, &cQtFileSyncDriver::completeSignal, libraryManager,
                &cLibraryManager::RebuildUserLibModelsSlot);
        connect(libPull, &cQtFileSyncDriver::failSignal, libraryManager, &cLibraryManager::RebuildUserLibModelsSlot);
    }
    for (iQtProgress* driver :
         std::initializer_list<iQtProgress*>{nvPush, nvPull, scenePush, scenePull, libPush, libPull})
        connect(driver, &iQtProgress::currentFileChanged, this, &cSyncManager::currentFileSlot);
    connect(mSyncDriver, &cQtShowSyncDriver::isReadyChanged, this,
            [this] { Relay([this] { emit isReadyChanged(); }); });
    connect(mSyncDriver, &cQtShowSyncDriver::isSyncingChanged, this,
            [this] { Relay([this] { emit isSyncingChanged(); }); });
    connect(mSyncDriver, &cQtShowSyncDriver::isPushCompleteChanged, this,
            [this] { Relay([this] { emit isPushCompleteChanged(); }); });
    // A completed pull is stored first, so that whoever sees the flag (the
    // pages' handlers run before any other receiver) sees its outcome too.
    // The pages first say that the show is being stored (storingPull), and
    // the store follows once they have had time to show it.
    connect(mSyncDriver, &cQtShowSyncDriver::isPullCompleteChanged, this,
            [this]
            {
                // Taken when the flag rises and a store is set. When the flag falls, the driver's
                // isPullComplete is false and the report goes through Relay, which holds it while
                // the store is pending.
                if (mSyncDriver->isPullComplete() && mPullStore && !mStoringPull)
                {
                    mStoringPull = true;
                    emit storingPullChanged();
                    QTimer::singleShot(kStoreAfterMs, this, &cSyncManager::StorePull);
                    return;
                }
                Relay([this] { emit isPullCompleteChanged(); });
            });
    // The reason is captured by value, because a held report runs after the signal's argument is
    // gone.
    connect(mSyncDriver, &cQtShowSyncDriver::syncFailSignal, this,
            [this](const QString& reason) { Relay([this, reason] { emit syncFailSignal(reason); }); });
    connect(mSyncDriver, &cQtShowSyncDriver::syncTimeOutSignal, this,
            [this] { Relay([this] { emit syncTimeOutSignal(); }); });
    connect(mSyncDriver, &cQtShowSyncDriver::runEndedSignal, this,
            [this](bool push, bool itemsBegun, bool complete)
            { Relay([this, push, itemsBegun, complete] { emit syncEndedSignal(push, itemsBegun, complete); }); });
    const std::pair<cQtFileSyncDriver*, int> kinds[] = {{nvPush, KIND_NV},        {nvPull, KIND_NV},
                                                        {scenePush, KIND_SCENES}, {scenePull, KIND_SCENES},
                                                        {libPush, KIND_LIBS},     {libPull, KIND_LIBS}};
    // The init-capture kind = kind is needed because a lambda cannot capture a structured binding
    // by name before C++20.
    for (const auto& [driver, kind] : kinds)
    {
        connect(driver, &cQtFileSyncDriver::completeSignal, this, [this, kind = kind] { KindFinished(kind); });
        connect(driver, &iQtProgress::itemsChanged, this,
                [this, kind = kind](int done, int total)
                {
                    // The driver's own numbers replace the estimate that EstimateItems made at the
                    // start.
                    mItemsDone[kind] = done;
                    mItemsTotal[kind] = total;
                    SetCurrentProgress(RunProgress());
                });
    }
    connect(mSyncDriver, &cQtShowSyncDriver::endNotConfirmedSignal, this,
            [this] { Relay([this] { SetEndNotConfirmed(true); }); });
    // Failed files are counted at once and not through Relay, so the list and the summary are up
    // to date while a pull is being stored. A bad state file also raises recallFailSignal.
    connect(nvPull, &cQtFileSyncDriver::invalidFile, this,
            [this](const QString& reason)
            {
                emit recallFailSignal();
                ++mStateFailures;
                AddFailedFile(reason);
            });
    connect(libPull, &cQtFileSyncDriver::invalidFile, this,
            [this](const QString& reason)
            {
                ++mLibraryFailures;
                AddFailedFile(reason);
            });
    connect(scenePull, &cQtFileSyncDriver::invalidFile, this,
            [this](const QString& reason)
            {
                ++mSceneFailures;
                AddFailedFile(reason);
            });
}

// The run driver was created without a Qt parent, so it is deleted here; its item drivers go with
// it.
cSyncManager::~cSyncManager()
{
    cCMNetLocker lock;
    delete mSyncDriver;
    mSyncDriver = nullptr;
}

bool cSyncManager::isReady() const { return mSyncDriver && mSyncDriver->isReady(); }
// Stays true while a store is pending, although the driver itself has gone back to idle by then.
bool cSyncManager::isSyncing() const { return mStoringPull || (mSyncDriver && mSyncDriver->isSyncing()); }
bool cSyncManager::isPushComplete() const { return mSyncDriver && mSyncDriver->isPushComplete(); }
// mPullStoring keeps this true during StorePull, when the driver's own flag may already have
// dropped.
bool cSyncManager::isPullComplete() const { return mPullStoring || (mSyncDriver && mSyncDriver->isPullComplete()); }

// Runs the report at once, or keeps it in order of arrival while a pull waits to be stored.
// Captures must be values, as the call may come much later.
void cSyncManager::Relay(std::function<void()> report)
{
    if (mStoringPull)
        mHeldReports.push_back(std::move(report));
    else
        report();
}

// The order matters. mPullStoring rises first, so the store and the handlers of both signals read
// the pull as complete. mStoringPull drops before the signals, so isSyncing no longer counts the
// store. mPullStoring drops before the held reports, so a held change of isPullComplete is read as
// the driver now has it.
void cSyncManager::StorePull()
{
    mPullStoring = true;
    if (mPullStore)
        mPullStore();
    mStoringPull = false;
    emit storingPullChanged();
    emit isPullCompleteChanged();
    mPullStoring = false;
    // The run's own reports since (its end, the flags going back) follow the
    // outcome, as they followed the store before.
    const std::vector<std::function<void()>> held = std::exchange(mHeldReports, {});
    for (const std::function<void()>& report : held)
        report();
}

// The counters decide which kinds are named, not how many files failed: two scenes and one state
// file give "Some: scene, current-state files failed to sync." Without failures the text is empty.
QString cSyncManager::failedFileSummary() const
{
    if (!mFailed)
        return QString();
    QStringList kinds;
    if (mSceneFailures != 0)
        kinds << QStringLiteral("scene");
    if (mLibraryFailures != 0)
        kinds << QStringLiteral("library");
    if (mStateFailures != 0)
        kinds << QStringLiteral("current-state");
    return QStringLiteral("Some: ") + kinds.join(QStringLiteral(", ")) + QStringLiteral(" files failed to sync.");
}

void cSyncManager::setSyncOperation(bool bNV, bool bScenes, bool bLibs, bool bDirectionToHost, UWORD StartIndex,
                                    UWORD Length)
{
    ClearFailedFiles();
    SetPullFailure(QString());
    SetEndNotConfirmed(false);
    for (bool& finished : mFinished)
        finished = false;
    // The kinds and the estimate must be set before the progress values, because SetProgress calls
    // RunProgress, which reads them.
    mIncluded[KIND_SCENES] = bScenes;
    mIncluded[KIND_NV] = bNV;
    mIncluded[KIND_LIBS] = bLibs;
    EstimateItems(bNV, bScenes, bLibs, bDirectionToHost);
    SetSceneProgress(0);
    SetNvProgress(0);
    SetLibProgress(0);
    // Needed as well as the three above: SetProgress returns early for a kind already at 0 and
    // then leaves the overall value untouched.
    SetCurrentProgress(0);
    // The driver gets the operation last, so the reset above cannot wipe out a report of the new
    // run.
    if (mSyncDriver)
        mSyncDriver->SetSyncOperation(bNV, bScenes, bLibs, bDirectionToHost, StartIndex, Length);
}

void cSyncManager::SetPullFailure(const QString& text)
{
    if (text == mPullFailure)
        return;
    mPullFailure = text;
    emit pullFailureChanged();
}

// A run under way is not stopped here; the driver aborts it at its next tick.
void cSyncManager::resetSyncOperation()
{
    ClearFailedFiles();
    if (mSyncDriver)
        mSyncDriver->ResetSyncOperation();
}

// Drops the ready flag and keeps the operation, so a run still in STATE_SYNC_REQUEST goes on
// asking the console.
void cSyncManager::resetDeskRdy()
{
    ClearFailedFiles();
    if (mSyncDriver)
        mSyncDriver->SetRemoteReady(false);
}

void cSyncManager::SetProgress(float& stored, float value, void (cSyncManager::*signal)())
{
    if (stored == value)
        return;
    stored = value;
    // Set before RunProgress is called, which returns this value when no kind is included.
    mLastMoved = value;
    emit(this->*signal)();
    SetCurrentProgress(RunProgress());
}

// Without an operation currentProgress follows the value that moved last.
// With one it runs over the whole run's items: a kind's own value reads
// 100 % when its items are through, which said "100 %" before the state and
// the libraries had gone, and a share per kind made the one state image a
// third of a run of 300 scenes.
float cSyncManager::RunProgress() const
{
    // With 8 scenes, 1 state and 1 library, a run whose scenes are through gives 8 / 10 = 0.8.
    bool any = false;
    int done = 0;
    int total = 0;
    for (int k = 0; k < KIND_COUNT; ++k)
    {
        if (!mIncluded[k])
            continue;
        any = true;
        total += mItemsTotal[k];
        // A finished kind counts in full even if a later report gives a lower number, and min
        // keeps a count above its total from pushing the result past 1.
        done += mFinished[k] ? mItemsTotal[k] : std::min(mItemsDone[k], mItemsTotal[k]);
    }
    if (!any)
        return mLastMoved;
    // A run with nothing to move stays at 0 and avoids the division by zero.
    if (total == 0)
        return 0.0f;
    return float(done) / float(total);
}

// Gives the totals to start with, until the drivers report their own. A push counts the valid
// slots on this side, a pull those the console's cached lists mark as stored. The lists are read
// as they stand now, before the run asks for them again, and the count covers the whole slot range
// and not StartIndex and Length.
void cSyncManager::EstimateItems(bool bNV, bool bScenes, bool bLibs, bool push)
{
    for (int k = 0; k < KIND_COUNT; ++k)
        mItemsDone[k] = mItemsTotal[k] = 0;
    mItemsTotal[KIND_NV] = bNV ? 1 : 0;
    // The state is a single item and needs no recipient, so a run of the state alone does not take
    // the global lock.
    if (!bScenes && !bLibs)
        return;
    cCMNetLocker lock;
    if (auto* scenes = HubRecipient<cSceneManagerRecipient>(DEST_SCENEMANAGER); scenes && bScenes)
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
            mItemsTotal[KIND_SCENES] += push ? (scenes->IsSceneValid(i) ? 1 : 0)
                                             : ((scenes->SceneCache(i)->flags & sSceneCache::kStored) ? 1 : 0);
    if (auto* libraries = HubRecipient<cLibraryManagerRecipient>(DEST_LIBRARYMANAGER); libraries && bLibs)
        for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
            mItemsTotal[KIND_LIBS] +=
                push ? (libraries->mSlots[i].IsValid() ? 1 : 0) : ((libraries->mUserCache[i].flags & 0x01) ? 1 : 0);
}

void cSyncManager::SetEndNotConfirmed(bool value)
{
    if (mEndNotConfirmed == value)
        return;
    mEndNotConfirmed = value;
    emit endNotConfirmedChanged();
}

// Completion of a kind outside the current operation is ignored, so it cannot count towards a run
// that did not ask for it.
void cSyncManager::KindFinished(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT || !mIncluded[kind])
        return;
    mFinished[kind] = true;
    mItemsDone[kind] = mItemsTotal[kind];
    SetCurrentProgress(RunProgress());
}

void cSyncManager::SetNvProgress(float Progress)
{
    SetProgress(mNvProgress, Progress, &cSyncManager::nvProgressChanged);
}

void cSyncManager::SetSceneProgress(float Progress)
{
    SetProgress(mSceneProgress, Progress, &cSyncManager::sceneProgressChanged);
}

void cSyncManager::SetLibProgress(float Progress)
{
    SetProgress(mLibProgress, Progress, &cSyncManager::libProgressChanged);
}

// The comparison matters because several paths end here for one step of a driver, its progress and
// its item count; an unchanged value emits nothing.
void cSyncManager::SetCurrentProgress(float Progress)
{
    if (mCurrentProgress == Progress)
        return;
    mCurrentProgress = Progress;
    emit currentProgressChanged();
}

// Emits on every call, even when the name is the same as before.
void cSyncManager::currentFileSlot(QString currentFile)
{
    mCurrentFile = currentFile;
    emit currentFileChanged();
}

// One counter numbers the lines of the three kinds together, so a scene failure followed by a
// library failure reads "1. " and "2. ".
void cSyncManager::AddFailedFile(const QString& text)
{
    ++mLineCounter;
    mFailed = true;
    mFailedFileDetails.append(QString::number(mLineCounter) + QStringLiteral(". ") + text);
}

// The line counter goes back with the list, so that numbering starts at 1 again. No signal is
// emitted from here.
void cSyncManager::ClearFailedFiles()
{
    mLibraryFailures = 0;
    mSceneFailures = 0;
    mStateFailures = 0;
    mLineCounter = 0;
    mFailed = false;
    mFailedFileDetails.clear();
}
