/*
 * Keeps the members of a gang in step by carrying the settings picked in the gang's selection from
 * one channel to the others. The live state is the source: a gang index per channel and a
 * selection per gang. mCache is derived from both, so it has to be rebuilt after either changes
 * and before a copy or a forward reads it. Changes then travel in two ways: GangCopy merges fields
 * straight into a state and can send each member's resulting strip as one message, while
 * ForwardToGangMembers repeats a single parameter message for the other members.
 */
#include "mirror/recipients/mixer/gangmanagerrecipient.h"

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

// Entries are matched by position, and the size comes from the enum, so a name left out would
// shift the later ones and leave a null pointer at the end.
const char* const gControlSelectionNames[NUMBER_OF_CONTROL_SELECT_BITS] = {
    "Trim", "Filter", "Gate", "PEQ", "GEQ", "Compressor", "Delay", "Fader", "Mute", "Pan", "Routing", "DirectOut",
};

namespace
{

constexpr UWORD kCentrePan = 37;
// Offsets inside a gang definition message.
constexpr size_t kDefGang = 3;
// The selection takes four bytes, 7 to 10, which puts the count at 11 and the first member at 12.
constexpr size_t kDefSelection = 7;
constexpr size_t kDefCount = 11;
constexpr size_t kDefMembers = 12;

inline bool Selected(const uControlSelection& s, eControlSelectionBit bit)
{
    return (s.value & ControlSelect(bit)) != 0;
}

inline sNVData& Live(cNVData* nv) { return nv->Data(); }

// Leaves the selection alone, so BuildGangCache can load the selections first and have the member
// lists rebuilt afterwards without losing them.
void ClearGang(sGangSettings& gang)
{
    gang.count = 0;
    std::memset(gang.members, kNoGangMember, sizeof gang.members);
}

}  // namespace

// Image layout: selection in bytes 0-3, count in byte 4, members from byte 5. Every member slot is
// written whatever the count is, so the image has a fixed size.
bool SerialiseGangSettings(const sGangSettings& settings, UBYTE* out, size_t outLength)
{
    if (!out || outLength < kGangSettingsImageSize)
    {
        LOG_ERROR("%s - Output too short (%zu)", "SerialiseGangSettings", out ? outLength : size_t(0));
        return false;
    }
    if (!SerialiseControlSelection(settings.selection, out, 4))
        return false;
    out[4] = settings.count;
    std::memcpy(out + 5, settings.members, kMaxGangMembers);
    return true;
}

// Splits a selection into three masks because a send is treated differently when it feeds a main
// mix. With Fader and Pan selected, mainSend holds level and pan, otherSend holds pan only, and
// strip stays 0.
sGangFieldMasks ControlSelectionToFieldMasks(const uControlSelection& s)
{
    sGangFieldMasks m{0, 0, 0};
    if (Selected(s, CONTROL_SELECT_TRIM))
        m.strip |= FieldBit(FIELD_TRIM);
    if (Selected(s, CONTROL_SELECT_FILTER))
        m.strip |= FieldBit(FIELD_HPF) | FieldBit(FIELD_LPF);
    if (Selected(s, CONTROL_SELECT_GATE))
        m.strip |= FieldBit(FIELD_GATE_SC_FILTER) | FieldBit(FIELD_GATE);
    if (Selected(s, CONTROL_SELECT_PEQ))
        m.strip |= FieldBits(FIELD_PEQ, FIELD_PEQ_BAND4);
    if (Selected(s, CONTROL_SELECT_GEQ))
        m.strip |= FieldBit(FIELD_GEQ);
    if (Selected(s, CONTROL_SELECT_COMPRESSOR))
        m.strip |= FieldBit(FIELD_COMP_SC_FILTER) | FieldBit(FIELD_COMP);
    if (Selected(s, CONTROL_SELECT_DELAY))
        m.strip |= FieldBit(FIELD_DELAY);
    if (Selected(s, CONTROL_SELECT_MUTE))
        m.strip |= FieldBit(FIELD_MUTE);
    if (Selected(s, CONTROL_SELECT_DIRECTOUT))
        m.strip |= FieldBit(FIELD_DIRECT_OUT);

    const u64 switches = FieldBit(FIELD_SEND_PRE) | FieldBit(FIELD_SEND_ASSIGN);
    if (Selected(s, CONTROL_SELECT_FADER))
        m.mainSend |= FieldBit(FIELD_SEND_LEVEL);
    if (Selected(s, CONTROL_SELECT_PAN))
    {
        m.mainSend |= FieldBit(FIELD_SEND_PAN);
        m.otherSend |= FieldBit(FIELD_SEND_PAN);
    }
    // The level of a send to a non-main mix counts as routing, not as fader. ForwardToGangMembers
    // makes the same split for mixer parameter 14, and the two must agree or a copy and a
    // forwarded change would follow different selections.
    if (Selected(s, CONTROL_SELECT_ROUTING))
    {
        m.mainSend |= switches;
        m.otherSend |= FieldBit(FIELD_SEND_LEVEL) | switches;
    }
    return m;
}

// ---------------------------------------------------------------------------

cGangManagerRecipient::cGangManagerRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_GANG_MANAGER_PARAMS, 256),
      mCopyMessage(ULONG(kGangCopyMessageSize), TD_MT_PARAM)
{
    // These three header bytes are set once; GangCopy reuses the message and rewrites only from
    // byte 3 on.
    mCopyMessage[0] = DEST_GANG_MANAGER;
    mCopyMessage[1] = DEST_REGISTRY;
    mCopyMessage[2] = PARAM_GANG_MANAGER_COPY;
    // Puts every gang and channel into the "no gang" state first, so that without live data the
    // copy and forward paths find no gang and return early.
    for (sGangSettings& g : mCache.gangs)
    {
        g.selection.value = 0;
        ClearGang(g);
    }
    std::memset(mCache.channelGang, kNoGang, sizeof mCache.channelGang);
    if (mNVData)
        RebuildGangCache();
}

cGangManagerRecipient::~cGangManagerRecipient() = default;

// Reports success without storing anything; gang data changes through EntrypointMessage instead.
bool cGangManagerRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE, const void*) { return true; }

// The return value is 0 on success and failure alike; the result is the pointer in raw, which
// stays null when there is none. For a definition, the channel argument carries the gang number,
// and the pointer leads into the live state, so later changes show through it.
ULONG cGangManagerRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (raw)
        *raw = nullptr;
    if (param == PARAM_GANG_MANAGER_DEFINITION)
    {
        if (channel >= kNumGangs || !mNVData)
        {
            LOG_ERROR("cGangManagerRecipient::%s Gang out of range (%d)", "GetNVValueForParam", int(channel));
            return 0;
        }
        if (raw)
            *raw = &Live(mNVData).controlSelections[channel];
    }
    return 0;
}

void cGangManagerRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    if (msg.GetLength() < 3)
        return;
    // After an init or a recall the cache is derived again, so that it matches the gang indexes
    // and selections the live state holds by then.
    switch (msg[2])
    {
        case PARAM_BASE_INIT:
        case PARAM_BASE_SHOW_RECALL:
        case PARAM_BASE_SCENE_RECALL: RebuildGangCache(); break;
        default: break;
    }
}

void cGangManagerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.mType != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cGangManagerRecipient::%s Unexpected Length:%u", "EntrypointMessage", msg.GetLength());
        return;
    }
    switch (msg[2])
    {
        case PARAM_GANG_MANAGER_COPY: ApplyCopyMessage(msg); break;
        case PARAM_GANG_MANAGER_DEFINITION: ApplyDefinition(msg); break;
        default: break;
    }
    Inform(msg, sender);
}

// Overwrites the whole strip and every send of the channel with no field mask. That works because
// GangCopy sends the target's own settings with the selected fields already merged in.
void cGangManagerRecipient::ApplyCopyMessage(const cCMNetMessage& msg)
{
    if (msg.GetLength() < kGangCopyMessageSize)
    {
        LOG_ERROR("cGangManagerRecipient::%s Gang copy too short (%u)", "EntrypointMessage", msg.GetLength());
        return;
    }
    const UBYTE channel = msg[3];
    if (channel >= NV_NUM_CHANNELS || !mNVData)
    {
        LOG_ERROR("cGangManagerRecipient::%s Gang copy channel out of range (%d)", "EntrypointMessage", int(channel));
        return;
    }
    sNVData& s = Live(mNVData);
    const UBYTE* data = msg.GetData();
    DeserialiseChannel(data + kGangCopyStripOffset, NV_CHANNEL_IMAGE_SIZE, s.channels[channel]);
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
        DeserialiseSendImage(data + kGangCopySendsOffset + NV_SEND_IMAGE_SIZE * size_t(j), s.sends[channel][j]);
}

// Replaces a gang's membership as a whole. If gang 2 holds channels 4 and 5 and the message lists
// 5 and 6, channel 4 is released and 5 and 6 end up in gang 2. A listed channel that was in
// another gang moves over, and a count of 0 empties the gang.
void cGangManagerRecipient::ApplyDefinition(const cCMNetMessage& msg)
{
    if (msg.GetLength() < kDefMembers)
    {
        LOG_ERROR("cGangManagerRecipient::%s Gang definition too short (%u)", "EntrypointMessage", msg.GetLength());
        return;
    }
    const UBYTE gang = msg[kDefGang];
    const UBYTE count = msg[kDefCount];
    if (gang >= kNumGangs || count > kMaxGangMembers)
        return;
    // The length is checked in two steps because the count can only be read once the fixed part is
    // known to be there. A count of 3 needs 15 bytes.
    if (msg.GetLength() < kDefMembers + count)
    {
        LOG_ERROR("cGangManagerRecipient::%s Gang definition too short (%u)", "EntrypointMessage", msg.GetLength());
        return;
    }
    if (!mNVData)
        return;
    sNVData& s = Live(mNVData);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        if (s.channels[c].gangIndex == gang)
            s.channels[c].gangIndex = kNoGang;
    // Remembers the first usable member in message order, which the cache can't supply because it
    // lists members by ascending channel number. This channel is the source when the new gang is
    // aligned below.
    int first = -1;
    for (UBYTE i = 0; i < count; ++i)
    {
        const UBYTE member = msg[ULONG(kDefMembers + i)];
        // A member out of range is skipped and the rest of the definition still applies.
        if (member >= NV_NUM_CHANNELS)
            continue;
        s.channels[member].gangIndex = gang;
        if (first < 0)
            first = member;
    }
    DeserialiseControlSelection(msg.GetData() + kDefSelection, 4, s.controlSelections[gang]);
    // Must come after the indexes and the selection are stored and before GangCopy, which takes
    // both from the cache.
    RebuildGangCache();

    // Only offline are the other members brought to the first member's settings here. The cached
    // count is used, not the one in the message, since skipped or repeated members make that one
    // too high.
    if (gCMNetSystem && gCMNetSystem->mOffline.load() && mCache.gangs[gang].count > 1 && first >= 0)
        GangCopy(s, mCache, UBYTE(first), nullptr, true);
}

// ---------------------------------------------------------------------------

void cGangManagerRecipient::RebuildGangCache()
{
    if (!mNVData)
        return;
    BuildGangCache(Live(mNVData), mCache);
}

// Fills all 256 entries of channelGang, so a channel byte from a message can index it without a
// range check. The test c < NV_NUM_CHANNELS has to stand first, as it stops the lookups from
// reading past the channel table.
void cGangManagerRecipient::BuildGangCache(const sNVData& state, sGangCache& cache)
{
    for (int g = 0; g < kNumGangs; ++g)
        cache.gangs[g].selection = state.controlSelections[g];
    // Only the strips 0-121 exist; every index above is in no gang.
    for (int c = 0; c < 256; ++c)
        cache.channelGang[c] = (c < NV_NUM_CHANNELS && ChannelType(unsigned(c)) != CH_TYPE_INVALID)
                                   ? state.channels[c].gangIndex
                                   : kNoGang;
    RebuildGangMembers(cache);
}

// Derives the member lists from channelGang alone, in ascending channel order. Once a gang has
// kMaxGangMembers entries, further channels keep their gang index but are not listed, so they are
// not copied or forwarded to.
void cGangManagerRecipient::RebuildGangMembers(sGangCache& cache)
{
    for (sGangSettings& g : cache.gangs)
        ClearGang(g);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        if (ChannelType(unsigned(c)) == CH_TYPE_INVALID)
            continue;
        const UBYTE g = cache.channelGang[c];
        if (g >= kNumGangs)
            continue;
        sGangSettings& gang = cache.gangs[g];
        if (gang.count < kMaxGangMembers)
            gang.members[gang.count++] = UBYTE(c);
    }
}

void cGangManagerRecipient::GangCopyWithSettings(sNVData& state, UBYTE channel, const u64* limit, bool send)
{
    GangCopy(state, mCache, channel, limit, send);
}

// Copies the selected fields of one channel to the other members of its gang within the given
// state, and with send also issues one full copy message per member. It does nothing for a channel
// without a gang or for a gang with fewer than two members.
void cGangManagerRecipient::GangCopy(sNVData& state, const sGangCache& cache, UBYTE channel, const u64* limit,
                                     bool send)
{
    if (channel >= NV_NUM_CHANNELS || ChannelType(channel) == CH_TYPE_INVALID)
        return;
    const UBYTE g = cache.channelGang[channel];
    if (g >= kNumGangs)
        return;
    const sGangSettings& gang = cache.gangs[g];
    if (gang.count < 2)
        return;

    sGangFieldMasks masks = ControlSelectionToFieldMasks(gang.selection);
    // The limit can only narrow what the gang's selection allows, never widen it. Null means no
    // narrowing; a limit of 0 ends the call at the next test, with no message sent.
    if (limit)
    {
        masks.strip &= *limit;
        masks.mainSend &= *limit;
        masks.otherSend &= *limit;
    }
    if ((masks.strip | masks.mainSend | masks.otherSend) == 0)
        return;

    const sNVChannel& from = state.channels[channel];
    for (int i = 0; i < gang.count && i < kMaxGangMembers; ++i)
    {
        const UBYTE m = gang.members[i];
        if (m == channel || m >= NV_NUM_CHANNELS || ChannelType(m) == CH_TYPE_INVALID)
            continue;

        cChannelFieldMask::CopyChannelFields(from, state.channels[m], masks.strip);

        UBYTE* data = send ? mCopyMessage.GetData() : nullptr;
        const bool haveBuffer = data != nullptr && mCopyMessage.GetLength() >= kGangCopyMessageSize;
        // Clears what the previous member left in the shared message but keeps its three header
        // bytes.
        if (haveBuffer)
            std::memset(data + 3, 0, kGangCopyMessageSize - 3);

        // Runs over every slot even when both send masks are 0, because the message has to carry
        // the complete set of sends.
        for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
        {
            sNVSend& to = state.sends[m][j];
            const eChannelType mixType = ChannelType(unsigned(kFirstMixChannel + j));
            // A separate copy, so that the silent send made up for a slot without a mix goes into
            // the message only and the state's own slot stays as it was.
            sNVSend carried = to;
            if (mixType != CH_TYPE_INVALID)
            {
                cChannelFieldMask::CopySendFields(state.sends[channel][j], to,
                                                  mixType == CH_TYPE_MAIN ? masks.mainSend : masks.otherSend);
                carried = to;
            }
            else
            {
                // No mix in this slot: the message carries a silent, unassigned send.
                carried.level = 0;
                carried.pan = kCentrePan;
                carried.flags = UBYTE(carried.flags & ~(NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED));
            }
            if (haveBuffer)
                SerialiseSendImage(carried, data + kGangCopySendsOffset + NV_SEND_IMAGE_SIZE * size_t(j));
        }

        if (!send)
            continue;
        // The member's state has already been updated at this point; only its message is dropped.
        if (!haveBuffer)
        {
            LOG_ERROR("GangCopy: error getting data block\r\n");
            continue;
        }
        data[3] = m;
        // Taken after CopyChannelFields, so the image holds the member's own strip with the ganged
        // fields merged in.
        SerialiseChannel(state.channels[m], data + kGangCopyStripOffset, NV_CHANNEL_IMAGE_SIZE);
        if (gCMNetSystem)
            gCMNetSystem->SendLocalMessage(mCopyMessage, nullptr);
        else
            LOG_ERROR("GangCopy: no message hub for the copy of channel %d", int(m));
    }
}

// ---------------------------------------------------------------------------

void cGangManagerRecipient::ForwardToGangMembers(const sGangCache& cache, const cCMNetMessage& msg,
                                                 cCMNetObject* sender)
{
    // Repeats one parameter message for the other gang members when the control it changes is in
    // the gang's selection. The payload is passed on as it is, so members take the same value and
    // offsets between them are not kept.
    if (msg.mType != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    const UBYTE channel = msg[3];
    const UBYTE mix = msg[4];
    const UBYTE g = cache.channelGang[channel];
    if (g >= kNumGangs)
        return;
    const sGangSettings& gang = cache.gangs[g];
    if (gang.count < 2)
        return;

    // Stays -1 for a parameter or destination that no selection bit covers, and such a message is
    // not repeated.
    int needed = -1;
    switch (dest)
    {
        case DEST_MIXER:
            switch (param)
            {
                case 12: needed = CONTROL_SELECT_MUTE; break;
                case 13:
                case 15: needed = CONTROL_SELECT_ROUTING; break;
                case 14:
                    // The mix byte counts from the first mix channel, so mix 0 looks up the type
                    // of kFirstMixChannel itself. A level towards a main mix needs Fader; towards
                    // another mix it needs Routing.
                    needed = ChannelType(unsigned(kFirstMixChannel) + mix) == CH_TYPE_MAIN ? CONTROL_SELECT_FADER
                                                                                           : CONTROL_SELECT_ROUTING;
                    break;
                case 16: needed = CONTROL_SELECT_PAN; break;
                case 25: needed = CONTROL_SELECT_DIRECTOUT; break;
                default: break;
            }
            break;
        case DEST_PREAMP: needed = CONTROL_SELECT_TRIM; break;
        case DEST_HPF_LPF: needed = CONTROL_SELECT_FILTER; break;
        case DEST_GATE: needed = CONTROL_SELECT_GATE; break;
        case DEST_PEQ: needed = CONTROL_SELECT_PEQ; break;
        case DEST_GEQ: needed = CONTROL_SELECT_GEQ; break;
        case DEST_COMP: needed = CONTROL_SELECT_COMPRESSOR; break;
        case DEST_DELAY: needed = CONTROL_SELECT_DELAY; break;
        default: break;
    }
    if (needed < 0 || !Selected(gang.selection, eControlSelectionBit(needed)))
        return;
    if (!gCMNetSystem)
        return;

    for (int i = 0; i < gang.count && i < kMaxGangMembers; ++i)
    {
        const UBYTE m = gang.members[i];
        if (m == channel || ChannelType(m) == CH_TYPE_INVALID)
            continue;
        // Each member gets its own copy with only the channel byte changed, so the incoming
        // message keeps its original channel.
        cCMNetMessage copy(msg);
        copy[3] = m;
        gCMNetSystem->SendLocalMessage(copy, sender);
    }
}
