// Copy, paste and reset (DEST_COPYPASTERESET): the copy buffer, whether a
// paste is allowed, and the result of a paste or a reset as the payload the
// live state applies (DEST_REGISTRY parameter 5).  The console does this work
// itself; offline the copy/paste/reset responder uses this recipient.
//
// Dispatch thread, under the hub's global lock.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "mirror/state/nvchannel.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetObject;
class cNVData;
class cScene;

// What is copied, pasted or reset (a byte on the wire).
enum eCPRType : ULONG
{
    CPR_TYPE_NULL = 0,
    CPR_TYPE_PEQ = 1,
    CPR_TYPE_PEQ_LF = 2,
    CPR_TYPE_PEQ_LM = 3,
    CPR_TYPE_PEQ_HM = 4,
    CPR_TYPE_PEQ_HF = 5,
    CPR_TYPE_GEQ = 6,
    CPR_TYPE_HPF = 7,
    CPR_TYPE_COMP = 8,
    CPR_TYPE_GATE = 9,
    CPR_TYPE_PREAMP = 10,
    CPR_TYPE_IPCHANNEL = 11,
    CPR_TYPE_MIXCHANNEL = 12,
    CPR_TYPE_DCA_ASSIGN = 13,
    CPR_TYPE_MIX_SENDS = 14,
    CPR_TYPE_SCENE = 15,
    CPR_TYPE_SCENEFILTER = 16,
    NUMBER_OF_CPR_TYPES = 17,
};

// Parameters of DEST_COPYPASTERESET.
enum eCopyPasteResetParam : UBYTE
{
    PARAM_CPR_COPY = 15,
    PARAM_CPR_PASTE = 16,
    PARAM_CPR_RESET = 17,
    PARAM_CPR_COPY_RESULT = 19,
    PARAM_CPR_PASTE_RESULT = 20,
    PARAM_CPR_RESET_RESULT = 21,
    NUMBER_OF_CPR_PARAMS = 22,
};

// Row: the copied type; column: the target type; 1 = the paste is allowed.
extern const UBYTE gCPRPasteValidity[NUMBER_OF_CPR_TYPES][NUMBER_OF_CPR_TYPES];
// The channel field-mask kind of a type (0 for the types without one).
UBYTE CPRMaskKind(ULONG type);
// Bytes of the paste or reset payload of a type (0 for types without one).
ULONG GetCPRDataSize(ULONG type);

constexpr size_t kCPRDCAPayloadSize = NV_NUM_CHANNELS;                            // 122
constexpr size_t kCPRMixSendsPayloadSize = NV_NUM_CHANNELS * NV_SEND_IMAGE_SIZE;  // 732
constexpr UWORD kCPRMaxCopyDCA = 7;

class cCopyPasteResetRecipient : public cCMNetRecipient
{
public:
    // The scene a scene copy takes, by slot (0-299); null when there is none.
    // Filled by whoever builds the scene-manager recipient.
    using SceneLookup = std::function<const cScene*(UWORD index)>;

    explicit cCopyPasteResetRecipient(cNVData* nvData);
    ~cCopyPasteResetRecipient() override;

    const char* GetClassName() const override { return "cCopyPasteResetRecipient"; }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void SetNVDefaults() override {}

    void SetSceneLookup(SceneLookup lookup) { mSceneLookup = std::move(lookup); }

    // Fills the copy buffer; true when something was copied.  Every attempt
    // empties the buffer first.
    bool CopyToBuffer(ULONG type, UWORD index);
    // Whether the buffer may be pasted as `target` onto `index`.
    bool IsPasteValid(ULONG target, UWORD index) const;
    // Whether a block of kind `copied` taken from `copiedIndex` may be pasted
    // as `target` onto `index`, judged from the live channel table and not
    // from the buffer (what a requester that keeps its own record of its last
    // copy asks).
    bool IsPasteValid(ULONG copied, ULONG target, UWORD copiedIndex, UWORD index) const;
    // Writes the payload of a paste (GetCPRDataSize(target) bytes) into
    // payload; true when it was written.  A channel paste also copies the
    // pasted fields to the other members of the target's gang.
    bool PasteFromBuffer(ULONG target, UWORD index, UBYTE* payload, size_t length);
    // Writes the payload of a reset to the factory values; true when written
    // (scene and scene-filter resets succeed with no payload).
    bool ResetToDefault(ULONG type, UWORD index, UBYTE* payload, size_t length);

    ULONG CopiedType() const { return mCopiedType; }
    UWORD CopiedIndex() const { return mCopiedIndex; }
    // The copied scene (after a scene copy); the responder moves it itself.
    cScene& CopyBuffer() { return *mCopyBuffer; }

private:
    // What a mix-sends paste compares: per source channel the send
    // capabilities towards the copied mix, and whether that mix is stereo.
    struct sCopiedSends
    {
        const UBYTE* caps;
        bool stereo;
    };
    static bool PasteValid(ULONG copied, UWORD copiedIndex, const sCopiedSends& sends, ULONG target, UWORD index);
    // The four-way channel mask of a channel paste; 0 when nothing overlaps.
    static u64 ChannelPasteMask(ULONG copied, UWORD copiedIndex, ULONG target, UWORD index);
    u64 ChannelPasteMask(ULONG target, UWORD index) const
    {
        return ChannelPasteMask(mCopiedType, mCopiedIndex, target, index);
    }
    // Overlap of the copied send of source c with what the target mix takes.
    static u64 SendOverlapMask(const sCopiedSends& sends, int source, unsigned targetMix);
    u64 SendOverlapMask(int source, unsigned targetMix) const
    {
        return SendOverlapMask({mCopiedSendCaps, mCopiedMixStereo}, source, targetMix);
    }
    bool CopySceneToBuffer(UWORD index);
    // The built-in default state the resets take their values from.
    const sNVData* InitialState() const;
    // The working state as a copy of the live state.
    sNVData& StartWorking();
    bool WriteStripPayload(UWORD index, UBYTE* payload, size_t length);
    void CopyToGang(UWORD index, u64 limit);

    std::unique_ptr<cScene> mCopyBuffer;
    UWORD mCopiedIndex = 0;
    ULONG mCopiedType = CPR_TYPE_NULL;
    union uCopyData
    {
        sNVChannel channel;
        UBYTE dcaMembers[NV_NUM_CHANNELS];
        sNVSend sends[NV_NUM_CHANNELS];
    } mCopyData{};
    UBYTE mCopiedSendCaps[NV_NUM_CHANNELS] = {};
    bool mCopiedMixStereo = false;
    std::unique_ptr<sNVData> mWorking;
    SceneLookup mSceneLookup;
};
