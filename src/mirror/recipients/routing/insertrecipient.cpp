/*
 * Manages the channel inserts: the left and right send, the return and the settings stored with
 * each strip. An assignment message runs through SetInsert, which moves the sends, then the
 * return, then stores the settings, asking the router to make and break the connections. The
 * router reports lost sinks back through PARAM_INSERT_SINK_CHANGED, which clears sends and resets
 * settings in the same strips, so the order of steps and the local copies matter throughout.
 * Messages to the router and the preamps go out only while offline. A base message with parameter
 * 1 checks the stored sends against the routes that feed their sinks.
 */
#include "mirror/recipients/routing/insertrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UWORD kReturnPreampGain = 0x9400;
constexpr UBYTE kFXUnitReturns = 8;

// Tests the index as well as the capability, so code that has passed it may index the channel
// table directly.
bool HasInsert(unsigned channel)
{
    return channel < unsigned(NV_NUM_CHANNELS) && ChannelHasCaps(channel, CH_CAP_INSERT);
}

void ClearRoute(sNVRouting& r) { r = sNVRouting{0, ROUTING_TYPE_UNASSIGNED, 0}; }

// The stored route that feeds a sink an insert send may name, or null for
// any other sink type or an index beyond its table.
sNVRouting* FeedingRoute(sNVData& s, const sNVRouting& sink)
{
    const unsigned i = sink.index;
    switch (sink.type)
    {
        case ROUTING_TYPE_SINK_LOCAL: return i < unsigned(NV_NUM_LOCAL_SINKS) ? &s.localSinks[i] : nullptr;
        case ROUTING_TYPE_SINK_LU: return i < unsigned(NV_NUM_PM_SINKS) ? &s.pmSinks[i] : nullptr;
        case ROUTING_TYPE_SINK_TOVEL: return i < unsigned(NV_NUM_LINK_SINKS) ? &s.linkSinks[i] : nullptr;
        case ROUTING_TYPE_SINK_USB: return i < unsigned(NV_NUM_USB_SINKS) ? &s.usbSinks[i] : nullptr;
        case ROUTING_TYPE_SINK_IOPORT: return i < unsigned(NV_NUM_IO_SINKS) ? &s.ioSinks[i] : nullptr;
        // A send may feed another strip's insert return; the feeding route is then that strip's
        // own insertReturn field.
        case ROUTING_TYPE_SINK_CH_INSERT_RETURN:
            return i < unsigned(NV_NUM_CHANNELS) ? &s.channels[i].insertReturn : nullptr;
        case ROUTING_TYPE_SINK_FXUNIT_L: return i < unsigned(NV_NUM_FX_INPUTS) ? &s.fxInputs[i].route : nullptr;
        default: return nullptr;
    }
}

// A route word in its 4-byte wire form; only bit 0 of the flags travels.
sNVRouting ReadWireRoute(const UBYTE* bytes)
{
    sNVRouting r{};
    DeserialiseNVRouting(bytes, 4, r);
    r.flags &= 1u;
    return r;
}
}  // namespace

// --- sRouteConnection ------------------------------------------------------------

sRouteConnection sRouteConnection::FromWire(const UBYTE* b)
{
    sRouteConnection c;
    c.mSourceIndex = b[0];
    c.mSourceType = b[1];
    c.mSinkIndex = b[2];
    c.mSinkType = b[3];
    return c;
}

void sRouteConnection::ToWire(UBYTE* b) const
{
    // Indices travel as one byte, so only values up to 255 survive: 300 would arrive as 44.
    b[0] = UBYTE(mSourceIndex);
    b[1] = mSourceType;
    b[2] = UBYTE(mSinkIndex);
    b[3] = mSinkType;
}

// --- rules -------------------------------------------------------------------------

bool IsInsertBroken(UBYTE send, UBYTE ret)
{
    // Send and return must match. An FX unit return needs an FX unit send, another return needs an
    // assigned send that is not an FX unit, and no return needs no send. With both unassigned the
    // insert is empty, not broken; a local send without a return is broken.
    if (ret == ROUTING_TYPE_SOURCE_FXUNIT_L)
        return send != ROUTING_TYPE_SINK_FXUNIT_L;
    if (ret != ROUTING_TYPE_UNASSIGNED)
        return send == ROUTING_TYPE_SINK_FXUNIT_L || send == ROUTING_TYPE_UNASSIGNED;
    return send != ROUTING_TYPE_UNASSIGNED;
}

bool IsStereoInsertBroken(UBYTE sendLeft, UBYTE sendRight, UBYTE ret)
{
    // With an FX unit return only the left send is examined. With another return both sends must
    // be assigned, and without a return a single assigned send is enough to break the insert.
    if (ret == ROUTING_TYPE_SOURCE_FXUNIT_L)
        return sendLeft != ROUTING_TYPE_SINK_FXUNIT_L;
    if (ret != ROUTING_TYPE_UNASSIGNED)
        return sendLeft == ROUTING_TYPE_UNASSIGNED || sendRight == ROUTING_TYPE_UNASSIGNED ||
               sendLeft == ROUTING_TYPE_SINK_FXUNIT_L || sendRight == ROUTING_TYPE_SINK_FXUNIT_R;
    return sendLeft != ROUTING_TYPE_UNASSIGNED || sendRight != ROUTING_TYPE_UNASSIGNED;
}

bool IsInsertBypassEnabled(UBYTE send, UBYTE ret)
{
    // An FX unit on one end counts only with an FX unit on the other: an FX send with a socket
    // return gives false. Otherwise both ends just have to be assigned.
    if (send == ROUTING_TYPE_SINK_FXUNIT_L || ret == ROUTING_TYPE_SOURCE_FXUNIT_L)
        return send == ROUTING_TYPE_SINK_FXUNIT_L && ret == ROUTING_TYPE_SOURCE_FXUNIT_L;
    return send != ROUTING_TYPE_UNASSIGNED && ret != ROUTING_TYPE_UNASSIGNED;
}

bool IsStereoInsertBypassEnabled(UBYTE sendLeft, UBYTE sendRight, UBYTE ret)
{
    // For an FX unit the left send and the return decide alone; for other routes a missing right
    // send disables the bypass as well.
    if (sendLeft == ROUTING_TYPE_SINK_FXUNIT_L || ret == ROUTING_TYPE_SOURCE_FXUNIT_L)
        return sendLeft == ROUTING_TYPE_SINK_FXUNIT_L && ret == ROUTING_TYPE_SOURCE_FXUNIT_L;
    return sendLeft != ROUTING_TYPE_UNASSIGNED && sendRight != ROUTING_TYPE_UNASSIGNED &&
           ret != ROUTING_TYPE_UNASSIGNED;
}

bool ChannelInsertBypassEnabled(const sNVData& state, UBYTE channel)
{
    if (!HasInsert(channel))
        return false;
    const sNVChannel& strip = state.channels[channel];
    if (ChannelIsStereo(channel))
        return IsStereoInsertBypassEnabled(strip.insertSendLeft.type, strip.insertSendRight.type,
                                           strip.insertReturn.type);
    // A mono strip is judged by its left send; whatever is stored as its right send has no
    // influence.
    return IsInsertBypassEnabled(strip.insertSendLeft.type, strip.insertReturn.type);
}

bool ChannelInsertBypassEnabled(UBYTE channel)
{
    // This overload works on the global system's state and answers false while there is no system
    // or state.
    if (!gCMNetSystem || !gCMNetSystem->mNVData)
        return false;
    return ChannelInsertBypassEnabled(gCMNetSystem->mNVData->Data(), channel);
}

// --- recipient ---------------------------------------------------------------------

cInsertRecipient::cInsertRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_INSERT_PARAMS, 256) {}

cInsertRecipient::~cInsertRecipient() = default;

sNVData& cInsertRecipient::State() const { return mNVData->Data(); }

bool cInsertRecipient::Offline() { return gCMNetSystem && gCMNetSystem->mOffline.load(); }

void cInsertRecipient::ResetInsertSettings(sNVChannel& strip)
{
    // Resets the settings only. The sends and the return are left to the caller.
    strip.insertSetting = 0;
    strip.insertIn = 1;  // the bypass switch
    strip.insertSetting2 = 0;
}

void cInsertRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "cInsertRecipient::EntrypointMessage", msg.GetLength());
        return;
    }
    switch (msg[2])
    {
        case PARAM_INSERT_BYPASS:
        {
            sParamChMixVal v;
            if (!DeserialiseParamChMixVal(v, msg))
                return;
            if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
                Inform(msg, sender);
            break;
        }
        case PARAM_INSERT_ASSIGNMENT: ApplyAssignment(msg, sender); break;
        case PARAM_INSERT_SINK_CHANGED: SinkChanged(msg, sender); break;
        default: LOG_ERROR("%s unhandled param:%d", "EntrypointMessage", int(msg[2])); break;
    }
}

bool cInsertRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE, UBYTE param, const void*)
{
    if (param != PARAM_INSERT_BYPASS)
    {
        LOG_ERROR("cInsertRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param));
        return false;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cInsertRecipient::%s Channel out of range:%d", "SetNVValueForParam", int(channel));
        return false;
    }
    State().channels[channel].insertIn = value != 0 ? 1 : 0;
    return true;
}

ULONG cInsertRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void**) const
{
    if (param != PARAM_INSERT_BYPASS)
    {
        LOG_ERROR("cInsertRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
        return 0;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cInsertRecipient::%s Channel out of range:%d", "GetNVValueForParam", int(channel));
        return 0;
    }
    return State().channels[channel].insertIn;
}

void cInsertRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    // Parameter 1 is enough to start the check, whatever value the message carries.
    if (msg.GetLength() >= 3 && msg[2] == 1)
        ValidateInserts();
}

void cInsertRecipient::ApplyAssignment(cCMNetMessage& msg, cCMNetObject* sender)
{
    // An assignment is longer than a plain parameter message, so the length test in
    // EntrypointMessage does not cover the reads up to the settings.
    if (msg.GetLength() < kInsertAssignmentLength)
    {
        LOG_ERROR("cInsertRecipient::%s Insert assignment too short:%u", "EntrypointMessage", msg.GetLength());
        return;
    }
    // The console, or offline the local insert responder, sends the
    // assignment back without a sender; that copy is the one applied.
    if (sender)
        return;
    const UBYTE channel = msg[3];
    if (HasInsert(channel))
    {
        const UBYTE* d = msg.GetData();
        // The left send, right send and return are four bytes each at offsets 7, 11 and 15, and
        // the settings start at 19. A channel without an insert skips this, yet the message still
        // goes on to Inform.
        SetInsert(channel, ReadWireRoute(d + 7), ReadWireRoute(d + 11), ReadWireRoute(d + 15), d + 19);
    }
    Inform(msg, sender);
}

void cInsertRecipient::SinkChanged(cCMNetMessage& msg, cCMNetObject* sender)
{
    const UBYTE channel = msg[3];
    // Byte 4 holds the type of the source that lost its sink. Only the two insert send types
    // matter here; others are dropped without an Inform.
    const UBYTE oldType = msg[4];
    if (oldType != ROUTING_TYPE_SOURCE_CH_INSERTSEND_L && oldType != ROUTING_TYPE_SOURCE_CH_INSERTSEND_R)
        return;
    if (!HasInsert(channel))
        return;
    sNVChannel& strip = State().channels[channel];
    // Only the side that lost its sink is cleared, but the settings are shared by both sides and
    // are reset as a whole.
    ClearRoute(oldType == ROUTING_TYPE_SOURCE_CH_INSERTSEND_L ? strip.insertSendLeft : strip.insertSendRight);
    ResetInsertSettings(strip);
    Inform(msg, sender);
}

void cInsertRecipient::SetInsert(UBYTE channel, const sNVRouting& sendLeft, const sNVRouting& sendRight,
                                 const sNVRouting& ret, const UBYTE settings[3])
{
    if (!HasInsert(channel))
        return;
    // Read first, because the disconnects below can come back through SinkChanged and reset
    // insertIn to 1. For the same reason the settings are stored after the routing; stored
    // earlier, they could be overwritten by that reset.
    const UBYTE oldBypass = State().channels[channel].insertIn;
    SetInsertSends(channel, sendLeft, sendRight);
    SetInsertReturn(channel, ret);
    sNVChannel& strip = State().channels[channel];
    DeserialiseInsertSettings(settings, NV_INSERT_SETTINGS_SIZE, strip);
    const UBYTE newBypass = strip.insertIn;
    if ((oldBypass & 1u) != newBypass)
    {
        // Tell the bypass listeners through parameter 12.
        cCMNetMessage bypass(kParamMessageLength, TD_MT_PARAM);
        bypass[0] = DEST_INSERT;
        bypass[1] = DEST_INSERT;
        bypass[2] = PARAM_INSERT_BYPASS;
        bypass[3] = channel;
        bypass[4] = 0;
        WriteLE16(bypass.GetData() + 5, newBypass);
        // Using this recipient's own entry point stores the switch again as 0 or 1 and calls
        // Inform, just as for a received bypass message.
        EntrypointMessage(bypass, nullptr);
    }
}

void cInsertRecipient::TakeSinkFromOtherInsert(UBYTE, const sNVRouting& sink, UBYTE sourceType)
{
    const sNVRouting* feeder = FeedingRoute(State(), sink);
    // An unassigned sink has no feeding route and ends here, as does a sink fed by something other
    // than the same side of an insert.
    if (!feeder || feeder->type != sourceType)
        return;
    // Copied before any disconnect, since feeder points into the live state that the router may
    // change. Nothing excludes the strip being set: if it already feeds this sink, its own send is
    // cleared here and connected anew later.
    const UWORD other = feeder->index;
    const bool left = sourceType == ROUTING_TYPE_SOURCE_CH_INSERTSEND_L;
    const bool otherStereo = ChannelIsStereo(other);
    if (HasInsert(other))
    {
        sNVChannel& o = State().channels[other];
        const bool assigned = o.insertSendLeft.type != ROUTING_TYPE_UNASSIGNED ||
                              (otherStereo && o.insertSendRight.type != ROUTING_TYPE_UNASSIGNED) ||
                              o.insertReturn.type != ROUTING_TYPE_UNASSIGNED;
        if (assigned)
            ClearRoute(left ? o.insertSendLeft : o.insertSendRight);
    }
    // The router then tells this recipient, which resets the other
    // channel's settings.
    SendDisconnect(sink);
    // A stereo strip that loses its left send loses the right one too. The reverse does not hold:
    // taking the right sink leaves the left connected.
    if (left && otherStereo && HasInsert(other))
    {
        const sNVRouting otherRight = State().channels[other].insertSendRight;
        if (otherRight.type != ROUTING_TYPE_UNASSIGNED)
            SendDisconnect(otherRight);
    }
}

void cInsertRecipient::SetInsertSends(UBYTE channel, const sNVRouting& newLeft, const sNVRouting& newRight)
{
    // Frees the wanted sinks before the strip's own sends are read, so a send cleared by this step
    // is not disconnected a second time below.
    TakeSinkFromOtherInsert(channel, newLeft, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L);
    TakeSinkFromOtherInsert(channel, newRight, ROUTING_TYPE_SOURCE_CH_INSERTSEND_R);

    // Copies: the disconnects below come back here and clear the strip's sends.
    const sNVRouting oldLeft = State().channels[channel].insertSendLeft;
    const sNVRouting oldRight = State().channels[channel].insertSendRight;
    if (oldLeft.type != ROUTING_TYPE_UNASSIGNED)
        SendDisconnect(oldLeft);
    if (oldRight.type != ROUTING_TYPE_UNASSIGNED)
        SendDisconnect(oldRight);

    // Connecting has to follow the disconnects: when the new sink equals the old one, the opposite
    // order would cut the fresh connection.
    if (newLeft.type != ROUTING_TYPE_UNASSIGNED)
        SendConnect(channel, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L, newLeft);
    if (newRight.type != ROUTING_TYPE_UNASSIGNED)
        SendConnect(channel, ROUTING_TYPE_SOURCE_CH_INSERTSEND_R, newRight);

    sNVChannel& strip = State().channels[channel];
    // Written last, so the clearing done during the disconnects cannot wipe the new sends. This
    // also happens while not offline, when no router message was sent.
    strip.insertSendLeft = newLeft;
    strip.insertSendRight = newRight;
}

void cInsertRecipient::SetInsertReturn(UBYTE channel, const sNVRouting& ret)
{
    // If the new return is the source already feeding the strip's input, the input is disconnected
    // first, so that source moves from the input to the insert.
    if (SameRoute(State().channels[channel].inputSource, ret))
        SendDisconnect(sNVRouting{channel, ROUTING_TYPE_SINK_CH_SOURCE, 0});
    // Sent even for an unassigned return, unlike the sends. The strip's insertReturn is not
    // written here; the change is left to the router.
    SendConnect(ret.index, ret.type, sNVRouting{channel, ROUTING_TYPE_SINK_CH_INSERT_RETURN, 0});

    PresetInsertReturnPreamp(ret);
    // The right side of a stereo return is the next socket: a return from socket 4 also presets
    // socket 5.
    if (ChannelIsStereo(channel))
        PresetInsertReturnPreamp(sNVRouting{UWORD(ret.index + 1), ret.type, ret.flags});

    if (ret.type == ROUTING_TYPE_SOURCE_FXUNIT_L && ret.index < kFXUnitReturns && Offline() && gCMNetSystem)
    {
        // The FX unit now feeds this insert: its FX return loses its source.
        cCMNetMessage m(kParamMessageLength, TD_MT_PARAM);
        m[0] = DEST_INSERT;
        m[1] = DEST_ROUTER;
        sRouteConnection c;
        // Unit n belongs to the strip n places after the first FX return channel, so unit 2
        // disconnects the input of kFirstFXReturnChannel + 2.
        c.mSinkIndex = UWORD(kFirstFXReturnChannel + ret.index);
        c.mSinkType = ROUTING_TYPE_SINK_CH_SOURCE;
        m[2] = PARAM_ROUTER_DISCONNECT;
        c.ToWire(m.GetData() + 3);
        gCMNetSystem->SendLocalMessage(m, nullptr);
    }
}

void cInsertRecipient::PresetInsertReturnPreamp(const sNVRouting& source)
{
    const cSocketMapperObject* maps = gCMNetSystem ? gCMNetSystem->mSocketMapper : nullptr;
    const eRoutingType kind = eRoutingType(source.type);
    // Only gain is tested here. A socket without pad or phantom power has that preset refused by
    // the preamp recipient's own checks.
    if (!maps || !maps->SourceSocketIsValid(kind, source.index) || !maps->SourceHasGain(kind, source.index))
        return;
    static constexpr struct
    {
        UBYTE param;
        UWORD value;
    } kPresets[] = {{12, kReturnPreampGain}, {14, 1}, {13, 0}};  // gain, pad, phantom power
    for (const auto& p : kPresets)
    {
        // Tested again for each preset, so the sequence stops if the system leaves the offline
        // state midway.
        if (!Offline() || !gCMNetSystem)
            return;
        cCMNetMessage m(kParamMessageLength, TD_MT_PARAM);
        m[0] = DEST_INSERT;
        m[1] = DEST_PREAMP;
        m[2] = p.param;
        // Preamp messages address a socket, not a strip: the channel byte is the socket index and
        // the mix byte its kind.
        m[3] = UBYTE(source.index);
        m[4] = source.type;
        WriteLE16(m.GetData() + 5, p.value);
        gCMNetSystem->SendLocalMessage(m, nullptr);
    }
}

void cInsertRecipient::SendDisconnect(const sNVRouting& sink)
{
    sRouteConnection c;
    c.mSinkIndex = sink.index;
    c.mSinkType = sink.type;
    SendToRouter(PARAM_ROUTER_DISCONNECT, c);
}

void cInsertRecipient::SendConnect(UWORD sourceIndex, UBYTE sourceType, const sNVRouting& sink)
{
    sRouteConnection c;
    c.mSourceIndex = sourceIndex;
    c.mSourceType = sourceType;
    c.mSinkIndex = sink.index;
    c.mSinkType = sink.type;
    SendToRouter(PARAM_ROUTER_CONNECT, c);
}

void cInsertRecipient::SendToRouter(UBYTE param, const sRouteConnection& connection)
{
    if (!Offline() || !gCMNetSystem)
        return;
    cCMNetMessage m(kParamMessageLength, TD_MT_PARAM);
    m[0] = DEST_INSERT;
    m[1] = DEST_ROUTER;
    m[2] = param;
    connection.ToWire(m.GetData() + 3);
    // A direct call, so the router has handled the request, including any notice back to this
    // recipient, before the caller's next line runs.
    gCMNetSystem->mRecipients[DEST_ROUTER]->EntrypointMessage(m, nullptr);
}

void cInsertRecipient::ValidateInserts()
{
    sNVData& s = State();
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        const UBYTE ch = UBYTE(c);
        if (!HasInsert(ch))
            continue;
        sNVChannel& strip = s.channels[ch];
        bool broken = false;
        const struct
        {
            // A reference, so clearing the entry below changes the strip itself.
            sNVRouting& send;
            UBYTE sourceType;
        } sends[] = {{strip.insertSendLeft, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L},
                     {strip.insertSendRight, ROUTING_TYPE_SOURCE_CH_INSERTSEND_R}};
        for (const auto& e : sends)
        {
            if (e.send.type == ROUTING_TYPE_UNASSIGNED)
                continue;
            const sNVRouting* feeder = FeedingRoute(s, e.send);
            // The sink must point back at this strip and side. If strip 5 stores local sink 3 as
            // its left send, localSinks[3] must hold index 5 and the left insert send type;
            // otherwise the send is cleared, without a router message.
            if (!feeder || feeder->index != ch || feeder->type != e.sourceType)
            {
                ClearRoute(e.send);
                broken = true;
            }
        }
        // Both tests are needed: a mono strip can lose a stale right send while its bypass is
        // still enabled, and an intact send without a return is not broken by the loop but cannot
        // be bypassed.
        if (broken || !ChannelInsertBypassEnabled(s, ch))
            ResetInsertSettings(strip);
    }
}
