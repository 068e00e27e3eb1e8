/*
 * Carries scene and cue commands to the console and turns its notices into signals for the
 * application. A request is packed into a message and queued with a scan request, then leaves when
 * the tick flushes the queue. Notices arrive on the dispatch thread, are checked for length and
 * sorted by destination and parameter, and become signals whose details often come from the scene
 * manager recipient instead of the message. The next scene and next cue pass through internal
 * signals, so that their handlers run on the driver object's own thread and announce only real
 * changes.
 */
#include "scenes/manager/scenedriver.h"

#include <algorithm>
#include <mutex>

#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/nvupdate.h"
#include "services/sync/syncmessages.h"

namespace
{
constexpr UBYTE kParamSceneFilterReplaced = 14;  // DEST_SCENEFILTER: a scene's recall filter replaced
constexpr UBYTE kFramingTyped = 1;
constexpr ULONG kRenameLength = 24;
// The name fills bytes 7 to 22 at most, so byte 23, the last of the 24, stays zero after even a
// full 16-character name.
constexpr ULONG kRenameNameOffset = 7;
constexpr int kRenameNameLength = 16;
// 3 header bytes, two 16-bit cue indexes (bytes 3 to 6) and two 32-bit numbers (bytes 7 to 14)
// make 15.
constexpr ULONG kRenumberLength = 15;

// The notices of DEST_SCENEMANAGER the driver listens to, in registration order.
constexpr UBYTE kSceneNotices[] = {
    PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY, PARAM_SCENEMANAGER_SHOW_RECALL,     PARAM_SCENEMANAGER_SCENE_STORED,
    PARAM_SCENEMANAGER_SCENE_CLEARED,         PARAM_SCENEMANAGER_NEXT_SCENE,      PARAM_SCENEMANAGER_CURRENT_SCENE,
    PARAM_SCENEMANAGER_STATUS_PULL_REPLY,     PARAM_SCENEMANAGER_CUELIST,         PARAM_SCENEMANAGER_CUELIST_ACTIVE,
    PARAM_SCENEMANAGER_CUELIST_ADDED,         PARAM_SCENEMANAGER_CUELIST_REMOVED, PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED,
    PARAM_SCENEMANAGER_AUTO_INCREMENT,        PARAM_SCENEMANAGER_CROSSFADE,
};
}  // namespace

// Being scanned on demand, the driver gets its tick by asking for it: whatever queues a message or
// sets the refresh flag must also call CMNetRequestScan.
cQtSceneDriver::cQtSceneDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    // Paste resets are registered per scene index, one registration for each slot, unlike the
    // scene manager notices, which use index 0.
    for (UWORD scene = 0; scene < kNumSceneSlots; ++scene)
        Register(DEST_REGISTRY, kRegistryParamPasteReset, scene);
    for (UBYTE param : kSceneNotices)
        Register(DEST_SCENEMANAGER, param, 0);
    RegisterAllChannels(DEST_SCENEFILTER, kParamSceneFilterReplaced);

    // Fills the two atomics before the handlers exist. Signals sent from here reach no outside
    // receiver, since nobody can have connected to a driver still being constructed.
    RefreshFromRecipient();
    // The driver lives on the GUI thread: a notice from the dispatch thread
    // reaches these handlers queued, SetNextScene's own at once.
    connect(this, &cQtSceneDriver::NextSceneIndexChangedInternalSignal, this,
            [this](UWORD index)
            {
                // exchange stores the new value and hands back the old one in a single step. If 5
                // is stored and the console confirms 5, nothing is emitted, so a confirmation does
                // not announce the user's own change twice.
                if (mNextScene.exchange(index) != index)
                    emit NextSceneIndexChanged(index);
            });
    connect(this, &cQtSceneDriver::NextCueIndexChangedInternalSignal, this,
            [this](UWORD cue)
            {
                if (mNextCue.exchange(cue) != cue)
                    emit NextCueIndexChanged(cue);
            });
}

cQtSceneDriver::~cQtSceneDriver() = default;

cSceneManagerRecipient* cQtSceneDriver::Recipient() const
{
    // Null when there is no system, or when the entry is empty or holds another type of recipient.
    // Callers must test the result before using it.
    return gCMNetSystem ? dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]) : nullptr;
}

// ---------------------------------------------------------------------------
// Requests

UWORD cQtSceneDriver::SceneWord(UWORD index, UWORD flag, UBYTE nibble)
{
    // Index bits beyond the mask are cut off, so they cannot spill into the flags. Index 5 with
    // nibble 1 gives 0x1005 plus whatever bits the flag adds.
    return UWORD((index & kSceneWordIndexMask) | flag | UWORD((nibble & 0x0F) << 12));
}

void cQtSceneDriver::QueueShort(UBYTE param, UWORD low, UWORD high)
{
    // The bytes not listed start as zero. Both words go out low byte first: a low word of 0x0102
    // puts 02 in byte 3 and 01 in byte 4.
    UBYTE bytes[kParamMessageLength] = {DEST_SCENEMANAGER, DEST_SCENEMANAGER, param};
    WriteLE16(bytes + 3, low);
    WriteLE16(bytes + 5, high);
    mQueue.PushData(bytes, sizeof bytes, TD_MT_PARAM, this);
    CMNetRequestScan(this);
}

void cQtSceneDriver::StoreScene(UWORD index)
{
    QueueShort(PARAM_SCENEMANAGER_STORE, SceneWord(index, kSceneWordDone), 0);
}

void cQtSceneDriver::RecallSpecificScene(UWORD index)
{
    QueueShort(PARAM_SCENEMANAGER_RECALL_SPECIFIC, SceneWord(index, kSceneWordDone), 0);
}

void cQtSceneDriver::RecallScene(UWORD index, bool autoIncrement)
{
    // Auto increment travels in the top nibble of the scene word, as 0x1000 when on and 0 when
    // off.
    QueueShort(PARAM_SCENEMANAGER_RECALL, SceneWord(index, kSceneWordDone, autoIncrement ? 1 : 0), 0);
}

void cQtSceneDriver::DeleteScene(UWORD index)
{
    QueueShort(PARAM_SCENEMANAGER_DELETE, SceneWord(index, kSceneWordDone), 0);
}

// The length must be at least 3, because the header bytes are written without a check. Clearing
// comes before them, as it would wipe them afterwards.
cCMNetMessage cQtSceneDriver::TypedRequest(UBYTE param, ULONG length)
{
    cCMNetMessage msg(length, TD_MT_PARAM);
    msg.Clear();
    msg.SetFramingFlag(kFramingTyped);
    msg[0] = DEST_SCENEMANAGER;
    msg[1] = DEST_SCENEMANAGER;
    msg[2] = param;
    return msg;
}

void cQtSceneDriver::RenameScene(UWORD index, const QString& name)
{
    cCMNetMessage msg = TypedRequest(PARAM_SCENEMANAGER_RENAME, kRenameLength);
    WriteLE16(msg.GetData() + 3, SceneWord(index, kSceneWordRename));
    // The text is cut to 16 before conversion, and the copy is limited by the converted size.
    // "Intro" fills bytes 7 to 11; the rest keeps the zeros set by TypedRequest.
    const QByteArray latin1 = name.left(kRenameNameLength).toLatin1();
    std::copy_n(latin1.constData(), std::min<qsizetype>(latin1.size(), kRenameNameLength),
                msg.GetData() + kRenameNameOffset);
    mQueue.PushMessage(msg, this);
    CMNetRequestScan(this);
}

// One message carries both values, read at the moment of the call, so a new value must be stored
// before this runs.
void cQtSceneDriver::SendNextScene() { QueueShort(PARAM_SCENEMANAGER_NEXT_SCENE, mNextScene.load(), mNextCue.load()); }

void cQtSceneDriver::SendCueListActive(UBYTE active) { QueueShort(PARAM_SCENEMANAGER_CUELIST_ACTIVE, active, 0); }

void cQtSceneDriver::InsertCue(UWORD scene, UWORD cue) { QueueShort(PARAM_SCENEMANAGER_CUELIST_INSERT, scene, cue); }

void cQtSceneDriver::AddCue(UWORD cue) { QueueShort(PARAM_SCENEMANAGER_CUELIST_ADD, cue, 0); }

void cQtSceneDriver::RemoveCue(UWORD cue) { QueueShort(PARAM_SCENEMANAGER_CUELIST_REMOVED, cue, 0); }

void cQtSceneDriver::RemoveAllCues() { QueueShort(PARAM_SCENEMANAGER_CUELIST_ALL_REMOVED, 0, 0); }

void cQtSceneDriver::MoveCueUp(UWORD cue) { QueueShort(PARAM_SCENEMANAGER_CUELIST_MOVE_UP, cue, 0); }

void cQtSceneDriver::MoveCueDown(UWORD cue) { QueueShort(PARAM_SCENEMANAGER_CUELIST_MOVE_DOWN, cue, 0); }

void cQtSceneDriver::RenumberCues(UWORD firstCue, UWORD lastCue, ULONG firstNumber, ULONG step)
{
    cCMNetMessage msg = TypedRequest(PARAM_SCENEMANAGER_CUELIST_RENUMBER, kRenumberLength);
    WriteLE16(msg.GetData() + 3, firstCue);
    WriteLE16(msg.GetData() + 5, lastCue);
    WriteLE32(msg.GetData() + 7, firstNumber);
    WriteLE32(msg.GetData() + 11, step);
    mQueue.PushMessage(msg, this);
    CMNetRequestScan(this);
}

void cQtSceneDriver::SendCrossFade(UWORD index, UWORD time)
{
    // The flag shares the word with the index here; the crossfade notice is masked down to the
    // index before it is signalled.
    QueueShort(PARAM_SCENEMANAGER_CROSSFADE, SceneWord(index, kSceneWordRename), time);
}

void cQtSceneDriver::SendAutoIncrement(UBYTE on) { QueueShort(PARAM_SCENEMANAGER_AUTO_INCREMENT, on, 0); }

void cQtSceneDriver::SetNextScene(UWORD index)
{
    if (mNextScene.load() == index)
        return;
    // On the GUI thread this runs the handler directly, so the atomic already holds the new value
    // when SendNextScene reads it. From another thread the handler would be queued and the old
    // value would be sent.
    emit NextSceneIndexChangedInternalSignal(index);
    SendNextScene();
}

void cQtSceneDriver::SetNextCue(UWORD cue)
{
    if (mNextCue.load() == cue)
        return;
    emit NextCueIndexChangedInternalSignal(cue);
    SendNextScene();
}

void cQtSceneDriver::SendLocalInitFromNv(UBYTE NVUpdateType)
{
    cCMNetMessage msg;
    MakeNVUpdateMessage(msg, NVUpdateType);
    mQueue.PushMessage(msg, nullptr);
    CMNetRequestScan(this);
}

// Several calls before a tick merge into one status pull, since they only set the same flag.
void cQtSceneDriver::RequestRefresh()
{
    {
        cDriverMutexLocker lock(mRefreshMutex);
        mRefreshWanted = true;
    }
    CMNetRequestScan(this);
}

void cQtSceneDriver::ActionTick()
{
    // Queued requests leave before the status pull, so the pull follows the commands already
    // given.
    mQueue.Flush();
    bool refresh = false;
    {
        cDriverMutexLocker lock(mRefreshMutex);
        // Takes and clears the flag under one lock. A request arriving after this sets it again
        // for a later tick, and the lock is not held while sending.
        std::swap(refresh, mRefreshWanted);
    }
    // When the system is not offline the wish is dropped, not kept for later.
    if (refresh && gCMNetSystem && gCMNetSystem->mOffline.load())
    {
        MakeSceneManagerStatusPullMessage(mMessage);
        Send(mMessage);
    }
}

// ---------------------------------------------------------------------------
// Notices (dispatch thread)

void cQtSceneDriver::RefreshFromRecipient()
{
    const cSceneManagerRecipient* scenes = Recipient();
    if (!scenes)
        return;
    mNextScene.store(scenes->NextScene());
    mNextCue.store(scenes->NextCue());
    emit CueListActiveSignal(UBYTE(scenes->GetNVValueForParam(0, 0, PARAM_SCENEMANAGER_CUELIST_ACTIVE, nullptr)));
    emit AutoIncrementSignal(UBYTE(scenes->GetNVValueForParam(0, 0, PARAM_SCENEMANAGER_AUTO_INCREMENT, nullptr)));
    emit CachePullCompleteSignal(scenes->OnlineIgnore());
}

QString cQtSceneDriver::SlotName(UWORD index) const
{
    const cSceneManagerRecipient* scenes = Recipient();
    // The range test stands before IsSceneValid, so the recipient is not asked about a slot
    // outside its table.
    if (!scenes || index >= kNumSceneSlots || !scenes->IsSceneValid(index))
        return QString();
    return QString::fromLatin1(scenes->GetSceneInfo(index).name.c_str());
}

void cQtSceneDriver::StoredNotice(const cCMNetMessage& msg)
{
    const UWORD word = ReadLE16(msg.GetData() + 3);
    const UWORD index = UWORD(word & kSceneWordIndexMask);
    const cSceneManagerRecipient* scenes = Recipient();
    // The notice carries only the index and flags; name and filter state are looked up. Without a
    // recipient the signal still goes out, with an empty name.
    const sSceneInfo info = scenes ? scenes->GetSceneInfo(index) : sSceneInfo{};
    emit SceneStoreDoneSignal(index, (word & kSceneWordDone) != 0, (word & kSceneWordRename) != 0, info.hasFilter,
                              QString::fromLatin1(info.name.c_str()));
}

void cQtSceneDriver::NextSceneNotice()
{
    const cSceneManagerRecipient* scenes = Recipient();
    if (!scenes)
        return;
    const UWORD next = scenes->NextScene();
    // Sent for each notice, changed or not, whereas the internal signals below are filtered by
    // their handlers. Those are queued from this thread, so NextScene() may return the old value
    // for a moment.
    emit NextSceneChanged(next, SlotName(next));
    emit NextSceneIndexChangedInternalSignal(next);
    emit NextCueIndexChangedInternalSignal(scenes->NextCue());
}

void cQtSceneDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // This one test covers the reads below, none of which goes past byte 6 (a 32-bit value at byte
    // 3 ends there).
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* m = msg.GetData();
    const UBYTE dest = m[1];
    const UBYTE param = m[2];
    if (dest == DEST_REGISTRY)
    {
        if (param == PARAM_BASE_NV_UPDATE)
            RefreshFromRecipient();
        else if (param == kRegistryParamPasteReset && m[3] == CPR_TYPE_SCENE)
            emit SceneChanged(ReadLE16(m + 5));
        return;
    }
    if (dest == DEST_SCENEFILTER)
    {
        if (param == kParamSceneFilterReplaced)
        {
            const UWORD index = ReadLE16(m + 3);
            const cSceneManagerRecipient* scenes = Recipient();
            emit SceneFilterChangedSignal(index, scenes && scenes->GetSceneInfo(index).hasFilter);
        }
        return;
    }
    if (dest != DEST_SCENEMANAGER)
        return;
    const cSceneManagerRecipient* scenes = Recipient();
    switch (param)
    {
        case PARAM_SCENEMANAGER_SHOW_RECALL:
            // Only the value 1 together with the online-ignore state starts a cache pull. The pull
            // is queued here and sent at a later tick; its reply ends in CachePullCompleteSignal.
            if (scenes && scenes->OnlineIgnore() && ReadLE32(m + 3) == 1)
            {
                RefreshFromRecipient();
                cCMNetMessage pull;
                MakeSceneCachePullMessage(pull);
                mQueue.PushMessage(pull, this);
                CMNetRequestScan(this);
            }
            break;
        case PARAM_SCENEMANAGER_SCENE_STORED: StoredNotice(msg); break;
        case PARAM_SCENEMANAGER_SCENE_CLEARED:
        {
            const UWORD word = ReadLE16(m + 3);
            emit SceneStoreClearSignal(UWORD(word & kSceneWordIndexMask), (word & kSceneWordDone) != 0);
            break;
        }
        case PARAM_SCENEMANAGER_NEXT_SCENE: NextSceneNotice(); break;
        case PARAM_SCENEMANAGER_CURRENT_SCENE:
            if (scenes)
                emit CurrentSceneIndexChanged(scenes->CurrentScene(), SlotName(scenes->CurrentScene()));
            break;
        // Answers the pull sent by ActionTick, and is announced as a current scene notice and a
        // next scene notice together.
        case PARAM_SCENEMANAGER_STATUS_PULL_REPLY:
            if (scenes)
                emit CurrentSceneIndexChanged(scenes->CurrentScene(), SlotName(scenes->CurrentScene()));
            NextSceneNotice();
            break;
        case PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY:
        case PARAM_SCENEMANAGER_CUELIST:
            if (scenes)
                emit CachePullCompleteSignal(scenes->OnlineIgnore());
            break;
        case PARAM_SCENEMANAGER_CUELIST_ACTIVE: emit CueListActiveSignal(UBYTE(m[3])); break;
        case PARAM_SCENEMANAGER_AUTO_INCREMENT: emit AutoIncrementSignal(UBYTE(m[3])); break;
        // On the wire the scene comes first (bytes 3 and 4) and the cue second, as in InsertCue;
        // the signal takes the cue first.
        case PARAM_SCENEMANAGER_CUELIST_ADDED:
            // The recipient refuses a short added notice; bytes 3-6 are there.
            emit CueListAddedSignal(ReadLE16(m + 5), ReadLE16(m + 3));
            break;
        case PARAM_SCENEMANAGER_CUELIST_REMOVED: emit CueListRemovedSignal(ReadLE16(m + 3)); break;
        case PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED: emit CueDataUpdated(int(ReadLE32(m + 3))); break;
        case PARAM_SCENEMANAGER_CROSSFADE:
            emit CrossFadeSignal(ReadLE16(m + 3) & kSceneWordIndexMask, ReadLE16(m + 5));
            break;
        default: break;
    }
}
