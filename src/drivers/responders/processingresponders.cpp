/*
 * Answers parameter messages in the console's place: a handler checks the message and usually the
 * offline flag, then delivers its answer with a null sender, which keeps that answer from reaching
 * the responders again. Several message buffers are prepared in constructors and reused, so a
 * handler must set every byte that varies. The tap-tempo classes differ: PushTempo sends with the
 * responder itself as sender, so cFXResponder sees those messages and has to drop them.
 * Copy/paste/reset works through its recipient, but writes scenes itself.
 */
#include "drivers/responders/processingresponders.h"

#include "mirror/channels/channeltable.h"
#include "mirror/fx/fxenums.h"
#include "mirror/fx/fxtables.h"
#include "mirror/recipients/library/rtarecipient.h"
#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/mixer/mixerrecipient.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "mirror/recipients/processing/gaterecipient.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/surface/monitorrecipient.h"
#include "mirror/recipients/surface/nameandcolorrecipient.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "protocol/wire/nvupdate.h"

namespace
{
constexpr UBYTE kSinkTypeGateSideChain = 34;
constexpr UBYTE kSinkTypeCompSideChain = 36;
constexpr UBYTE kSourceTypeChannel = 13;  // a channel feeds the side chain
constexpr UBYTE kRegistryParamName = 7;
constexpr UBYTE kRegistryParamPasteReset = 5;
// The FX return of FX-send mix slot m is channel m + 29 (the first FX send is
// slot 35, channel 107; the first FX return is channel 64).
constexpr int kFXReturnFromSendSlot = kFirstFXReturnChannel - (kFirstFXSendChannel - kFirstMixChannel);

// Handlers read bytes up to 6, so anything below the full parameter length is dropped before those
// bytes are touched.
bool ShortMessage(const cCMNetMessage& msg) { return msg.GetLength() < kParamMessageLength; }
}  // namespace

// --- side chains -------------------------------------------------------------------

cSideChainResponder::cSideChainResponder(eRegistryDest dest, UBYTE sourceParam, UBYTE sinkType)
    : cDestinationResponder(dest), mSourceParam(sourceParam)
{
    StartParamMessage(mMessage, DEST_ROUTER, PARAM_ROUTER_CONNECT, kParamMessageLength);
    mMessage[4] = kSourceTypeChannel;
    mMessage[6] = sinkType;
}

// The router message names the source first (bytes 3 and 4) and the sink second (bytes 5 and 6).
// If compressor channel 5 is to be fed by channel 9, the request has byte 3 = 5 and byte 5 = 9,
// and bytes 3 to 6 go out as 9, 13, 5, 36.
void cSideChainResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] != mSourceParam)
        return;
    const UBYTE channel = msg[3];
    const UBYTE source = msg[5];
    mMessage[3] = source;
    mMessage[5] = channel;
    const bool own = source == channel;
    // Bytes 2 and 4 are written on either path, because the buffer still holds the values of the
    // previous request.
    mMessage[2] = own ? PARAM_ROUTER_DISCONNECT : PARAM_ROUTER_CONNECT;
    mMessage[4] = own ? 0 : kSourceTypeChannel;
    SendLocalMessage(mMessage, nullptr);
}

// Rows are sent in table order. A table needs all kStartCount rows: a missing one would be
// zero-filled and go out as parameter 0 with value 0.
const cCompResponder::sStart cCompResponder::kLevelAmpStart[cCompResponder::kStartCount] = {
    {PARAM_COMP_MAKEUP_GAIN, 50}, {PARAM_COMP_LEVEL_AMP_PEAK, 50}, {PARAM_COMP_LEVEL_AMP_LIMIT, 0},
    {PARAM_COMP_R37, 50},         {PARAM_COMP_AB_STATE, 0},        {PARAM_COMP_IN, 0},
};
const cCompResponder::sStart cCompResponder::kBusStart[cCompResponder::kStartCount] = {
    {PARAM_COMP_THRESHOLD, 60}, {PARAM_COMP_RATIO, 24},           {PARAM_COMP_ATTACK, 2},
    {PARAM_COMP_RELEASE, 2},    {PARAM_COMP_MAKEUP_GAIN, 0x8000}, {PARAM_COMP_IN, 0},
};

cCompResponder::cCompResponder() : cSideChainResponder(DEST_COMP, PARAM_COMP_SC_SOURCE, kSinkTypeCompSideChain)
{
    StartParamMessage(mStartMessage, DEST_COMP, 0, kParamMessageLength);
}

// This override replaces the side-chain handling for DEST_COMP, so the base version has to be
// called explicitly.
void cCompResponder::EntrypointMessage(cCMNetMessage& msg)
{
    cSideChainResponder::EntrypointMessage(msg);
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] != PARAM_COMP_TYPE)
        return;
    // The recipient has stored the new model already (it hears the message
    // before the responders): the start values land in the model's places.
    const UBYTE type = msg[5];
    const sStart* first = nullptr;
    if (type == COMP_TYPE_LEVEL_AMP)
        first = kLevelAmpStart;
    else if (type == COMP_TYPE_BUS)
        first = kBusStart;
    else
        return;
    // The channel is range-checked before it indexes the live data. Comparing the stored type
    // makes sure the mirror really holds this model; otherwise the values would land in another
    // model's places.
    const sNVData* live = ResponderLiveData();
    if (!live || msg[3] >= NV_NUM_CHANNELS || live->channels[msg[3]].comp.type != type)
        return;
    mStartMessage[3] = msg[3];
    mStartMessage[4] = 0;
    for (int i = 0; i < kStartCount; ++i)
    {
        mStartMessage[2] = first[i].param;
        // The value goes low byte first into bytes 5 and 6: the bus make-up gain 0x8000 becomes
        // 0x00, 0x80.
        WriteLE16(mStartMessage.GetData() + 5, first[i].value);
        SendLocalMessage(mStartMessage, nullptr);
    }
}

cGateResponder::cGateResponder() : cSideChainResponder(DEST_GATE, PARAM_GATE_SC_SOURCE, kSinkTypeGateSideChain) {}

// --- insert, names -------------------------------------------------------------------

cInsertResponder::cInsertResponder() : cDestinationResponder(DEST_INSERT) {}

// The null sender is essential: with a sender, the second delivery would be handed to this
// responder again and repeat without end.
void cInsertResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (IsHubOffline() && !ShortMessage(msg) && msg[2] == PARAM_INSERT_ASSIGNMENT)
        SendLocalMessage(msg, nullptr);
}

cNameAndColourResponder::cNameAndColourResponder() : cDestinationResponder(DEST_NAMECOLOUR) {}

// The rewrite is done on a copy, because the responder hub passes the same msg on to the filtered
// responders after this handler returns.
void cNameAndColourResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] != cNameAndColorRecipient::PARAM_NAME_CHANGE)
        return;
    // Byte 0 and the payload stay as sent: only the destination and parameter
    // become those of the console's name broadcast.
    cCMNetMessage name(msg);
    name[1] = DEST_REGISTRY;
    name[2] = kRegistryParamName;
    SendLocalMessage(name, nullptr);
}

// --- mixer configuration, mixer --------------------------------------------------------

cMixerConfigResponder::cMixerConfigResponder() : cDestinationResponder(DEST_MIXER_CONFIG) {}

void cMixerConfigResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] < 12 || msg[2] > 14 || !gCMNetSystem)
        return;
    gCMNetSystem->BroadcastBaseParam(1, NV_UPDATE_MIXERCONFIG);
    gCMNetSystem->BroadcastBaseParam(2, NV_UPDATE_MIXERCONFIG);
    MakeNVUpdateMessage(mMessage, NV_UPDATE_MIXERCONFIG);
    SendLocalMessage(mMessage, nullptr);
}

cMixerResponder::cMixerResponder() : cDestinationResponder(DEST_MIXER)
{
    StartParamMessage(mMessage, DEST_MIXER, 0, kParamMessageLength);
}

// Expands one request for a whole mix into one message per capable channel. Byte 4 is the mix
// slot, bytes 5 and 6 the value.
void cMixerResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (ShortMessage(msg))
        return;
    const UBYTE param = msg[2];
    if (param != PARAM_MIXER_ALL_SENDS_ON && param != PARAM_MIXER_ALL_SENDS_PREPOST)
        return;
    const UBYTE mix = msg[4];
    sNVData* live = ResponderLiveData();
    if (mix >= kNumMixSlots || !live)
        return;
    const eChannelType mixType = ChannelType(unsigned(kFirstMixChannel) + mix);
    const UWORD value = ReadLE16(msg.GetData() + 5);
    const bool allOn = param == PARAM_MIXER_ALL_SENDS_ON;
    if (!(gChannelTypeCaps[mixType] & (allOn ? CH_CAP_SENDS_ALL_ON : CH_CAP_SENDS_ALL_PREPOST)))
        return;
    // The two requests encode their value differently. For all-on, 0 switches the sends on and any
    // other value switches them off; for pre/post, 1 selects pre and any other value post. From
    // here on, 1 means that the flag is to be set, in the mirror and in byte 5 alike.
    const UBYTE state = allOn ? UBYTE(value == 0) : UBYTE(value == 1);
    const UBYTE capability = allOn ? SEND_HAS_ASSIGN : SEND_HAS_PREPOST;
    const UBYTE flag = allOn ? NV_SEND_FLAG_ASSIGNED : NV_SEND_FLAG_PRE;
    mMessage[2] = allOn ? PARAM_MIXER_SEND_ASSIGN : PARAM_MIXER_SEND_PREPOST;
    mMessage[4] = mix;
    mMessage[6] = 0;
    for (int i = 0; i < NV_NUM_CHANNELS; ++i)
    {
        if (!(gSendCompatibility[ChannelType(unsigned(i))][mixType] & capability))
            continue;
        // An FX unit's return never feeds its own send.
        const bool ownReturn = allOn && mixType == CH_TYPE_FX_SEND && i == mix + kFXReturnFromSendSlot;
        // The unit's own return is forced off rather than skipped, so it is also announced as off:
        // for slot 36 that is channel 36 + 29 = 65.
        const UBYTE b = ownReturn ? 0 : state;
        UBYTE& flags = live->sends[i][mix].flags;
        // Only the one flag bit changes, and it changes before the message goes out, so that a
        // listener reading the mirror finds the new state.
        flags = b ? UBYTE(flags | flag) : UBYTE(flags & ~flag);
        mMessage[3] = UBYTE(i);
        mMessage[5] = b;
        SendLocalMessage(mMessage, nullptr);
    }
}

// --- tap tempo -------------------------------------------------------------------------

cTapTempoResponder::cTapTempoResponder(eRegistryDest dest)
    : cDestinationResponder(dest),
      mLockIndex(cFXRecipient::GetParameterIndexFromProgType(IFX_PROG_DELAY, IFX_PARAM_LOCKGLOBAL)), mLockedValue(0)
{
    // The upper 16 bits of the first range entry are the locked value: 0x00010000 would give 1. An
    // empty list leaves it at 0.
    const QList<ULONG> range = MakeFXParamRangeList(IFX_PARAM_LOCKGLOBAL);
    if (!range.isEmpty())
        mLockedValue = UWORD(range.first() >> 16);
    StartParamMessage(mFXMessage, DEST_FX, PARAM_FX_PARAM_VALUE, kParamMessageLength);
}

// The program type is tested before the parameter, because mLockIndex was looked up for the Delay
// program and says nothing about other programs. An invalid unit or missing live data gives false.
bool cTapTempoResponder::IsLockedDelay(UBYTE unit) const
{
    const sNVData* live = ResponderLiveData();
    if (!live || unit >= NV_NUM_FX_UNITS)
        return false;
    const sNVFX& fx = live->fx[unit];
    return fx.progType == IFX_PROG_DELAY && fx.params[mLockIndex] == mLockedValue;
}

// The two messages differ only in byte 4, the parameter index. As they carry a sender, the hub
// dispatches each to cFXResponder while this call is still running.
void cTapTempoResponder::PushTempo(UBYTE unit, UWORD tempo)
{
    mFXMessage[3] = unit;
    WriteLE16(mFXMessage.GetData() + 5, tempo);
    mFXMessage[4] = 0;
    Send(mFXMessage);
    mFXMessage[4] = 1;
    Send(mFXMessage);
}

cMonitorResponder::cMonitorResponder() : cTapTempoResponder(DEST_MONITOR) {}

// The tempo is read as a 32-bit little-endian value from byte 3 on, not from byte 5, and only its
// low half is kept: bytes F4 01 00 00 give 0x01F4 = 500.
void cMonitorResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] != cMonitorRecipient::PARAM_MONITOR_GLOBAL_TAP_TEMPO)
        return;
    const UWORD tempo = UWORD(ReadLE32(msg.GetData() + 3) & 0xFFFF);
    for (UBYTE unit = 0; unit < NV_NUM_FX_UNITS; ++unit)
        if (IsLockedDelay(unit))
            PushTempo(unit, tempo);
}

cFXResponder::cFXResponder() : cTapTempoResponder(DEST_FX) {}

void cFXResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || ShortMessage(msg) || msg[2] != PARAM_FX_PARAM_VALUE)
        return;
    const UBYTE unit = msg[3];
    if (unit >= NV_NUM_FX_UNITS)
    {
        LOG_ERROR("cFXResponder::%s - FX Index(Channel:%d)  out of bounds", "EntrypointMessage", int(unit));
        return;
    }
    // Only the lock itself, just set to its locked value, pulls the tempo in.
    // The pushes that follow set delay times 0 and 1 and come back here: they
    // must never count as the lock.
    constexpr UBYTE kLastDelayTime = 1;
    // A matching index alone is not enough, since the unit may run another program; IsLockedDelay
    // therefore checks the mirror as well.
    if (msg[4] <= kLastDelayTime || msg[4] != mLockIndex || ReadLE16(msg.GetData() + 5) != mLockedValue ||
        !IsLockedDelay(unit))
        return;
    // No null test is needed here: IsLockedDelay has just returned true, which requires live data.
    const sNVData* live = ResponderLiveData();
    PushTempo(unit, live->monitorWord);
}

// --- RTA -------------------------------------------------------------------------------

cRTAResponder::cRTAResponder() : cDestinationResponder(DEST_RTA)
{
    StartParamMessage(mMessage, DEST_RTA, PARAM_RTA_MODE_AND_CHANNEL, kParamMessageLength);
}

void cRTAResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (IsHubOffline() && !ShortMessage(msg) && msg[2] == PARAM_RTA_STATUS_REQUEST)
        SendRTAStatus(msg[3]);
}

// Without a stored status the request stays unanswered. The offline test sits in
// EntrypointMessage, so a direct caller gets the delivery in either state of the hub.
void cRTAResponder::SendRTAStatus(UBYTE rta)
{
    auto* recipient = dynamic_cast<cRTARecipient*>(mRecipient);
    UBYTE followMode = 0;
    UBYTE channel = 0;
    if (!recipient || !recipient->GetRTAStatus(rta, followMode, channel))
        return;
    mMessage[2] = PARAM_RTA_MODE_AND_CHANNEL;
    mMessage[3] = rta;
    mMessage[4] = channel;     // parameter 12 carries the channel in byte 4
    mMessage[5] = followMode;  // and the follow mode in byte 5
    mMessage[6] = 0;
    SendLocalMessage(mMessage, nullptr);
}

// --- copy, paste and reset -------------------------------------------------------------------

cCopyPasteResetResponder::cCopyPasteResetResponder() : cDestinationResponder(DEST_COPYPASTERESET)
{
    StartParamMessage(mReply, DEST_COPYPASTERESET, 0, kParamMessageLength);
}

// mReply is separate from mMessage because the latter is resized for each data block, while a
// reply keeps the plain parameter length.
void cCopyPasteResetResponder::SendReply(UBYTE param, UBYTE type, bool result, UWORD index)
{
    mReply[2] = param;
    mReply[3] = type;
    mReply[4] = result ? 1 : 0;
    WriteLE16(mReply.GetData() + 5, index);
    SendLocalMessage(mReply, nullptr);
}

// A recipient of another class, or none, means no reply at all. Past that test PasteOrReset can
// cast without checking again.
void cCopyPasteResetResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (ShortMessage(msg))
        return;
    auto* recipient = dynamic_cast<cCopyPasteResetRecipient*>(mRecipient);
    if (!recipient)
        return;
    const UBYTE param = msg[2];
    const UBYTE type = msg[3];
    const UWORD index = ReadLE16(msg.GetData() + 5);
    switch (param)
    {
        case PARAM_CPR_COPY:
        {
            // The local buffer follows every copy, so that paste validity can
            // be judged here; only offline does the answer come from us.
            const bool ok = recipient->CopyToBuffer(type, index);
            if (IsHubOffline())
                SendReply(PARAM_CPR_COPY_RESULT, type, ok, index);
            break;
        }
        case PARAM_CPR_PASTE:
        case PARAM_CPR_RESET:
            if (IsHubOffline())
                PasteOrReset(param == PARAM_CPR_PASTE, type, index);
            break;
        default: break;
    }
}

// The order is fixed: the recipient does its part, scenes are then handled here, the data message
// goes out, and the reply comes last. Every path sends exactly one reply.
void cCopyPasteResetResponder::PasteOrReset(bool paste, UBYTE type, UWORD index)
{
    auto* recipient = static_cast<cCopyPasteResetRecipient*>(mRecipient);
    const UBYTE replyParam = paste ? PARAM_CPR_PASTE_RESULT : PARAM_CPR_RESET_RESULT;
    const ULONG size = GetCPRDataSize(type);
    // A scene has no data block either but is let through, since it is copied directly inside the
    // scene manager below.
    if (size == 0 && type != CPR_TYPE_SCENE)
    {
        // Nothing to carry out (the preamp and scene-filter kinds have no
        // data block), but the requester waits for an answer: refuse.
        SendReply(replyParam, type, false, index);
        return;
    }

    // Header and data block share one message, with framing 1 only if a block follows. The block
    // pointer is taken afterwards, because the room behind the header exists only once the length
    // is set.
    StartParamMessage(mMessage, DEST_REGISTRY, kRegistryParamPasteReset, kParamMessageLength + size, size > 0 ? 1 : 0);
    mMessage[3] = type;
    WriteLE16(mMessage.GetData() + 5, index);
    UBYTE* block = mMessage.GetData() + kParamMessageLength;

    bool ok = paste ? recipient->PasteFromBuffer(type, index, block, size)
                    : recipient->ResetToDefault(type, index, block, size);
    if (ok && type == CPR_TYPE_SCENE)
    {
        // The recipient answers true for any scene number; the work is ours,
        // and a number without a scene changes nothing and fails.
        auto* scenes = gCMNetSystem
                           ? dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER])
                           : nullptr;
        cScene* scene = scenes ? scenes->GetScene(index) : nullptr;
        if (!scene)
        {
            if (!paste)
                LOG_ERROR("%s, Scene Index out of range: %d", "EntrypointMessage", int(index));
            ok = false;
        }
        else if (paste)
        {
            *scene = recipient->CopyBuffer();
        }
        else
        {
            const cScene* defaults = scenes->DefaultSceneForBox(gCMNetSystem->GetBoxId());
            if (defaults)
            {
                *scene = *defaults;
                // This has to follow the assignment, which overwrites the whole scene.
                scene->SetValid(false);
            }
            else
            {
                LOG_ERROR("%s, No default scene for box %d", "EntrypointMessage", int(gCMNetSystem->GetBoxId()));
                ok = false;
            }
        }
    }
    // The data is delivered only on success and ahead of the reply, so a requester that sees
    // result 1 has the change already.
    if (ok)
        SendLocalMessage(mMessage, nullptr);
    SendReply(replyParam, type, ok, index);
}
