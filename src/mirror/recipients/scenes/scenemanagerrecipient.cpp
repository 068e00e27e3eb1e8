/*
 * Applies scene-manager parameter messages to a local copy and passes them on to listeners.
 * EntrypointMessage checks type and length, switches on the parameter byte, lets a handler update
 * the members or the shared state block, and then usually calls Inform, which picks the listener
 * key. A slot's flags and name live either in a small record or, once GetScene has built it, in a
 * scene object, so code that touches them first checks which of the two is in force.
 * ConnectionModeChanged sets the mode that decides whether cache replies, stored notices and
 * cleared notices reach the slots. The state block belongs to the live state and may be absent, so
 * its users test for null.
 */
#include "mirror/recipients/scenes/scenemanagerrecipient.h"

#include <cstring>

#include "mirror/live/livestate.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
// Scene filter messages are keyed by scene index in Inform, hence one listener key per slot; the
// other parameters share key 0.
constexpr ULONG kNumChannelKeys = kNumSceneSlots;
constexpr UBYTE kFramingTyped = 1;
// The update type of the state images of parameters 9 to 11.
constexpr ULONG kStateImageUpdate = NV_UPDATE_MIXERCONFIG;

// Model ids with a default scene of their own; every other id is taken as 3.
int DefaultSceneKey(int boxId) { return (boxId == 1 || boxId == 2 || boxId == 3 || boxId == 7) ? boxId : 3; }
}  // namespace

// Without live state the recipient still tracks slots, cache and current or next scene; cues,
// crossfade times and switches are then skipped.
cSceneManagerRecipient::cSceneManagerRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_SCENEMANAGER_PARAMS, kNumChannelKeys)
{
}

cSceneManagerRecipient::~cSceneManagerRecipient()
{
    // The map holds raw owning pointers, so they need an explicit delete; null entries left by a
    // lookup are harmless here.
    for (auto& entry : mDefaultScenes)
        delete entry.second;
    mDefaultScenes.clear();
    for (auto& slot : mScenes)
        slot.reset();
    mShowScene.reset();
}

sNVData* cSceneManagerRecipient::State() const { return mNVData ? &mNVData->Data() : nullptr; }

// A longer message passes too, so callers that hand on the remaining bytes compute that size from
// the real length. The log line is written only when the message is too short.
bool cSceneManagerRecipient::HasLength(const cCMNetMessage& msg, ULONG need, const char* what) const
{
    if (msg.GetLength() >= need)
        return true;
    LOG_ERROR("cSceneManagerRecipient::%s %s Unexpected Length:%u (expected %u)", "EntrypointMessage", what,
              unsigned(msg.GetLength()), unsigned(need));
    return false;
}

// ---------------------------------------------------------------------------
// Messages

void cSceneManagerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // These seven bytes cover the parameter at byte 2 and the values at bytes 3 to 6, so the cases
    // below may read up to m + 6 without a check of their own. Handlers that read further check
    // again.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cSceneManagerRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    const UBYTE param = m[2];
    if (param >= NUMBER_OF_SCENEMANAGER_PARAMS)
        return;
    sNVData* state = State();

    // A case that ends in break reaches Inform, one that returns informs nobody here. The void
    // handlers report no failure, so listeners are also informed when such a handler ignored the
    // message.
    switch (param)
    {
        case PARAM_BASE_INIT: LOG_ERROR("cSceneManagerRecipient::EntrypointMessage - PARAM_BASE_INIT"); return;
        case PARAM_SCENEMANAGER_SHOW_RECALL:
        case PARAM_SCENEMANAGER_SCENE_RECALL:
            // The live state checks the image's length itself.
            if (mNVData)
                mNVData->EntrypointMessage(msg);
            break;
        // Unlike the show and scene recalls above, this one is handed to the live state without
        // informing this recipient's listeners.
        case PARAM_SCENEMANAGER_LIBRARY_RECALL:
            if (mNVData)
                mNVData->EntrypointMessage(msg);
            return;
        case PARAM_SCENEMANAGER_STATE_IMAGE_9:
        case PARAM_SCENEMANAGER_STATE_IMAGE_10:
        case PARAM_SCENEMANAGER_STATE_IMAGE_11: StateImage(msg); return;
        case PARAM_SCENEMANAGER_SCENE_STORED: SceneStored(msg); break;
        case PARAM_SCENEMANAGER_SCENE_CLEARED: SceneCleared(msg); break;
        case PARAM_SCENEMANAGER_NEXT_SCENE:
            mNextScene = ReadLE16(m + 3);
            mNextCue = ReadLE16(m + 5);
            break;
        // The upper four bits of the scene word are flags and must go before the index is kept:
        // 0x2005 gives scene 5.
        case PARAM_SCENEMANAGER_CURRENT_SCENE: mCurrentScene = UWORD(ReadLE16(m + 3) & kSceneWordIndexMask); break;
        case PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY:
            if (!SceneCacheReply(msg))
                return;  // a short reply informs nobody
            break;
        // Nothing changes locally; the request is only passed to the listeners of the scene it
        // names.
        case PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST: break;
        case PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY: SceneFilterReply(msg); break;
        case PARAM_SCENEMANAGER_STATUS_PULL_REPLY: StatusReply(msg); break;
        case PARAM_SCENEMANAGER_CUELIST_ACTIVE: SetSwitch(msg, kSceneFlagCueListActive); break;
        case PARAM_SCENEMANAGER_AUTO_INCREMENT: SetSwitch(msg, kSceneFlagAutoIncrement); break;
        // These four change no cue here; the cue table changes only through the notices and the
        // list reply handled below.
        case PARAM_SCENEMANAGER_CUELIST_ADD:
        case PARAM_SCENEMANAGER_CUELIST_MOVE_UP:
        case PARAM_SCENEMANAGER_CUELIST_MOVE_DOWN:
        case PARAM_SCENEMANAGER_CUELIST_RENUMBER: break;
        case PARAM_SCENEMANAGER_CUELIST_ADDED: CueAdded(msg); break;
        case PARAM_SCENEMANAGER_CUELIST_REMOVED:
        {
            const UWORD cue = ReadLE16(m + 3);
            // A cue counts as empty when its scene is kNoScene, so its number fields can stay as
            // they are.
            if (state && cue < NV_NUM_CUES)
                state->cues[cue].scene = kNoScene;
            break;
        }
        case PARAM_SCENEMANAGER_CUELIST_ALL_REMOVED:
            if (state)
                for (sNVCueEntry& cue : state->cues)
                    cue.scene = kNoScene;
            break;
        case PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED: CueNumberChanged(msg); break;
        case PARAM_SCENEMANAGER_CUELIST: CueListReply(msg); break;
        case PARAM_SCENEMANAGER_CROSSFADE:
        {
            // Bytes 3-4 carry the scene word and bytes 5-6 the time, which is stored unscaled; a
            // scene outside the table is ignored but still informed.
            const UWORD scene = UWORD(ReadLE16(m + 3) & kSceneWordIndexMask);
            if (state && scene < NV_NUM_SCENES)
                state->crossfadeTimes[scene] = ReadLE16(m + 5);
            break;
        }
        default:
            // 1, 5 to 8, 12 to 24, 29 to 32, 36 and 39: nothing, nobody informed.
            return;
    }
    Inform(msg, sender);
}

void cSceneManagerRecipient::StateImage(cCMNetMessage& msg)
{
    if (!HasLength(msg, kSceneImageMessageLength, "State Image"))
        return;
    // The image starts after the seven header bytes. If there is no live state or the load fails,
    // neither the broadcasts nor the listeners below are reached.
    if (!mNVData ||
        !mNVData->LoadSceneImage(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength))
        return;
    if (gCMNetSystem)
    {
        gCMNetSystem->BroadcastBaseParam(PARAM_BASE_SHOW_RECALL, kStateImageUpdate);
        gCMNetSystem->BroadcastBaseParam(1, kStateImageUpdate);
    }
    // The listeners of a show recall learn of it as of a mixer-configuration
    // update; the received message itself informs nobody.
    cCMNetMessage copy(msg);
    // The rewrite is done on a copy so the received message keeps its parameter and value. Byte 2
    // becomes the show recall and bytes 3 to 6 the update type.
    copy[2] = PARAM_SCENEMANAGER_SHOW_RECALL;
    WriteLE32(copy.GetData() + 3, kStateImageUpdate);
    InformListeners(PARAM_SCENEMANAGER_SHOW_RECALL, 0, copy, nullptr);
}

void cSceneManagerRecipient::SceneStored(const cCMNetMessage& msg)
{
    const UWORD word = ReadLE16(msg.GetData() + 3);
    const UWORD index = UWORD(word & kSceneWordIndexMask);
    // Only a notice with the done bit is applied: 0x2005 stores into slot 5, while 0x0005 is
    // dropped. The mask allows indexes up to 4095, so the check against 300 is still needed.
    if (!(word & kSceneWordDone) || !mOnlineIgnore || index >= kNumSceneSlots)
        return;
    if (!HasLength(msg, kSceneImageMessageLength, "Scene Stored"))
        return;
    // The dereference relies on the range check above, since GetScene returns null only from index
    // 300 on. It builds the scene object if the slot had just a record.
    cScene& slot = *GetScene(index);
    slot.DeserialiseSceneAndCatchExceptions(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength,
                                            false);
    slot.FilterIsSet();
}

void cSceneManagerRecipient::SceneCleared(const cCMNetMessage& msg)
{
    const UWORD word = ReadLE16(msg.GetData() + 3);
    const UWORD index = UWORD(word & kSceneWordIndexMask);
    if (!(word & kSceneWordDone) || !mOnlineIgnore || index >= kNumSceneSlots)
        return;
    // The flag must be written where it is read: once the scene object exists, the record is no
    // longer consulted.
    if (mScenes[index])
        mScenes[index]->SetValid(false);
    else
        mSlotRecords[index].valid = false;
    // Cues that point at the cleared scene are emptied as well, so that none refers to a slot
    // without a scene.
    if (sNVData* state = State())
        for (sNVCueEntry& cue : state->cues)
            if (cue.scene == index)
                cue.scene = kNoScene;
}

bool cSceneManagerRecipient::SceneCacheReply(const cCMNetMessage& msg)
{
    // The length is tested before the first record is written, so a short reply leaves the whole
    // cache as it was.
    if (msg.GetLength() < kSceneCacheReplyLength)
        return false;
    const UBYTE* p = msg.GetData() + kParamMessageLength;
    // Records follow each other in steps of 18 bytes after the header: slot 2 starts at byte 7 + 2
    // * 18 = 43, and the last one ends at 5407.
    for (UWORD i = 0; i < kNumSceneSlots; ++i, p += sizeof(sSceneCache))
    {
        sSceneCache& record = mSceneCache[i];
        // Only the low four bits are kept: 0xF9 becomes 0x09, stored and with a filter.
        record.flags = UBYTE(p[0] & sSceneCache::kMessageBits);
        std::memcpy(record.name, p + 1, sizeof record.name);
        // The terminator on the wire is not used; writing zero ends a name that fills all 16
        // characters.
        record.terminator = 0;
        // The cache is refreshed in every mode, but the slots follow it only in online-ignore
        // mode; otherwise they hold whole scenes that a cache record must not overwrite.
        if (mOnlineIgnore)
            PopulateSlot(i, record);
    }
    return true;
}

void cSceneManagerRecipient::SceneFilterReply(const cCMNetMessage& msg)
{
    const ULONG scene = ReadLE32(msg.GetData() + 3);
    if (scene >= kNumSceneSlots)
        return;
    if (!HasLength(msg, kSceneFilterReplyLength, "Scene Filter"))
        return;
    // The filter goes straight into the slot's scene data, so this reply creates the scene object
    // if needed, whatever the connection mode.
    DeserialiseSceneFilter(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength,
                           GetScene(UWORD(scene))->Data().sceneFilter);
}

void cSceneManagerRecipient::StatusReply(const cCMNetMessage& msg)
{
    // The offline responder's reply carries the current scene and cue only:
    // the next scene and cue then stay as they were.
    if (!HasLength(msg, kStatusReplyCurrentLength, "PARAM_SCENEMANAGER_STATUS_PULL_REPLY"))
        return;
    const UBYTE* m = msg.GetData();
    mCurrentScene = ReadLE16(m + 7);
    mCurrentCue = ReadLE16(m + 9);
    // An 11-byte reply ends after the current cue; the next scene and cue at bytes 11 to 14 are
    // read only from a reply of at least 15 bytes.
    if (msg.GetLength() < kStatusReplyLength)
        return;
    mNextScene = ReadLE16(m + 11);
    mNextCue = ReadLE16(m + 13);
}

void cSceneManagerRecipient::SetSwitch(const cCMNetMessage& msg, UWORD bit)
{
    sNVData* state = State();
    if (!state)
        return;
    UWORD& flags = state->optionFlags.words.sceneManagerFlags;
    // Only bit 0 of byte 3 counts, and the other bits of the shared flag word are preserved.
    flags = (msg.GetData()[3] & 1u) ? UWORD(flags | bit) : UWORD(flags & ~bit);
}

void cSceneManagerRecipient::CueAdded(const cCMNetMessage& msg)
{
    // The fields run to byte 10, past the general seven-byte check, so 11 bytes are required along
    // with the typed framing.
    if (msg.GetFramingFlag() != kFramingTyped || msg.GetLength() < kCueMessageLength)
    {
        LOG_ERROR("cSceneManagerRecipient::%s(...) PARAM_SCENEMANAGER_CUELIST_ADDED - Expected More Data",
                  "EntrypointMessage");
        return;
    }
    const UBYTE* m = msg.GetData();
    const UWORD cue = ReadLE16(m + 5);
    sNVData* state = State();
    if (!state || cue >= NV_NUM_CUES)
        return;
    sNVCueEntry& entry = state->cues[cue];
    // Bytes 7 to 10 holding 5, 2, 12, 0 give hundredths 5, tenths 2 and cue number 12. The scene
    // comes from bytes 3-4, ahead of the cue index.
    entry.hundredths = m[7];
    entry.tenths = m[8];
    entry.cueNumber = ReadLE16(m + 9);
    entry.scene = ReadLE16(m + 3);
}

void cSceneManagerRecipient::CueNumberChanged(const cCMNetMessage& msg)
{
    if (!HasLength(msg, kCueMessageLength, "Cue Number"))
        return;
    const UBYTE* m = msg.GetData();
    // Here the cue index takes all four value bytes, whereas an added cue has the scene in the
    // first two and the index in the next two. The entry keeps its scene.
    const ULONG cue = ReadLE32(m + 3);
    sNVData* state = State();
    if (!state || cue >= ULONG(NV_NUM_CUES))
        return;
    sNVCueEntry& entry = state->cues[cue];
    entry.hundredths = m[7];
    entry.tenths = m[8];
    entry.cueNumber = ReadLE16(m + 9);
}

void cSceneManagerRecipient::CueListReply(const cCMNetMessage& msg)
{
    if (!HasLength(msg, kCueListReplyLength, "Cue List"))
        return;
    sNVData* state = State();
    if (!state)
        return;
    const UBYTE* p = msg.GetData() + kParamMessageLength;
    // Each entry takes eight bytes on the wire, of which the first six are read. The length check
    // counts kNumSceneSlots entries, so NV_NUM_CUES must not grow beyond that.
    for (int i = 0; i < NV_NUM_CUES; ++i, p += kCueEntryWireSize)
    {
        sNVCueEntry& entry = state->cues[i];
        entry.hundredths = p[0];
        entry.tenths = p[1];
        entry.cueNumber = ReadLE16(p + 2);
        entry.scene = ReadLE16(p + 4);
    }
}

void cSceneManagerRecipient::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Inform is public and can be called without EntrypointMessage, so it checks the length
    // itself: three bytes for the parameter, five when a key is read.
    if (msg.GetLength() < 3)
    {
        LOG_ERROR("%s Unexpected Length:%u", "Inform", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE param = msg[2];
    UWORD key = 0;
    if (param == PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST || param == PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY)
    {
        if (msg.GetLength() < 5)
        {
            LOG_ERROR("%s Unexpected Length:%u", "Inform", unsigned(msg.GetLength()));
            return;
        }
        // A filter reply with bytes 3-4 holding 7 and 0 reaches the listeners registered under key
        // 7.
        key = ReadLE16(msg.GetData() + 3);
    }
    InformListeners(param, key, msg, sender);
}

// ---------------------------------------------------------------------------
// Values, mode and filter

ULONG cSceneManagerRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void**) const
{
    const sNVData* state = State();
    switch (param)
    {
        case PARAM_SCENEMANAGER_NEXT_SCENE: return mNextScene;
        case PARAM_SCENEMANAGER_CUELIST_ACTIVE:
            // The conditional applies to the whole and-expression, so without a state block the
            // switch reads as 0.
            return state && (state->optionFlags.words.sceneManagerFlags & kSceneFlagCueListActive) ? 1 : 0;
        case PARAM_SCENEMANAGER_AUTO_INCREMENT:
            return state && (state->optionFlags.words.sceneManagerFlags & kSceneFlagAutoIncrement) ? 1 : 0;
        default: return 0;
    }
}

void cSceneManagerRecipient::ConnectionModeChanged(bool offline, bool editorSync)
{
    const bool ignore = !offline && !editorSync;
    // Repeated notices of the same mode stop here. A real change only re-marks the slots; their
    // names, valid flags and contents stay.
    if (ignore == mOnlineIgnore)
        return;
    mOnlineIgnore = ignore;
    for (UWORD i = 0; i < kNumSceneSlots; ++i)
    {
        if (mScenes[i])
            mScenes[i]->SetIgnoreOnlineData(ignore);
        else
            mSlotRecords[i].ignoreOnlineData = ignore;
    }
}

void cSceneManagerRecipient::FillParamFilterMask(UBYTE* block, ULONG length, bool restricted)
{
    if (!restricted)
    {
        cCMNetRecipient::FillParamFilterMask(block, length, restricted);
        return;
    }
    constexpr UBYTE p = PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY;
    // Parameter p has bit p % 8 of byte p / 8, so 33 sets 0x02 in byte 4 and needs a block of at
    // least five bytes. Bits already set are kept.
    if (block && ULONG(p / 8) < length)
        block[p / 8] |= UBYTE(1u << (p % 8));
}

// ---------------------------------------------------------------------------
// Own operations

cScene* cSceneManagerRecipient::GetScene(UWORD index) const
{
    if (index >= kNumSceneSlots)
        return nullptr;
    std::unique_ptr<cScene>& slot = mScenes[index];
    if (!slot)
    {
        // The record is carried over once, when the object is built, and is not read for this slot
        // again. The mode mark must come along, because ConnectionModeChanged may have run before
        // the object existed.
        const sSlotRecord& record = mSlotRecords[index];
        slot = std::make_unique<cScene>();
        slot->SetValid(record.valid);
        slot->SetIgnoreOnlineData(record.ignoreOnlineData);
        slot->SetHasFilterFlag(record.hasFilter);
        // Both name fields have the same size and the record's name is already formatted, so the
        // bytes are copied as they are.
        std::memcpy(slot->Data().name, record.name, sizeof record.name);
    }
    return slot.get();
}

bool cSceneManagerRecipient::IsSceneValid(UWORD index) const
{
    if (index >= kNumSceneSlots)
        return false;
    return mScenes[index] ? mScenes[index]->IsValid() : mSlotRecords[index].valid;
}

void cSceneManagerRecipient::SetSceneValid(UWORD index, bool valid)
{
    if (index >= kNumSceneSlots)
        return;
    if (mScenes[index])
        mScenes[index]->SetValid(valid);
    else
        mSlotRecords[index].valid = valid;
}

UWORD cSceneManagerRecipient::FirstStoredSceneIndex() const
{
    // The scan reads the flag from object or record directly, so searching all slots builds no
    // scene.
    for (UWORD i = 0; i < kNumSceneSlots; ++i)
        if (mScenes[i] ? mScenes[i]->IsValid() : mSlotRecords[i].valid)
            return i;
    return kNoScene;
}

std::string cSceneManagerRecipient::DefaultSceneName(int number) { return "Scene " + std::to_string(number); }

// An id such as 5 looks up key 3. The lookup adds a null entry when the key is missing, so the map
// can hold nulls. The map keeps ownership, and callers must not delete the result.
cScene* cSceneManagerRecipient::DefaultSceneForBox(int boxId) { return mDefaultScenes[DefaultSceneKey(boxId)]; }

void cSceneManagerRecipient::SetDefaultSceneForBox(cScene* scene, int boxId)
{
    cScene*& entry = mDefaultScenes[boxId];
    // Setting the same pointer again must not delete it, or the entry would refer to a destroyed
    // scene.
    if (entry != scene)
        delete entry;
    entry = scene;
}

cScene* cSceneManagerRecipient::ShowScene()
{
    if (!mShowScene)
        mShowScene = std::make_unique<cScene>();
    return mShowScene.get();
}

void cSceneManagerRecipient::SetShowScene(const cScene& scene)
{
    // The first call copy-constructs instead of building an empty scene and assigning to it.
    // Passing in the result of ShowScene changes nothing.
    if (!mShowScene)
        mShowScene = std::make_unique<cScene>(scene);
    else if (&scene != mShowScene.get())
        *mShowScene = scene;
}

sNVCueEntry cSceneManagerRecipient::GetCueEntry(UWORD index) const
{
    const sNVData* state = State();
    // A missing state block takes the same path as a bad index, including the log line, so callers
    // get an empty cue in both cases.
    if (!state || index >= NV_NUM_CUES)
    {
        LOG_ERROR("cSceneManagerRecipient::%s Index out of range %d", "GetCueEntry", int(index));
        return sNVCueEntry{0, 0, 0, kNoScene};
    }
    return state->cues[index];
}

UWORD cSceneManagerRecipient::GetCrossFade(UWORD index) const
{
    const sNVData* state = State();
    if (!state || index >= NV_NUM_SCENES)
    {
        LOG_ERROR("cSceneManagerRecipient::%s Index out of range %d", "GetCrossFade", int(index));
        return 0;
    }
    return state->crossfadeTimes[index];
}

sSceneInfo cSceneManagerRecipient::GetSceneInfo(UWORD index) const
{
    sSceneInfo info;
    if (index >= kNumSceneSlots)
        return info;
    const cScene* scene = mScenes[index].get();
    if (!scene)
    {
        // The rest of a slot without its scene is zero: format and version
        // 0, an empty recall filter.
        const sSlotRecord& record = mSlotRecords[index];
        info.stored = record.valid;
        // The record's filter flag counts only while the slot is marked to ignore online data.
        // After a switch to offline such a slot reports no filter, even if the cache had set the
        // flag.
        info.hasFilter = record.ignoreOnlineData && record.hasFilter;
        info.name = cScene::NameText(record.name);
        return info;
    }
    const sNVData& data = scene->Data();
    info.format = data.format;
    info.version[0] = data.version.major;
    info.version[1] = data.version.minor;
    info.version[2] = data.version.patch;
    info.version[3] = data.version.fourth;
    info.stored = scene->IsValid();
    info.hasFilter = scene->HasFilter();
    info.name = scene->GetName();
    return info;
}

void cSceneManagerRecipient::PopulateSlot(UWORD index, const sSceneCache& cache)
{
    // Writing to the record when there is no object lets a cache reply fill all 300 slots without
    // building scenes. Both branches must give the same flags and name, so change them together.
    if (mScenes[index])
    {
        PopulateSceneFromSceneCache(mScenes[index].get(), &cache);
        return;
    }
    // The same as PopulateSceneFromSceneCache on the slot's scene.
    sSlotRecord& record = mSlotRecords[index];
    // An unexpected mode is logged only; the record is filled all the same.
    if (!record.ignoreOnlineData)
        LOG_ERROR("%s OnlineIgnoreData in unexpected state:%d", "PopulateSceneFromSceneCache", 0);
    record.valid = (cache.flags & sSceneCache::kStored) != 0;
    record.hasFilter = (cache.flags & sSceneCache::kHasFilter) != 0;
    // The cache name may use all 16 bytes without a terminator, so it is copied into a 17-byte
    // buffer and closed with a zero before formatting.
    char name[sizeof cache.name + 1];
    std::memcpy(name, cache.name, sizeof cache.name);
    name[sizeof cache.name] = 0;
    cScene::FormatName(name, record.name);
}

void cSceneManagerRecipient::PopulateSceneFromSceneCache(cScene* scene, const sSceneCache* cache)
{
    if (!scene || !cache)
    {
        LOG_ERROR("%s(%p,%p) argument cannot be nullptr", "PopulateSceneFromSceneCache", static_cast<void*>(scene),
                  static_cast<const void*>(cache));
        return;
    }
    // As with the record form, the mismatch is logged and the scene is still updated; only a null
    // argument stops the work.
    if (!scene->IgnoreOnlineData())
        LOG_ERROR("%s OnlineIgnoreData in unexpected state:%d", "PopulateSceneFromSceneCache", 0);
    scene->SetValid((cache->flags & sSceneCache::kStored) != 0);
    scene->SetHasFilterFlag((cache->flags & sSceneCache::kHasFilter) != 0);
    char name[sizeof cache->name + 1];
    std::memcpy(name, cache->name, sizeof cache->name);
    name[sizeof cache->name] = 0;
    scene->SetName(name);
}
