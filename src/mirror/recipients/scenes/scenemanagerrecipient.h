// cSceneManagerRecipient: the recipient of DEST_SCENEMANAGER, the
// application's copy of the console's scene manager: 300 scene slots, the
// scene cache (one name and flag record per slot), the current and next scene
// and cue, and the default state image of each console model and the initial
// image of the current show.  The cue list, the crossfade times and the two
// scene-manager switches live in the shared state block.
//
// While a normal online connection runs the slots mirror only the cache
// (names and flags: the slots are marked OnlineIgnoreData); offline and in an
// editor-sync connection they hold whole scenes.
//
// A slot's scene object (about 230 KB) is made the first time the slot is
// asked for or its contents are written; until then a small record keeps the
// slot's flags and name, so that the operations over all 300 slots (the
// cache reply, a connection-mode change, the scene list) cost no scene.
//
// EntrypointMessage runs on the dispatch thread under the global lock; every
// other caller takes LockCMNet first.  No lock of its own.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;
class cScene;

// Parameters of DEST_SCENEMANAGER the recipient acts on.
enum eSceneManagerParam : UBYTE
{
    PARAM_SCENEMANAGER_SHOW_RECALL = 2,
    PARAM_SCENEMANAGER_SCENE_RECALL = 3,
    PARAM_SCENEMANAGER_LIBRARY_RECALL = 4,
    PARAM_SCENEMANAGER_STATE_IMAGE_9 = 9,
    PARAM_SCENEMANAGER_STATE_IMAGE_10 = 10,
    PARAM_SCENEMANAGER_STATE_IMAGE_11 = 11,
    PARAM_SCENEMANAGER_STORE = 12,
    PARAM_SCENEMANAGER_RECALL_SPECIFIC = 16,
    PARAM_SCENEMANAGER_RECALL = 19,
    PARAM_SCENEMANAGER_DELETE = 23,
    PARAM_SCENEMANAGER_RENAME = 24,
    PARAM_SCENEMANAGER_SCENE_STORED = 25,
    PARAM_SCENEMANAGER_SCENE_CLEARED = 26,
    PARAM_SCENEMANAGER_NEXT_SCENE = 27,
    PARAM_SCENEMANAGER_CURRENT_SCENE = 28,
    PARAM_SCENEMANAGER_SCENECACHE_PULL_REQUEST = 32,
    PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY = 33,
    PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST = 34,
    PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY = 35,
    PARAM_SCENEMANAGER_STATUS_PULL_REQUEST = 36,
    PARAM_SCENEMANAGER_STATUS_PULL_REPLY = 37,
    PARAM_SCENEMANAGER_CUELIST_ACTIVE = 38,
    PARAM_SCENEMANAGER_CUELIST_INSERT = 39,
    PARAM_SCENEMANAGER_CUELIST_ADD = 40,
    PARAM_SCENEMANAGER_CUELIST_ADDED = 41,
    PARAM_SCENEMANAGER_CUELIST_REMOVED = 42,
    PARAM_SCENEMANAGER_CUELIST_ALL_REMOVED = 43,
    PARAM_SCENEMANAGER_CUELIST_MOVE_UP = 44,
    PARAM_SCENEMANAGER_CUELIST_MOVE_DOWN = 45,
    PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED = 46,
    PARAM_SCENEMANAGER_CUELIST_RENUMBER = 47,
    PARAM_SCENEMANAGER_CUELIST = 48,
    PARAM_SCENEMANAGER_CROSSFADE = 49,
    PARAM_SCENEMANAGER_AUTO_INCREMENT = 50,
    NUMBER_OF_SCENEMANAGER_PARAMS = 51,
};

// Bits of the scene word (bytes 3-4 of the scene notices).
constexpr UWORD kSceneWordIndexMask = 0x0FFF;
constexpr UWORD kSceneWordDone = 0x2000;
constexpr UWORD kSceneWordRename = 0x4000;

// Bits of the scene-manager flag word of the state block.
constexpr UWORD kSceneFlagCueListActive = 0x2000;
constexpr UWORD kSceneFlagAutoIncrement = 0x4000;

constexpr UWORD kNumSceneSlots = 300;
constexpr UWORD kNoScene = 0xFFFF;

// One scene cache record, 18 bytes; the same layout is the wire form of the
// scene cache reply.
struct sSceneCache
{
    enum : UBYTE
    {
        kStored = 0x01,
        kHasFilter = 0x08,
        kMessageBits = 0x0F,  // bits 4-7 are never taken from a message
    };
    UBYTE flags;
    char name[16];     // Latin-1, not terminated when 16 long
    UBYTE terminator;  // always 0
};
static_assert(sizeof(sSceneCache) == 18);

constexpr ULONG kSceneCacheReplyLength = kParamMessageLength + kNumSceneSlots * sizeof(sSceneCache);  // 5407
constexpr ULONG kCueEntryWireSize = 8;
constexpr ULONG kCueListReplyLength = kParamMessageLength + kNumSceneSlots * kCueEntryWireSize;  // 2407
constexpr ULONG kSceneImageMessageLength = kParamMessageLength + ULONG(NV_IMAGE_SIZE);           // 131079
constexpr ULONG kSceneFilterReplyLength = kParamMessageLength + ULONG(NV_SCENE_FILTER_SIZE);     // 1403
constexpr ULONG kStatusReplyLength = 15;
constexpr ULONG kStatusReplyCurrentLength = 11;  // current scene and cue only (the offline responder)
constexpr ULONG kCueMessageLength = 11;          // parameters 41 and 46

// What the scene manager shows of one slot.
struct sSceneInfo
{
    ULONG format = 0;
    UBYTE version[4] = {};  // major, minor, patch, fourth
    bool stored = false;
    bool hasFilter = false;
    std::string name;  // at most 16 characters; empty when the name starts with 0xFF
};

class cSceneManagerRecipient : public cCMNetRecipient
{
public:
    explicit cSceneManagerRecipient(cNVData* nvData);
    ~cSceneManagerRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cSceneManagerRecipient"; }
    // 27 the next scene, 38 cue list active, 50 auto increment; 0 otherwise.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Key: the UWORD at bytes 3-4 for parameters 34 and 35, else 0.
    void Inform(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Online-ignore = neither offline nor editor sync; on a change every slot
    // is marked (or unmarked) OnlineIgnoreData.
    void ConnectionModeChanged(bool offline, bool editorSync) override;
    // Full form: every bit.  Restricted (editor sync): parameter 33 only.
    void FillParamFilterMask(UBYTE* block, ULONG length, bool restricted) override;

    // The slot of a scene index (0-299); null above.  Never null below 300:
    // the slot's scene is made here when it does not exist yet.
    cScene* GetScene(UWORD index) const;
    // Whether a slot holds a valid scene, without making its scene object.
    bool IsSceneValid(UWORD index) const;
    // The slot's scene object when it has been made; null when not (and
    // above 299).
    const cScene* FindScene(UWORD index) const { return index < kNumSceneSlots ? mScenes[index].get() : nullptr; }
    // Marks a slot valid or not, without making its scene object; nothing
    // above 299.
    void SetSceneValid(UWORD index, bool valid);
    // The lowest stored slot; kNoScene when none is.
    UWORD FirstStoredSceneIndex() const;
    // "Scene " and the number.
    static std::string DefaultSceneName(int number);
    // The default scene of a console model: ids 1, 2, 3 and 7 as they are,
    // every other id as 3.  Null when none was set.
    cScene* DefaultSceneForBox(int boxId);
    // Stores (and takes ownership of) the default scene of a model; a
    // different scene stored before under the id is deleted.
    void SetDefaultSceneForBox(cScene* scene, int boxId);
    // Never null (made on first use).
    cScene* ShowScene();
    // Copies the whole scene (state, image, flags) into the show scene.
    void SetShowScene(const cScene& scene);

    // A copy of a cue entry; an empty entry (scene kNoScene) above 299.
    sNVCueEntry GetCueEntry(UWORD index) const;
    // The crossfade time of a scene; 0 above 299.
    UWORD GetCrossFade(UWORD index) const;
    sSceneInfo GetSceneInfo(UWORD index) const;
    // Valid flag from flags bit 0, has-filter from bit 3, the name from the
    // record's 16 name bytes.
    static void PopulateSceneFromSceneCache(cScene* scene, const sSceneCache* cache);

    bool OnlineIgnore() const { return mOnlineIgnore; }
    // The cache record of a slot; null above 299.
    const sSceneCache* SceneCache(UWORD index) const { return index < kNumSceneSlots ? &mSceneCache[index] : nullptr; }
    UWORD CurrentScene() const { return mCurrentScene; }
    UWORD CurrentCue() const { return mCurrentCue; }
    UWORD NextScene() const { return mNextScene; }
    UWORD NextCue() const { return mNextCue; }

private:
    // The state block's fields this recipient reads and writes (null-safe
    // callers check mNVData first).
    sNVData* State() const;
    // True (and a log line) when the message is at least `need` bytes long.
    bool HasLength(const cCMNetMessage& msg, ULONG need, const char* what) const;

    void SceneStored(const cCMNetMessage& msg);
    void SceneCleared(const cCMNetMessage& msg);
    bool SceneCacheReply(const cCMNetMessage& msg);
    void SceneFilterReply(const cCMNetMessage& msg);
    void StatusReply(const cCMNetMessage& msg);
    void CueAdded(const cCMNetMessage& msg);
    void CueNumberChanged(const cCMNetMessage& msg);
    void CueListReply(const cCMNetMessage& msg);
    void StateImage(cCMNetMessage& msg);
    void SetSwitch(const cCMNetMessage& msg, UWORD bit);

    // What a slot without a scene object holds: the three flags and the name
    // field of its scene (as cScene::SetName leaves it); everything else of
    // that scene is zero.  Once the scene object exists it alone holds them.
    struct sSlotRecord
    {
        bool valid = false;
        bool ignoreOnlineData = false;
        bool hasFilter = false;
        char name[sizeof sNVData::name] = {};
    };
    // PopulateSceneFromSceneCache for a slot, with or without its scene.
    void PopulateSlot(UWORD index, const sSceneCache& cache);

    // Made on first use (GetScene); const lookups may make them.
    mutable std::unique_ptr<cScene> mScenes[kNumSceneSlots];
    sSlotRecord mSlotRecords[kNumSceneSlots];
    std::map<int, cScene*> mDefaultScenes;  // owned
    std::unique_ptr<cScene> mShowScene;     // made on first use
    bool mOnlineIgnore = false;
    sSceneCache mSceneCache[kNumSceneSlots] = {};
    UWORD mCurrentScene = 0;
    UWORD mCurrentCue = 0;
    UWORD mNextScene = 0;
    UWORD mNextCue = 0;
};
