/*
 * Carries out copy, paste and reset for strip blocks, DCA assignments, mix sends and scenes.
 * CopyToBuffer takes a snapshot of the live data together with its type and index; PasteFromBuffer
 * checks that snapshot against the target, merges the permitted fields and puts the result into
 * the caller's payload, not into the live state. ResetToDefault fills the same kind of payload
 * from default values. Strip pastes and resets work in a private copy of the whole state, which is
 * handed to the gang manager once the payload is written. A paste needs a successful copy before
 * it.
 */
#include "mirror/recipients/mixer/copypastereset.h"

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/state/scene.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

// Rows: copied type; columns: target type.
const UBYTE gCPRPasteValidity[NUMBER_OF_CPR_TYPES][NUMBER_OF_CPR_TYPES] = {
    //  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 0 null
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},  // 1 PEQ
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},  // 2 PEQ LF
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},  // 3 PEQ LM
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},  // 4 PEQ HM
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},  // 5 PEQ HF
    {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // 6 GEQ
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},  // 7 HPF
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},  // 8 COMP
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},  // 9 GATE
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},  // 10 PREAMP
    {0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0},  // 11 IPCHANNEL
    {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},  // 12 MIXCHANNEL
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},  // 13 DCA_ASSIGN
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // 14 MIX_SENDS
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},  // 15 SCENE
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // 16 SCENEFILTER
};

// Types that are not strip blocks end at MASK_KIND_NONE, whose mask is 0, so a field copy made
// with it moves nothing. Compressor and gate use the kinds that name the side-chain filter as well
// as the block.
UBYTE CPRMaskKind(ULONG type)
{
    switch (type)
    {
        case CPR_TYPE_PEQ: return MASK_KIND_PEQ;
        // Kinds 9-12 stand for PEQ bands 1-4, so LF is bands[0] and HF is bands[3].
        case CPR_TYPE_PEQ_LF: return 9;
        case CPR_TYPE_PEQ_LM: return 10;
        case CPR_TYPE_PEQ_HM: return 11;
        case CPR_TYPE_PEQ_HF: return 12;
        case CPR_TYPE_GEQ: return MASK_KIND_GEQ;
        case CPR_TYPE_HPF: return MASK_KIND_HPF;
        case CPR_TYPE_COMP: return MASK_KIND_COMP_WITH_FILTER;
        case CPR_TYPE_GATE: return MASK_KIND_GATE_WITH_FILTER;
        case CPR_TYPE_PREAMP: return MASK_KIND_PREAMP;
        case CPR_TYPE_IPCHANNEL:
        case CPR_TYPE_MIXCHANNEL: return MASK_KIND_CHANNEL;
        default: return MASK_KIND_NONE;
    }
}

// Even a single PEQ band needs room for the full channel image, because a strip paste or reset
// returns the complete merged strip and not just the changed block.
ULONG GetCPRDataSize(ULONG type)
{
    switch (type)
    {
        case CPR_TYPE_PEQ:
        case CPR_TYPE_PEQ_LF:
        case CPR_TYPE_PEQ_LM:
        case CPR_TYPE_PEQ_HM:
        case CPR_TYPE_PEQ_HF:
        case CPR_TYPE_GEQ:
        case CPR_TYPE_HPF:
        case CPR_TYPE_COMP:
        case CPR_TYPE_GATE:
        case CPR_TYPE_IPCHANNEL:
        case CPR_TYPE_MIXCHANNEL: return ULONG(NV_CHANNEL_IMAGE_SIZE);
        case CPR_TYPE_DCA_ASSIGN: return ULONG(kCPRDCAPayloadSize);
        case CPR_TYPE_MIX_SENDS: return ULONG(kCPRMixSendsPayloadSize);
        default: return 0;
    }
}

namespace
{

inline sNVData& Live(cNVData* nv) { return nv->Data(); }

inline bool Allowed(ULONG copied, ULONG target)
{
    // The bounds are tested first because both numbers index the table. Row 0 holds only zeros, so
    // an empty copy buffer can be pasted nowhere.
    return copied < NUMBER_OF_CPR_TYPES && target < NUMBER_OF_CPR_TYPES && gCPRPasteValidity[copied][target] != 0;
}

// Depends on the strip types being numbered without a gap from 1 to 12, in the order of the table
// rows.
inline bool IsChannelBlockType(ULONG type) { return type >= CPR_TYPE_PEQ && type <= CPR_TYPE_MIXCHANNEL; }

// The mix slot of a mix channel (72-121) on its full index; -1 for any other.
inline int MixSlot(UWORD index)
{
    // The subtraction is signed, so an index below the first mix turns negative and is caught: 71
    // gives -1, 72 gives slot 0 and 121 gives slot 49.
    const int m = int(index) - int(kFirstMixChannel);
    return (m >= 0 && m < kNumMixSlots) ? m : -1;
}

// The capability a channel needs for a copy of a block type.
ULONG CopyCaps(ULONG type)
{
    switch (type)
    {
        case CPR_TYPE_PEQ:
        case CPR_TYPE_PEQ_LF:
        case CPR_TYPE_PEQ_LM:
        case CPR_TYPE_PEQ_HM:
        case CPR_TYPE_PEQ_HF: return CH_CAP_PEQ;
        case CPR_TYPE_GEQ: return CH_CAP_GEQ;
        case CPR_TYPE_HPF: return CH_CAP_HPF;
        case CPR_TYPE_COMP: return CH_CAP_COMP;
        case CPR_TYPE_GATE: return CH_CAP_GATE;
        // 0 means that no single capability decides; CopyToBuffer then only asks that the channel
        // has a valid type.
        default: return 0;
    }
}

bool PayloadFits(ULONG type, const UBYTE* payload, size_t length, const char* function)
{
    // A null buffer fails even for a type whose size is 0, and is logged as length 0.
    if (!payload || length < GetCPRDataSize(type))
    {
        LOG_ERROR("cCopyPasteResetRecipient::%s Payload too short (%zu) eCPRType:%u", function,
                  payload ? length : size_t(0), unsigned(type));
        return false;
    }
    return true;
}

// Which send fields a mix takes from source c, by send-compatibility byte.
u64 SendSide(UBYTE compat, bool mixStereo, UBYTE panCompat)
{
    // Pan needs a stereo mix and is judged by its own byte, panCompat. The pre bit is not selected
    // here, so a paste of sends leaves the target's pre setting alone.
    u64 m = 0;
    if (compat & SEND_HAS_LEVEL)
        m |= FieldBit(FIELD_SEND_LEVEL);
    if (compat & SEND_HAS_ASSIGN)
        m |= FieldBit(FIELD_SEND_ASSIGN);
    if (mixStereo && (panCompat & SEND_HAS_LEVEL))
        m |= FieldBit(FIELD_SEND_PAN);
    return m;
}

}  // namespace

cCopyPasteResetRecipient::cCopyPasteResetRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_CPR_PARAMS, 256), mCopyBuffer(std::make_unique<cScene>()),
      mWorking(std::make_unique<sNVData>())
{
}

cCopyPasteResetRecipient::~cCopyPasteResetRecipient() = default;

void cCopyPasteResetRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.mType != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cCopyPasteResetRecipient::%s Unexpected Length:%u", "EntrypointMessage", msg.GetLength());
        return;
    }
    // Parameter 5 goes straight to the listeners; the setter would refuse it and the message would
    // be dropped.
    if (msg[2] != 5 && !SetNVValueForParam(ReadLE16(msg.GetData() + 5), msg[3], msg[4], msg[2], nullptr))
        return;
    Inform(msg, sender);
}

// Stores nothing and only decides which parameters are passed on: 12-17 and 19-21 are, while 18
// and the rest are logged and refused.
bool cCopyPasteResetRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE param, const void*)
{
    if ((param >= 12 && param <= 17) || (param >= 19 && param <= 21))
        return true;
    LOG_ERROR("cCopyPasteResetRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param));
    return false;
}

// There is no stored value behind any parameter, so the result is 0 either way; 12-17 merely avoid
// the log entry. The raw pointer is cleared first so that the caller is not left with an old
// address.
ULONG cCopyPasteResetRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void** raw) const
{
    if (raw)
        *raw = nullptr;
    if (param >= 12 && param <= 17)
        return 0;
    LOG_ERROR("cCopyPasteResetRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
    return 0;
}

// ---------------------------------------------------------------------------
// Copy

bool cCopyPasteResetRecipient::CopyToBuffer(ULONG type, UWORD index)
{
    // Cleared before the first check, so a failed copy also invalidates the previous one. The type
    // is set again only once all data has been taken.
    mCopiedType = CPR_TYPE_NULL;
    if (!mNVData)
        return false;
    const sNVData& live = Live(mNVData);

    switch (type)
    {
        case CPR_TYPE_PEQ:
        case CPR_TYPE_PEQ_LF:
        case CPR_TYPE_PEQ_LM:
        case CPR_TYPE_PEQ_HM:
        case CPR_TYPE_PEQ_HF:
        case CPR_TYPE_GEQ:
        case CPR_TYPE_HPF:
        case CPR_TYPE_COMP:
        case CPR_TYPE_GATE:
        case CPR_TYPE_IPCHANNEL:
        case CPR_TYPE_MIXCHANNEL:
        {
            if (index > kLastStripChannel)
                return false;
            const ULONG caps = CopyCaps(type);
            // A single block needs its capability on the source channel, whereas a whole-channel
            // copy only needs a channel of a valid type.
            if (caps != 0 ? !ChannelHasCaps(index, caps) : ChannelType(index) == CH_TYPE_INVALID)
                return false;
            // The full strip is kept whatever the type; the mask chosen at paste time picks the
            // fields. This is what lets a copied input channel be pasted onto a gate alone.
            mCopyData.channel = live.channels[index];
            break;
        }
        case CPR_TYPE_DCA_ASSIGN:
            if (index > kCPRMaxCopyDCA)
                return false;
            // Turns one bit of each assignment word into a byte of 0 or 1. A word of 0x05 gives 1
            // for DCA index 0 or 2 and 0 for index 1; channels of invalid type give 0.
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                mCopyData.dcaMembers[c] =
                    UBYTE(ChannelType(unsigned(c)) != CH_TYPE_INVALID && ((live.channels[c].dcaAssign >> index) & 1u));
            break;
        case CPR_TYPE_MIX_SENDS:
        {
            const int m = MixSlot(index);
            if (m < 0 || ChannelType(index) == CH_TYPE_INVALID)
                return false;
            const eChannelType mixType = ChannelType(index);
            mCopiedMixStereo = ChannelIsStereo(index);
            // The capabilities and the stereo flag are recorded along with the sends, so the later
            // paste tests judge the source mix as it was at the time of the copy.
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                mCopiedSendCaps[c] = gSendCompatibility[ChannelType(unsigned(c))][mixType];
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                mCopyData.sends[c] = live.sends[c][m];
            break;
        }
        // Returns directly because CopySceneToBuffer records the index and type itself.
        case CPR_TYPE_SCENE: return CopySceneToBuffer(index);
        default: return false;
    }
    mCopiedIndex = index;
    mCopiedType = type;
    return true;
}

bool cCopyPasteResetRecipient::CopySceneToBuffer(UWORD index)
{
    if (index >= NV_NUM_SCENES)
    {
        LOG_ERROR("CPR_TYPE_SCENE CopyIndex out of range %d", int(index));
        return false;
    }
    // The lookup may be unset; that is handled like a scene that cannot be found.
    const cScene* scene = mSceneLookup ? mSceneLookup(index) : nullptr;
    if (!scene)
    {
        LOG_ERROR("cCopyPasteResetRecipient::%s No scene store for scene %d", "CopyToBuffer", int(index));
        return false;
    }
    // Comes before the buffer is overwritten. After a refusal the buffer still holds its old
    // scene, but CopyToBuffer has already cleared the type, so that scene cannot be pasted.
    if (!scene->IsValid())
    {
        LOG_ERROR("CPR_TYPE_SCENE Attempt to copy a corrupt scene %d", int(index));
        return false;
    }
    *mCopyBuffer = *scene;
    mCopiedIndex = index;
    mCopiedType = CPR_TYPE_SCENE;
    return true;
}

// ---------------------------------------------------------------------------
// Paste

u64 cCopyPasteResetRecipient::ChannelPasteMask(ULONG copied, UWORD copiedIndex, ULONG target, UWORD index)
{
    // The copied index is checked too, since the capabilities of both channels are looked up
    // below.
    if (index > kLastStripChannel || copiedIndex > kLastStripChannel || !IsChannelBlockType(copied))
        return 0;
    const cChannelFieldMask& masks = cChannelFieldMask::Instance();
    // A field has to be covered by the copied type, by the target type and by both channels. An
    // input channel pasted onto a compressor leaves bits 22 and 23, and those only if both
    // channels have a compressor; a PEQ LF copy pasted onto an input channel leaves bit 17.
    return masks.MaskForCPRType(CPRMaskKind(copied)) & masks.MaskForCPRType(CPRMaskKind(target)) &
           masks.MaskForChannel(copiedIndex) & masks.MaskForChannel(index);
}

u64 cCopyPasteResetRecipient::SendOverlapMask(const sCopiedSends& sends, int c, unsigned targetMix)
{
    const UBYTE copied = sends.caps[c];
    const UBYTE target = gSendCompatibility[ChannelType(unsigned(c))][ChannelType(targetMix)];
    // The target side also takes its pan test from the copied byte, so pan needs a level in the
    // copied send and not in the target's.
    const u64 targetSide = SendSide(target, ChannelIsStereo(targetMix), copied);
    const u64 copiedSide = SendSide(copied, sends.stereo, copied);
    // Only what both mixes offer is moved. A mono mix pasted onto a stereo one loses the pan bit
    // here, because the copied side does not have it.
    return targetSide & copiedSide;
}

// Both IsPasteValid overloads end here: one passes what the last copy recorded, the other passes
// values worked out for a copy that has not been made.
bool cCopyPasteResetRecipient::PasteValid(ULONG copied, UWORD copiedIndex, const sCopiedSends& sends, ULONG target,
                                          UWORD index)
{
    if (!Allowed(copied, target))
        return false;
    if (IsChannelBlockType(target))
        return index <= kLastStripChannel && ChannelPasteMask(copied, copiedIndex, target, index) != 0;
    switch (target)
    {
        case CPR_TYPE_DCA_ASSIGN: return index <= kCPRMaxCopyDCA;
        case CPR_TYPE_MIX_SENDS:
            // The main channel is refused as a target for sends, although CopyToBuffer has no such
            // test for it as a source.
            if (MixSlot(index) < 0 || index == kMainChannel)
                return false;
            // One channel with one common field is enough; PasteFromBuffer reaches the same answer
            // through its changed flag.
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                if (SendOverlapMask(sends, c, index) != 0)
                    return true;
            return false;
        case CPR_TYPE_SCENE: return true;
        default: return false;
    }
}

bool cCopyPasteResetRecipient::IsPasteValid(ULONG target, UWORD index) const
{
    return PasteValid(mCopiedType, mCopiedIndex, {mCopiedSendCaps, mCopiedMixStereo}, target, index);
}

bool cCopyPasteResetRecipient::IsPasteValid(ULONG copied, ULONG target, UWORD copiedIndex, UWORD index) const
{
    // The send capabilities a copy of these mix sends would have taken now.
    UBYTE caps[NV_NUM_CHANNELS] = {};
    bool stereo = false;
    // If this does not hold, the capabilities stay 0 and no send overlaps, so a sends query with
    // an invalid source index is answered with false.
    if (copied == CPR_TYPE_MIX_SENDS && target == CPR_TYPE_MIX_SENDS && MixSlot(copiedIndex) >= 0 &&
        ChannelType(copiedIndex) != CH_TYPE_INVALID)
    {
        const eChannelType mixType = ChannelType(copiedIndex);
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            caps[c] = gSendCompatibility[ChannelType(unsigned(c))][mixType];
        stereo = ChannelIsStereo(copiedIndex);
    }
    return PasteValid(copied, copiedIndex, {caps, stereo}, target, index);
}

// Replaces the whole working state with the live one, so nothing is left over from an earlier
// paste or reset. The callers have already checked mNVData.
sNVData& cCopyPasteResetRecipient::StartWorking()
{
    *mWorking = Live(mNVData);
    return *mWorking;
}

bool cCopyPasteResetRecipient::WriteStripPayload(UWORD index, UBYTE* payload, size_t length)
{
    // Clears a full channel image, so the caller must have checked the payload length first. A
    // byte the serialiser does not write is then 0 and not whatever the caller's buffer held.
    std::memset(payload, 0, NV_CHANNEL_IMAGE_SIZE);
    return SerialiseChannel(mWorking->channels[index], payload, length);
}

void cCopyPasteResetRecipient::CopyToGang(UWORD index, u64 limit)
{
    if (!gCMNetSystem)
        return;
    // The cast gives null for an absent recipient or one of another class; the gang copy is then
    // skipped and the paste or reset still succeeds.
    auto* gang = dynamic_cast<cGangManagerRecipient*>(gCMNetSystem->mRecipients[DEST_GANG_MANAGER]);
    if (gang)
        gang->GangCopyWithSettings(*mWorking, UBYTE(index), &limit, true);
}

bool cCopyPasteResetRecipient::PasteFromBuffer(ULONG target, UWORD index, UBYTE* payload, size_t length)
{
    if (!Allowed(mCopiedType, target) || !mNVData)
        return false;

    if (IsChannelBlockType(target))
    {
        if (index > kLastStripChannel)
            return false;
        const u64 m = ChannelPasteMask(target, index);
        // An empty mask is a failure, so the caller gets no payload for a paste that would change
        // nothing.
        if (m == 0 || !PayloadFits(target, payload, length, "PasteFromBuffer"))
            return false;
        sNVData& w = StartWorking();
        // Only the masked fields come from the copy buffer; the others keep their live values,
        // which makes the payload a complete strip.
        cChannelFieldMask::CopyChannelFields(mCopyData.channel, w.channels[index], m);
        if (!WriteStripPayload(index, payload, length))
            return false;
        // Has to follow the field copy, since the gang manager is given mWorking with the new
        // values. The payload is already written, so later changes to mWorking do not reach it.
        CopyToGang(index, m);
        return true;
    }

    switch (target)
    {
        case CPR_TYPE_DCA_ASSIGN:
            if (index > kCPRMaxCopyDCA || !PayloadFits(target, payload, length, "PasteFromBuffer"))
                return false;
            // The buffer already has the payload's form of one byte per channel. The target index
            // is only range-checked; it does not alter the bytes.
            std::memcpy(payload, mCopyData.dcaMembers, kCPRDCAPayloadSize);
            return true;
        case CPR_TYPE_MIX_SENDS:
        {
            const int m = MixSlot(index);
            if (m < 0 || index == kMainChannel || !PayloadFits(target, payload, length, "PasteFromBuffer"))
                return false;
            const sNVData& live = Live(mNVData);
            bool changed = false;
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            {
                // Starting from the live send keeps the fields outside the overlap. Channels
                // without any overlap are written as well, because a send is found by its
                // position: channel 10 begins at byte 60.
                sNVSend send = live.sends[c][m];
                const u64 overlap = SendOverlapMask(c, index);
                if (overlap != 0)
                {
                    cChannelFieldMask::CopySendFields(mCopyData.sends[c], send, overlap);
                    changed = true;
                }
                SerialiseSendImage(send, payload + NV_SEND_IMAGE_SIZE * size_t(c));
            }
            // The payload is filled even when this is false; false means that no send had a field
            // in common.
            return changed;
        }
        // Only confirms that a scene paste is allowed. The payload is left untouched and the scene
        // stays in mCopyBuffer.
        case CPR_TYPE_SCENE: return true;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Reset

const sNVData* cCopyPasteResetRecipient::InitialState() const
{
    cCMNetLiveSystem* hub = LiveSystem();
    if (!hub)
    {
        LOG_ERROR("cCopyPasteResetRecipient::%s No built-in default state", "ResetToDefault");
        return nullptr;
    }
    return &hub->InitialScene().Data();
}

// GEQ and compressor get their values in code, while the other types read the built-in default
// state. DCA assignments and mix sends fill their payload and return early; the strip types leave
// the switch and share the steps at the end.
bool cCopyPasteResetRecipient::ResetToDefault(ULONG type, UWORD index, UBYTE* payload, size_t length)
{
    if (type == CPR_TYPE_NULL || type >= NUMBER_OF_CPR_TYPES || type == CPR_TYPE_PREAMP || !mNVData)
        return false;
    // Scene types are accepted without a payload, so the caller's buffer stays as it was.
    if (type == CPR_TYPE_SCENE || type == CPR_TYPE_SCENEFILTER)
        return true;

    // The index subscripts the channel arrays further down, so strip types are stopped here. DCA
    // and mix types have their own range checks in their cases.
    if (IsChannelBlockType(type) && index > kLastStripChannel)
    {
        LOG_ERROR("cCopyPasteResetRecipient::%s Channel out of range (%d) eCPRType:%u", "ResetToDefault", int(index),
                  unsigned(type));
        return false;
    }
    const u64 m = cChannelFieldMask::Instance().MaskForCPRType(CPRMaskKind(type));

    switch (type)
    {
        case CPR_TYPE_GEQ:
        {
            if (!ChannelHasCaps(index, CH_CAP_GEQ) || !PayloadFits(type, payload, length, "ResetToDefault"))
                return false;
            // Gains, carried byte and in switch are set; the GEQ type keeps its live value, as
            // does the rest of the strip.
            sNVGEQ& geq = StartWorking().channels[index].geq;
            for (UWORD& g : geq.gains)
                g = 0x8000;
            geq.carried = 0;
            geq.in = 1;
            break;
        }
        case CPR_TYPE_COMP:
        {
            if (!ChannelHasCaps(index, CH_CAP_COMP) || !PayloadFits(type, payload, length, "ResetToDefault"))
                return false;
            sNVComp& comp = StartWorking().channels[index].comp;
            const UBYTE current = comp.type;
            // A reset keeps the current compressor type where it can. A type beyond
            // COMP_TYPE_DYNA_COMP falls back to COMP_TYPE_MANUAL_RMS, so DefaultNVComp is not
            // given an out-of-range number.
            const bool hasOwn = current <= COMP_TYPE_DYNA_COMP && current != COMP_TYPE_MANUAL_RMS;
            cCompRecipient::DefaultNVComp(hasOwn ? current : UBYTE(COMP_TYPE_MANUAL_RMS), comp);
            break;
        }
        case CPR_TYPE_DCA_ASSIGN:
        {
            if (index > kCPRMaxCopyDCA || !PayloadFits(type, payload, length, "ResetToDefault"))
                return false;
            const sNVData* initial = InitialState();
            if (!initial)
                return false;
            // Same layout as the bytes made by CopyToBuffer, but read from the default state and
            // not from the live one.
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                payload[c] = UBYTE(ChannelType(unsigned(c)) != CH_TYPE_INVALID &&
                                   ((initial->channels[c].dcaAssign >> index) & 1u));
            return true;
        }
        case CPR_TYPE_MIX_SENDS:
        {
            const int slot = MixSlot(index);
            if (slot < 0 || ChannelType(index) == CH_TYPE_INVALID ||
                !PayloadFits(type, payload, length, "ResetToDefault"))
                return false;
            const sNVData* initial = InitialState();
            if (!initial)
                return false;
            // The sends are taken whole, so the pre bit and the extra byte are reset too, unlike
            // in a paste.
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
                SerialiseSendImage(initial->sends[c][slot], payload + NV_SEND_IMAGE_SIZE * size_t(c));
            return true;
        }
        default:
        {
            // The channel-block types: the fields of the type from the built-in
            // default state.
            if (!IsChannelBlockType(type) || !PayloadFits(type, payload, length, "ResetToDefault"))
                return false;
            const sNVData* initial = InitialState();
            if (!initial)
                return false;
            sNVData& w = StartWorking();
            // Source and target are the same channel, so the mask of the type is enough. Resetting
            // an input channel moves bits 10-25 and 29 and therefore leaves name, colour and
            // preamp alone.
            cChannelFieldMask::CopyChannelFields(initial->channels[index], w.channels[index], m);
            break;
        }
    }

    // Each path that arrives here has called StartWorking and changed the strip in mWorking, which
    // is what gets serialised.
    if (!WriteStripPayload(index, payload, length))
        return false;
    CopyToGang(index, m);
    return true;
}
