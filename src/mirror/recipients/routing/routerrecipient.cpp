/*
 * Keeps the mirror's routes: which source feeds the output sinks, channel inputs, insert returns,
 * side chains, monitors and FX unit inputs. A connect message runs through FindRoute, which finds
 * the stored route and judges the source, and Connect then writes it. Separately, UpdateAllRoutes
 * walks the stored routes and unassigns those that no longer hold. Both ways rest on
 * IsValidRoutingSource, which asks the socket maps about socket sources, so the maps must be
 * current first. Two flags, one for each option port, say whether personal mixing runs there and
 * thereby which array the walks check for sinks 20 to 60.
 */
#include "mirror/recipients/routing/routerrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kLuFirst = 20;  // personal-mixing outputs use sink indexes 20-60
constexpr UBYTE kLuLast = 60;
// Both ends belong to the range, so FXSendForBus looks at eight channels, 107 to 114.
constexpr UBYTE kFirstFXSend = 107;
constexpr UBYTE kLastFXSend = 114;
constexpr UBYTE kFXUnitSources = 8;  // FX units that can be a source
constexpr UBYTE kWalkedFXInputs = 8;

const cSocketMapperObject* SocketMaps() { return gCMNetSystem ? gCMNetSystem->mSocketMapper : nullptr; }

// Relies on the four socket types lying next to each other in the enum, from local to I/O port.
bool IsSocketSource(UBYTE type) { return type >= ROUTING_TYPE_SOURCE_LOCAL && type <= ROUTING_TYPE_SOURCE_IOPORT; }

// A socket source on an odd socket: no stereo channel may start there.
bool IsOddSocketSource(const sNVRouting& r) { return IsSocketSource(r.type) && (r.index & 1u); }

// Insert sends, mix sends and input directs in their left (or mono) form.
bool IsLeftSendSourceType(UBYTE type)
{
    // The odd test relies on left forms having odd values in this range, each followed directly by
    // its right form. SendSourceValid depends on the same layout when it adds 1.
    return type >= ROUTING_TYPE_SOURCE_CH_INSERTSEND_L && type <= ROUTING_TYPE_SOURCE_INPUT_DIRECT_L && (type & 1u);
}

bool IsMixType(eChannelType t)
{
    return t == CH_TYPE_GROUP || t == CH_TYPE_AUX || t == CH_TYPE_MAIN || t == CH_TYPE_MATRIX;
}

// Channels whose sends and direct outputs can be routing sources.
bool IsSendingChannelType(eChannelType t) { return t == CH_TYPE_INPUT || IsMixType(t); }

// Leaves the flags alone, so the polarity bit of a sink outlives the loss of its source.
void Unassign(sNVRouting& r)
{
    r.index = 0;
    r.type = ROUTING_TYPE_UNASSIGNED;
}

bool InLuRange(unsigned index) { return index >= kLuFirst && index <= kLuLast; }
}  // namespace

cRoutingRecipient::cRoutingRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_ROUTER_PARAMS, 256) {}

cRoutingRecipient::~cRoutingRecipient() = default;

sNVData& cRoutingRecipient::State() const { return mNVData->Data(); }

bool cRoutingRecipient::Offline() { return gCMNetSystem && gCMNetSystem->mOffline.load(); }

// The two parameters named here are the ones GetNVValueForParam answers in its return value;
// side-chain routes go out through the raw pointer instead.
bool cRoutingRecipient::IsLongValueParam(UBYTE param) const
{
    return param != PARAM_ROUTER_EXT_IN_SWITCH && param != PARAM_ROUTER_SOCKET_POLARITY;
}

// --- source checks -------------------------------------------------------------

bool cRoutingRecipient::IsValidRoutingSource(eRoutingType type, UWORD index) const
{
    switch (type)
    {
        // Unassigned counts as valid, so a message can clear a sink by connecting it to nothing,
        // and the walks leave empty routes as they are.
        case ROUTING_TYPE_UNASSIGNED: return true;
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SOURCE_IOPORT:
        {
            const cSocketMapperObject* maps = SocketMaps();
            // Without a mapper every socket source is invalid, so a full walk at such a time would
            // unassign the socket routes it checks.
            return maps && maps->SocketHardwareIndex(type, index, nullptr, nullptr) && maps->SocketIsValid(type, index);
        }
        case ROUTING_TYPE_SOURCE_CH_INSERTSEND_L:
        case ROUTING_TYPE_SOURCE_MIXSEND1_L:
        case ROUTING_TYPE_SOURCE_MIXSEND2_L:
        case ROUTING_TYPE_SOURCE_MIXSEND3_L:
        case ROUTING_TYPE_SOURCE_MIXSEND4_L:
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_L: return IsSendingChannelType(ChannelType(index));
        case ROUTING_TYPE_SOURCE_CH_INSERTSEND_R:
        case ROUTING_TYPE_SOURCE_MIXSEND1_R:
        case ROUTING_TYPE_SOURCE_MIXSEND2_R:
        case ROUTING_TYPE_SOURCE_MIXSEND3_R:
        case ROUTING_TYPE_SOURCE_MIXSEND4_R:
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_R:
            // The right form exists only on a stereo channel; a mono channel has just the left
            // form accepted above.
            return ChannelIsStereo(index) && IsSendingChannelType(ChannelType(index));
        case ROUTING_TYPE_SOURCE_PAFL_L:
        case ROUTING_TYPE_SOURCE_PAFL_R:
        case ROUTING_TYPE_SOURCE_SIGGEN:
        case ROUTING_TYPE_SOURCE_TALKBACK:
        case ROUTING_TYPE_SOURCE_MIXER_MIX: return true;
        case ROUTING_TYPE_SOURCE_FX_L:
        case ROUTING_TYPE_SOURCE_FX_R:
        case ROUTING_TYPE_SOURCE_FXUNIT_L:
        case ROUTING_TYPE_SOURCE_FXUNIT_R: return index < kFXUnitSources;
        default: return false;
    }
}

// Gives the source index for the right side of a stereo sink. A stereo socket source on 4 gives 5,
// while a mono one gives 4 again. With no mapper a socket source is taken as stereo, so the index
// still moves on by one.
UWORD cRoutingRecipient::RightHandIndex(eRoutingType srcType, UWORD srcIndex) const
{
    const cSocketMapperObject* maps = SocketMaps();
    // Sources that are no sockets count as mono: both sides take the same one.
    if (!IsSocketSource(srcType) || (maps && maps->SourceIsMono(srcType, srcIndex)))
        return srcIndex;
    return UWORD(srcIndex + 1);
}

// Expects a left form, because adding 1 must land on the matching right form. The callers make
// sure of this with IsLeftSendSourceType first.
bool cRoutingRecipient::SendSourceValid(eRoutingType srcType, UWORD srcIndex) const
{
    if (IsValidRoutingSource(srcType, srcIndex))
        return true;
    return ChannelIsStereo(srcIndex) && IsValidRoutingSource(eRoutingType(srcType + 1), srcIndex);
}

// Finds the FX send channel that feeds a mixer bus, or -1 if none does. The type test skips table
// entries in the range that are not FX sends.
int cRoutingRecipient::FXSendForBus(UWORD busIndex)
{
    for (int ch = kFirstFXSend; ch <= kLastFXSend; ++ch)
        if (ChannelType(unsigned(ch)) == CH_TYPE_FX_SEND && gChannelTable[ch].busIndex == busIndex)
            return ch;
    return -1;
}

// An FX return may take only the FX unit of its own number. A wrong unit still returns true but
// sets the unassign flag, so Connect clears the route instead of refusing the message: return 2
// asked to take unit 5 ends up unassigned. The channel must be an FX return, or the subtraction
// gives a meaningless unit.
bool cRoutingRecipient::CheckFXReturnSource(UBYTE channel, eRoutingType srcType, UWORD srcIndex, bool* unassign) const
{
    const UWORD unit = UWORD(channel - kFirstFXReturnChannel);
    if (srcType != ROUTING_TYPE_SOURCE_FX_L)
        return true;  // anything but an FX unit is taken as it comes
    if (srcIndex == unit)
        return IsValidRoutingSource(ROUTING_TYPE_SOURCE_FX_L, unit) ||
               IsValidRoutingSource(ROUTING_TYPE_SOURCE_FX_R, unit);
    LOG_ERROR("FX Return %d has invalid assignment. FX Returns are locked to their respective FX Units", int(unit));
    if (unassign)
        *unassign = true;
    return true;
}

bool cRoutingRecipient::CheckFXUnitInputSource(UBYTE unit, eRoutingType srcType, UWORD srcIndex, bool* unassign) const
{
    if (IsLeftSendSourceType(srcType))
        return SendSourceValid(srcType, srcIndex);
    if (srcType != ROUTING_TYPE_SOURCE_MIXER_MIX)
        return true;
    const int fxSend = FXSendForBus(srcIndex);
    // A bus without an FX send is refused outright and the stored route stays, whereas an FX send
    // of another unit is accepted below and clears the route.
    if (fxSend < 0)
        return false;
    const int number = gChannelTable[fxSend].number;
    // With an FX send numbered 3 on unit 1, the flag is set and true returned, so the input ends
    // up empty rather than keeping its old source.
    if (number != unit)
    {
        LOG_ERROR("FX Send %d and FX Unit %d are invalid assignments. FX Sends are locked to their respective FX Units",
                  number, int(unit));
        if (unassign)
            *unassign = true;
        return true;
    }
    const UWORD rightIndex = UWORD(srcIndex + (ChannelIsStereo(unsigned(fxSend)) ? 1 : 0));
    return IsValidRoutingSource(ROUTING_TYPE_SOURCE_MIXER_MIX, srcIndex) ||
           IsValidRoutingSource(ROUTING_TYPE_SOURCE_MIXER_MIX, rightIndex);
}

// --- GetRoute ---------------------------------------------------------------------

bool cRoutingRecipient::UpdateSinkChDAtten(sNVRouting** route, sNVRouting** right, UBYTE channel, eRoutingType srcType,
                                           UWORD srcIndex)
{
    // Both outputs are cleared first, so that every early return leaves null pointers, which
    // Connect takes to mean that there is nothing to write.
    if (route)
        *route = nullptr;
    if (right)
        *right = nullptr;
    if (channel >= NV_NUM_CHANNELS)
        return false;
    sNVChannel& strip = State().channels[channel];
    const eChannelType type = ChannelType(channel);
    const bool stereo = ChannelIsStereo(channel);

    if (IsMixType(type))
    {
        const bool extInOn = strip.routingSwitch14 != 0;
        if (stereo && IsOddSocketSource(strip.inputSource))
            return extInOn;
        if (route)
            *route = &strip.inputSource;
        // With the switch on, any source is accepted unchecked. UpdateMixExternalIn follows the
        // same rule and leaves such a strip alone.
        if (extInOn)
            return true;
        if (IsValidRoutingSource(srcType, srcIndex))
            return true;
        return stereo && IsValidRoutingSource(srcType, RightHandIndex(srcType, srcIndex));
    }
    if (type == CH_TYPE_INPUT)
    {
        if (!stereo)
        {
            if (route)
                *route = &strip.inputSource;
            return IsValidRoutingSource(srcType, srcIndex);
        }
        // The right side of a stereo input is stored in the next strip, so the last channel cannot
        // serve as the left half.
        if (IsOddSocketSource(strip.inputSource) || channel + 1 >= NV_NUM_CHANNELS)
            return false;
        if (route)
            *route = &strip.inputSource;
        // Only a stereo input hands out a second route. A stereo mix keeps a single one, and its
        // right side is worked out from that when needed.
        if (right)
            *right = &State().channels[channel + 1].inputSource;
        return IsValidRoutingSource(srcType, srcIndex) ||
               IsValidRoutingSource(srcType, RightHandIndex(srcType, srcIndex));
    }
    if (type == CH_TYPE_FX_RET)
    {
        if (route)
            *route = &strip.inputSource;
        return CheckFXReturnSource(channel, srcType, srcIndex, nullptr);
    }
    return false;
}

bool cRoutingRecipient::UpdateSinkChInsertReturn(sNVRouting** route, sNVRouting** right, UBYTE channel,
                                                 eRoutingType srcType, UWORD srcIndex)
{
    if (route)
        *route = nullptr;
    if (right)
        *right = nullptr;
    if (channel >= NV_NUM_CHANNELS || !IsSendingChannelType(ChannelType(channel)))
        return false;
    // An insert return has one route even on a stereo channel, so the right pointer stays null.
    // The route is handed out before the source is judged, so a caller may get a pointer together
    // with false.
    if (route)
        *route = &State().channels[channel].insertReturn;
    if (srcType <= ROUTING_TYPE_SOURCE_IOPORT)
        return IsValidRoutingSource(srcType, srcIndex) ||
               (ChannelIsStereo(channel) && IsValidRoutingSource(srcType, UWORD(srcIndex + 1)));
    // Only the left form stands for an FX unit here; the right form falls through to the error.
    if (srcType == ROUTING_TYPE_SOURCE_FXUNIT_L)
        return srcIndex < kFXUnitSources;
    LOG_ERROR("Invalid routing source type %d to insert return. \r\n", int(srcType));
    return false;
}

// Drops the unassign flag, so a caller sees true even where Connect would clear the route because
// an FX unit does not match.
bool cRoutingRecipient::GetRoute(UBYTE sinkIndex, UBYTE sinkType, UBYTE srcIndex, UBYTE srcType, sNVRouting** route,
                                 sNVRouting** right)
{
    return FindRoute(sinkIndex, sinkType, srcIndex, srcType, route, right, nullptr);
}

bool cRoutingRecipient::FindRoute(UBYTE sinkIndex, UBYTE sinkType, UBYTE srcIndex, UBYTE srcType, sNVRouting** route,
                                  sNVRouting** right, bool* unassign)
{
    // The place of the route and the verdict on the source are found separately, and Connect needs
    // both. An unknown sink type or an index out of range leaves null and false. Nothing in the
    // state is changed here.
    sNVRouting* found = nullptr;
    sNVRouting* foundRight = nullptr;
    bool valid = false;
    sNVData& s = State();
    const eRoutingType src = eRoutingType(srcType);

    switch (sinkType)
    {
        case ROUTING_TYPE_SINK_LOCAL:
            if (sinkIndex < NV_NUM_LOCAL_SINKS)
            {
                found = &s.localSinks[sinkIndex];
                valid = IsValidRoutingSource(src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_USB:
            if (sinkIndex < NV_NUM_USB_SINKS)
            {
                found = &s.usbSinks[sinkIndex];
                valid = IsValidRoutingSource(src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_LU:
            if (InLuRange(sinkIndex))
            {
                found = &s.pmSinks[sinkIndex];
                // As long as neither port carries personal mixing, any source is stored unchecked;
                // once one does, the source has to be valid.
                valid = (!mLuOnTovelPort && !mLuOnIOPort) || IsValidRoutingSource(src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_TOVEL:
        case ROUTING_TYPE_SINK_IOPORT:
            if (sinkIndex < NV_NUM_LINK_SINKS)
            {
                const bool ioPort = sinkType == ROUTING_TYPE_SINK_IOPORT;
                found = ioPort ? &s.ioSinks[sinkIndex] : &s.linkSinks[sinkIndex];
                const bool luHere = ioPort ? mLuOnIOPort : mLuOnTovelPort;
                // While personal mixing runs on this port, its sinks 20 to 60 take any source,
                // because the walks then check pmSinks in their place. Sink 19 or 61 is still
                // checked as usual.
                valid = (InLuRange(sinkIndex) && luHere) || IsValidRoutingSource(src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_CH_SOURCE:
            // FX returns are handled here and not in UpdateSinkChDAtten, because that one has no
            // unassign flag to pass on and a wrong unit would be stored.
            if (sinkIndex < NV_NUM_CHANNELS && ChannelType(sinkIndex) == CH_TYPE_FX_RET)
            {
                found = &s.channels[sinkIndex].inputSource;
                valid = CheckFXReturnSource(sinkIndex, src, srcIndex, unassign);
            }
            else
            {
                valid = UpdateSinkChDAtten(&found, &foundRight, sinkIndex, src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_CH_INSERT_RETURN:
            valid = UpdateSinkChInsertReturn(&found, &foundRight, sinkIndex, src, srcIndex);
            break;
        case ROUTING_TYPE_SINK_GATE_SC_L:
        case ROUTING_TYPE_SINK_COMP_SC_L:
        {
            if (sinkIndex >= NV_NUM_CHANNELS)
                break;
            const eChannelType t = ChannelType(sinkIndex);
            // A gate side chain exists only on input channels, a compressor side chain on mixes as
            // well.
            const bool allowed = sinkType == ROUTING_TYPE_SINK_GATE_SC_L ? t == CH_TYPE_INPUT : IsSendingChannelType(t);
            if (!allowed)
                break;
            sNVChannel& strip = s.channels[sinkIndex];
            found = sinkType == ROUTING_TYPE_SINK_GATE_SC_L ? &strip.gateSideChain : &strip.compSideChain;
            // Only left send sources are checked at this point. CheckSideChain is stricter and
            // unassigns every other type on a full walk.
            valid = IsLeftSendSourceType(src) ? SendSourceValid(src, srcIndex) : true;
            break;
        }
        case ROUTING_TYPE_SINK_MONITOR_3:
        case ROUTING_TYPE_SINK_MONITOR_4:
        case ROUTING_TYPE_SINK_MONITOR_5:
            if (sinkIndex == 0)
            {
                // Monitor 3 lands on entry 2 and monitor 5 on entry 4, which relies on the three
                // sink types being consecutive.
                found = &s.monitorBlock.routes[2 + (sinkType - ROUTING_TYPE_SINK_MONITOR_3)];
                valid = IsValidRoutingSource(src, srcIndex);
            }
            break;
        case ROUTING_TYPE_SINK_FXUNIT_L:
            if (sinkIndex < NV_NUM_FX_INPUTS)
            {
                found = &s.fxInputs[sinkIndex].route;
                valid = CheckFXUnitInputSource(sinkIndex, src, srcIndex, unassign);
            }
            break;
        default: break;
    }

    if (route)
        *route = found;
    if (right)
        *right = foundRight;
    return valid;
}

// --- messages ---------------------------------------------------------------------

void cRoutingRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // Guards the fixed byte positions that the handlers below read without testing the length
    // again.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "cRoutingRecipient::EntrypointMessage", msg.GetLength());
        return;
    }
    const UBYTE param = msg[2];
    switch (param)
    {
        // A disconnect has no handling of its own: the source bytes it carries are checked and
        // stored just like those of a connect.
        case PARAM_ROUTER_DISCONNECT:
        case PARAM_ROUTER_CONNECT: Connect(msg, sender); break;
        case PARAM_ROUTER_EXT_IN_SWITCH:
        case PARAM_ROUTER_SWITCH_15: SetExternalInSwitch(msg, sender, param); break;
        // These three change nothing in the state and are only announced.
        case PARAM_ROUTER_16:
        case PARAM_ROUTER_17:
        case PARAM_ROUTER_18: Inform(msg, sender); break;
        case PARAM_ROUTER_LU_ON_TOVEL:
            // The flag must be set before the check, since CheckPortRoutes uses it to choose
            // between the port's own sinks and pmSinks.
            mLuOnTovelPort = msg[4] != 0;
            CheckPortRoutes(false);
            Inform(msg, sender);
            break;
        case PARAM_ROUTER_LU_ON_IOPORT:
            // All three conditions must hold: a card is present, its id is 40 and its
            // personal-mixing flag is set. Any other card id switches the flag off, whatever byte
            // 6 says.
            mLuOnIOPort = msg[3] != 0 && msg[4] == 40 && msg[6] != 0;
            CheckPortRoutes(true);
            Inform(msg, sender);
            break;
        case PARAM_ROUTER_SOCKET_POLARITY: SetSocketPolarity(msg, sender); break;
        default: LOG_ERROR("%s Unhandled param %u", "EntrypointMessage", unsigned(param)); break;
    }
}

// Checks the source, offline tells the insert recipient, then writes the route. A refused message
// leaves the state as it was and offline is not announced either.
void cRoutingRecipient::Connect(cCMNetMessage& msg, cCMNetObject* sender)
{
    const UBYTE srcIndex = msg[3];
    const UBYTE srcType = msg[4];
    const UBYTE sinkIndex = msg[5];
    const UBYTE sinkType = msg[6];
    const bool offline = Offline();

    sNVRouting* route = nullptr;
    sNVRouting* right = nullptr;
    bool unassign = false;
    const bool valid = FindRoute(sinkIndex, sinkType, srcIndex, srcType, &route, &right, &unassign);

    if (valid && route)
    {
        if (offline && gCMNetSystem)
        {
            // The console tells the insert owner of the old source that its
            // sink is being taken; offline we play that part.
            cCMNetMessage note(kParamMessageLength, TD_MT_PARAM);
            note[0] = DEST_ROUTER;
            note[1] = DEST_INSERT;
            note[2] = 14;
            // The note carries the old source, so it has to be built and sent before the route is
            // overwritten.
            note[3] = UBYTE(route->index);
            note[4] = route->type;
            note[5] = sinkIndex;
            note[6] = sinkType;
            // The insert recipient may hand router messages straight back to this object, so the
            // state can change during this call. The route pointers stay good, as they point into
            // the state's own arrays, and this message's source is written last and wins.
            gCMNetSystem->mRecipients[DEST_INSERT]->EntrypointMessage(note, nullptr);
        }
        if (unassign)
        {
            Unassign(*route);
            if (right)
                Unassign(*right);
        }
        else
        {
            // Only index and type are replaced; the flags with the polarity bit belong to the sink
            // and stay.
            route->index = srcIndex;
            route->type = srcType;
            if (right)
            {
                // A stereo socket source on 4 gives left 4 and right 5; a mono source gives both
                // sides 4.
                right->index = RightHandIndex(eRoutingType(srcType), srcIndex);
                right->type = srcType;
            }
        }
    }
    // Online the console's word is reported even when the mirror refused it.
    if (valid || !offline)
        Inform(msg, sender);
}

void cRoutingRecipient::SetExternalInSwitch(cCMNetMessage& msg, cCMNetObject* sender, UBYTE param)
{
    const UBYTE channel = msg[3];
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cRoutingRecipient::%s Channel out of range:%d (Param:%d)", "EntrypointMessage", int(channel),
                  int(param));
        return;
    }
    sNVChannel& strip = State().channels[channel];
    if (param == PARAM_ROUTER_EXT_IN_SWITCH)
    {
        strip.routingSwitch14 = msg[5];
        // The switch is stored first because the check returns at once while it is on, so it has
        // an effect only when the switch goes off. With false as second argument, an invalid
        // source is logged and not muted.
        if (Offline())
            UpdateMixExternalIn(channel, false);
    }
    else
    {
        strip.routingSwitch15 = msg[5];
    }
    Inform(msg, sender);
}

void cRoutingRecipient::SetSocketPolarity(cCMNetMessage& msg, cCMNetObject* sender)
{
    const UBYTE index = msg[3];
    const UBYTE type = msg[4];
    sNVData& s = State();
    sNVRouting* route = nullptr;
    if (type == ROUTING_TYPE_SINK_LOCAL && index < NV_NUM_LOCAL_SINKS)
        route = &s.localSinks[index];
    else if (type == ROUTING_TYPE_SINK_TOVEL && index < NV_NUM_LINK_SINKS)
        route = &s.linkSinks[index];
    else if (type == ROUTING_TYPE_SINK_IOPORT && index < NV_NUM_IO_SINKS)
        route = &s.ioSinks[index];
    // Only bit 0 changes: flags 0x06 with a value of 1 become 0x07. Other sink types match no
    // branch and store nothing, yet the message is still announced.
    if (route)
        route->flags = UBYTE((route->flags & ~1u) | (msg[5] & 1u));
    Inform(msg, sender);
}

// --- reads ------------------------------------------------------------------------

ULONG cRoutingRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    switch (param)
    {
        case PARAM_ROUTER_DISCONNECT:
        case PARAM_ROUTER_CONNECT:
            // Only the two side chains are answered, as a pointer into the live state. For any
            // other sink the raw pointer is left untouched, so the caller has to preset it; the
            // return value is 0 in each case.
            if (channel < NV_NUM_CHANNELS && raw)
            {
                const sNVChannel& strip = State().channels[channel];
                if (mix == ROUTING_TYPE_SINK_GATE_SC_L)
                    *raw = &strip.gateSideChain;
                else if (mix == ROUTING_TYPE_SINK_COMP_SC_L)
                    *raw = &strip.compSideChain;
            }
            return 0;
        case PARAM_ROUTER_EXT_IN_SWITCH:
            return channel < NV_NUM_CHANNELS ? State().channels[channel].routingSwitch14 : 0;
        case PARAM_ROUTER_SOCKET_POLARITY:
        {
            const sNVData& s = State();
            if (mix == ROUTING_TYPE_SINK_LOCAL && channel < NV_NUM_LOCAL_SINKS)
                return s.localSinks[channel].flags & 1u;
            if (mix == ROUTING_TYPE_SINK_TOVEL && channel < NV_NUM_LINK_SINKS)
                return s.linkSinks[channel].flags & 1u;
            if (mix == ROUTING_TYPE_SINK_IOPORT && channel < NV_NUM_IO_SINKS)
                return s.ioSinks[channel].flags & 1u;
            return 0;
        }
        default: LOG_ERROR("%s Unhandled param %u", "GetNVValueForParam", unsigned(param)); return 0;
    }
}

void cRoutingRecipient::SetNVDefaults()
{
    sNVData& s = State();
    for (int ch = 0; ch < NV_NUM_CHANNELS; ++ch)
        s.channels[ch].inputSource = sNVRouting{UWORD(ch), ROUTING_TYPE_SINK_CH_SOURCE, 0};
}

void cRoutingRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    if (msg.GetLength() < 3)
        return;
    switch (msg[2])
    {
        // An NV update also repairs input-direct sources, while show and scene recalls only check
        // the routes.
        case 1: UpdateAllRoutes(true); break;
        case PARAM_BASE_SHOW_RECALL:
        case PARAM_BASE_SCENE_RECALL: UpdateAllRoutes(false); break;
        default: break;
    }
}

// --- repairs ----------------------------------------------------------------------

void cRoutingRecipient::ClearIfInvalid(sNVRouting& route)
{
    if (!IsValidRoutingSource(eRoutingType(route.type), route.index))
        Unassign(route);
}

// This check can change the route: a stereo strip on an odd socket, say local 5, is unassigned and
// then reported as valid, because unassigned counts as valid. Otherwise a stereo strip passes if
// either its left or its right source is valid.
bool cRoutingRecipient::StripSourceValid(UBYTE channel, sNVRouting& route)
{
    if (!ChannelIsStereo(channel))
        return IsValidRoutingSource(eRoutingType(route.type), route.index);
    if (IsOddSocketSource(route))
        Unassign(route);
    const eRoutingType t = eRoutingType(route.type);
    return IsValidRoutingSource(t, route.index) || IsValidRoutingSource(t, RightHandIndex(t, route.index));
}

// Rechecks one port's sinks after its report. With personal mixing on, index 25 is checked in
// pmSinks and the port's own sink 25 is left alone; index 61 is checked in the port's array either
// way.
void cRoutingRecipient::CheckPortRoutes(bool ioPort)
{
    sNVData& s = State();
    const bool lu = ioPort ? mLuOnIOPort : mLuOnTovelPort;
    sNVRouting* sinks = ioPort ? s.ioSinks : s.linkSinks;
    for (int i = 0; i < NV_NUM_LINK_SINKS; ++i)
        ClearIfInvalid(lu && InLuRange(unsigned(i)) ? s.pmSinks[i] : sinks[i]);
    // The channel sources and insert returns patched from the port keep
    // their routes until the next full walk.
}

// Checks the external input of a mix whose switch is off. The mute argument decides whether an
// invalid source is unassigned or only logged; even without it, StripSourceValid may clear an odd
// socket on a stereo mix.
void cRoutingRecipient::UpdateMixExternalIn(UBYTE channel, bool mute)
{
    if (channel >= NV_NUM_CHANNELS)
        return;
    const eChannelType type = ChannelType(channel);
    if (!IsMixType(type))
        return;
    sNVChannel& strip = State().channels[channel];
    if (strip.routingSwitch14 != 0)
        return;
    sNVRouting& route = strip.inputSource;
    if (StripSourceValid(channel, route))
        return;
    LOG_ERROR("Invalid mix external in source in NVData, route will be muted. Channel %d, ChType %d, SrcType %d, "
              "SrcIndex %d",
              int(channel), int(type), int(route.type), int(route.index));
    if (mute)
        Unassign(route);
}

// Rewrites an input-direct source to suit the present pairing of the input channels. Left of
// channel 5 becomes right of channel 4 if 5 has no type of its own, and right of channel 4 becomes
// left of channel 5 if 4 is not stereo. Indexes from 64 up are left alone.
void cRoutingRecipient::RepairInputDirect(sNVRouting& route)
{
    if (route.index >= 64)
        return;
    if (route.type == ROUTING_TYPE_SOURCE_INPUT_DIRECT_L && (route.index & 1u) &&
        ChannelType(route.index) == CH_TYPE_INVALID)
    {
        route.type = ROUTING_TYPE_SOURCE_INPUT_DIRECT_R;
        route.index = UWORD(route.index - 1);
    }
    else if (route.type == ROUTING_TYPE_SOURCE_INPUT_DIRECT_R && !(route.index & 1u) && !ChannelIsStereo(route.index))
    {
        route.type = ROUTING_TYPE_SOURCE_INPUT_DIRECT_L;
        route.index = UWORD(route.index + 1);
    }
}

// Keeps a valid socket source or one of the FX units 0 to 7 and unassigns the rest. The channel is
// not range-checked here; the full walk calls this only for inputs and mixes.
void cRoutingRecipient::CheckInsertReturn(UBYTE channel)
{
    sNVRouting& route = State().channels[channel].insertReturn;
    bool valid = false;
    if (route.type <= ROUTING_TYPE_SOURCE_IOPORT)
    {
        valid = StripSourceValid(channel, route);
    }
    else if (route.type == ROUTING_TYPE_SOURCE_FXUNIT_L)
    {
        valid = route.index < kFXUnitSources;
    }
    else
    {
        LOG_ERROR("Invalid routing source type %d to insert return. \r\n", int(route.type));
    }
    if (!valid)
        Unassign(route);
}

// Keeps only left send sources whose channel can still send. CheckFXUnitInput uses it for the same
// kind of source.
void cRoutingRecipient::CheckSideChain(sNVRouting& route)
{
    if (IsLeftSendSourceType(route.type) && SendSourceValid(eRoutingType(route.type), route.index))
        return;
    Unassign(route);
}

void cRoutingRecipient::CheckChannelSource(UBYTE channel)
{
    sNVRouting& route = State().channels[channel].inputSource;
    if (!StripSourceValid(channel, route))
        Unassign(route);
}

// Keeps only the FX unit of the same number. This is stricter than CheckFXReturnSource, which
// accepts other source types at connect time.
void cRoutingRecipient::CheckFXReturn(UBYTE channel)
{
    const int unit = channel - kFirstFXReturnChannel;
    sNVRouting& route = State().channels[channel].inputSource;
    if (route.type == ROUTING_TYPE_SOURCE_FX_L && route.index == unit)
    {
        if (!IsValidRoutingSource(ROUTING_TYPE_SOURCE_FX_L, route.index) &&
            !IsValidRoutingSource(ROUTING_TYPE_SOURCE_FX_R, route.index))
            Unassign(route);
        return;
    }
    if (route.type == ROUTING_TYPE_SOURCE_FX_L)
        LOG_ERROR("FX Return %d and FX Unit %d are invalid assignments. FX Returns are locked to their respective FX "
                  "Units. \r\n \r\n",
                  unit, int(route.index));
    Unassign(route);
}

void cRoutingRecipient::CheckFXUnitInput(UBYTE unit)
{
    sNVRouting& route = State().fxInputs[unit].route;
    if (IsLeftSendSourceType(route.type))
    {
        CheckSideChain(route);
        return;
    }
    if (route.type == ROUTING_TYPE_SOURCE_MIXER_MIX)
    {
        const int fxSend = FXSendForBus(route.index);
        const int number = fxSend < 0 ? -1 : gChannelTable[fxSend].number;
        // A bus without an FX send gives -1, which equals no unit, so its route falls through to
        // the unassign below.
        if (number == unit)
            return;
        LOG_ERROR("FX Send %d and FX Unit %lu are invalid assignments. FX Sends are locked to their respective FX "
                  "Units. \r\n \r\n",
                  number, static_cast<unsigned long>(unit));
    }
    Unassign(route);
}

void cRoutingRecipient::UpdateAllRoutes(bool inputDirectRepair)
{
    sNVData& s = State();

    // The repair must run before the checks: a right input direct on a channel that is no longer
    // stereo is invalid, so the walk would clear it instead of turning it into the left form of
    // its neighbour.
    if (inputDirectRepair)
    {
        for (sNVRouting& r : s.localSinks)
            RepairInputDirect(r);
        for (sNVRouting& r : s.pmSinks)
            RepairInputDirect(r);
        for (sNVRouting& r : s.linkSinks)
            RepairInputDirect(r);
        for (sNVRouting& r : s.usbSinks)
            RepairInputDirect(r);
        for (sNVRouting& r : s.ioSinks)
            RepairInputDirect(r);
    }

    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        const UBYTE ch = UBYTE(c);
        const eChannelType type = ChannelType(ch);
        sNVChannel& strip = s.channels[ch];
        if (IsMixType(type))
        {
            // Here an invalid external input is unassigned, not just logged as when the switch is
            // turned off offline.
            UpdateMixExternalIn(ch, true);
            CheckInsertReturn(ch);
            CheckSideChain(strip.compSideChain);
        }
        else if (type == CH_TYPE_FX_RET)
        {
            CheckFXReturn(ch);
        }
        else if (type == CH_TYPE_INPUT)
        {
            CheckChannelSource(ch);
            CheckInsertReturn(ch);
            CheckSideChain(strip.gateSideChain);
            CheckSideChain(strip.compSideChain);
        }
    }

    for (int unit = 0; unit < kWalkedFXInputs; ++unit)
        CheckFXUnitInput(UBYTE(unit));

    for (sNVRouting& r : s.monitorBlock.routes)
        ClearIfInvalid(r);

    for (sNVRouting& r : s.localSinks)
        ClearIfInvalid(r);
    // With personal mixing on, sinks 20 to 60 are checked in pmSinks and the port's own entries
    // keep their routes unchecked. If neither port has it, pmSinks is not checked at all.
    for (int i = 0; i < NV_NUM_LINK_SINKS; ++i)
        ClearIfInvalid(mLuOnTovelPort && InLuRange(unsigned(i)) ? s.pmSinks[i] : s.linkSinks[i]);
    for (sNVRouting& r : s.usbSinks)
        ClearIfInvalid(r);
    for (int i = 0; i < NV_NUM_IO_SINKS; ++i)
        ClearIfInvalid(mLuOnIOPort && InLuRange(unsigned(i)) ? s.pmSinks[i] : s.ioSinks[i]);
}
