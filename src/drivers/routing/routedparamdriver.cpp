/*
 * Adds a 16-bit parameter of the routed source to the route tracking of cRoutingDriver. Route
 * messages go to the base class, whose UpdateFromNV calls back into ReadRoute here to move the
 * parameter registration before the value is reread from the mirror. Parameter messages for the
 * current source type go directly to SetValue. Local edits enter through the Qt face's setValue,
 * which requests a scan so that ActionTick can send them. The route and the value are guarded by
 * separate mutexes.
 */
#include "drivers/routing/routedparamdriver.h"

#include "drivers/core/paramhelpers.h"
#include "drivers/routing/routinghelpers.h"
#include "mirror/channels/channeltable.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/system.h"

cRoutedParamDriver::cRoutedParamDriver(UBYTE param, eRegistryDest dest, sNVRouting sink, UBYTE informIndex,
                                       eCMNetObjectScanStyle style)
    : cRoutingDriver(sink, style), mParam(param), mDest(dest), mInformIndex(informIndex),
      mRecipient(RecipientOfDest(dest))
{
    // The base constructor has already loaded the route, so Attach can use GetSource. The value is
    // not read here and stays 0 until UpdateFromNV runs.
    Attach();
}

cRoutedParamDriver::~cRoutedParamDriver() = default;

void cRoutedParamDriver::Attach()
{
    cRoutingDriver::Attach();
    const sNVRouting source = GetSource();
    RegisterParamInterests(*this, mDest, mParam, UBYTE(source.index), mInformIndex, true);
    BuildParamMessage(mParamMessage, mDest, mParam, UBYTE(source.index), source.type);
}

bool cRoutedParamDriver::ReadRoute(sNVRouting* old, sNVRouting* current)
{
    // The base call replaces the stored source and hands back the previous one, which is needed to
    // name the registration to drop. If the route moves from source 4 to source 9, index 4 is
    // unregistered and index 9 registered.
    const bool changed = cRoutingDriver::ReadRoute(old, current);
    if (changed)
    {
        Unregister(mDest, mParam, UBYTE(old->index));
        Register(mDest, mParam, UBYTE(current->index));
    }
    mParamMessage[3] = UBYTE(current->index);
    mParamMessage[4] = current->type;
    return changed;
}

ULONG cRoutedParamDriver::MirrorValue(const sNVRouting& source) const
{
    // Without a recipient for the destination the parameter reads as 0.
    if (mRecipient == nullptr)
        return 0;
    return mRecipient->GetNVValueForParam(UBYTE(source.index), source.type, mParam, nullptr);
}

bool cRoutedParamDriver::UpdateFromNV(bool force)
{
    // Must come first: it stores the new route, and GetSource below then names the source whose
    // value is wanted. SourceChanged has already run by the time the value is set.
    const bool result = cRoutingDriver::UpdateFromNV(force);
    const ULONG value = MirrorValue(GetSource());
    SetValue(UWORD(value), force);
    // Tells whether the route changed or the update was forced; a change of value alone is not
    // reported here.
    return result;
}

bool cRoutedParamDriver::SetValue(UWORD value, bool force)
{
    cDriverMutexLocker lock(mValueMutex);
    const bool changed = mValue != value;
    mValue = value;
    return changed;
}

UWORD cRoutedParamDriver::GetValue() const
{
    cDriverMutexLocker lock(mValueMutex);
    return mValue;
}

void cRoutedParamDriver::Retarget(sNVRouting sink, UBYTE informIndex)
{
    // SetSink drops all registrations, the parameter's included, and rereads route and value for
    // the new sink. Attach then registers the parameter again, so mInformIndex has to be set
    // before it.
    SetSink(sink);
    mInformIndex = informIndex;
    Attach();
}

void cRoutedParamDriver::Retarget(UWORD sinkIndex, UBYTE sinkType, UBYTE informIndex)
{
    Retarget(RoutingOf(sinkIndex, sinkType), informIndex);
}

bool cRoutedParamDriver::SendsToPair(const sNVRouting& source) const
{
    // Only the input patch of a stereo channel can drive two sockets; for other sinks, or without
    // a socket mapper, the change goes to one.
    if (mSinkType != ROUTING_TYPE_SINK_CH_SOURCE || !ChannelIsStereo(mSinkIndex))
        return false;
    const cSocketMapperObject* maps = gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr;
    return maps != nullptr && !maps->SourceIsMono(eRoutingType(source.type), source.index);
}

void cRoutedParamDriver::ActionTick()
{
    const UWORD value = GetValue();
    const sNVRouting source = GetSource();
    // Replaces the base class's tick, so no connect message is sent, and nothing at all when the
    // mirror already holds the value.
    if (ULONG(value) == MirrorValue(source))
        return;
    mParamMessage[3] = UBYTE(source.index);
    mParamMessage[4] = source.type;
    mParamMessage[5] = UBYTE(value & 0xFF);
    mParamMessage[6] = UBYTE(value >> 8);
    Send(mParamMessage);
    if (SendsToPair(source))
    {
        // For a pair starting at socket 4, the same value goes to 4 and then to 5.
        mParamMessage[3] = UBYTE(source.index + 1);
        Send(mParamMessage);
        mParamMessage[3] = UBYTE(source.index);
    }
}

void cRoutedParamDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    // A parameter message for another source type falls through to the base class, which acts only
    // on route changes and reread broadcasts.
    if (msg[1] == UBYTE(mDest) && msg[2] == mParam && msg[4] == GetSource().type)
    {
        SetValue(UWORD(msg[5] | msg[6] << 8), false);
        return;
    }
    cRoutingDriver::EntrypointMessage(msg);
}

cQtRoutedParamDriver::cQtRoutedParamDriver(UBYTE param, eRegistryDest dest, sNVRouting sink, UBYTE informIndex,
                                           eCMNetObjectScanStyle style)
    : iQtValueDriverInterface(nullptr), cRoutedParamDriver(param, dest, sink, informIndex, style)
{
    RegisterNVRoutingMetaType();
    // The qualified name fixes only which UpdateFromNV runs; SetValue and SourceChanged inside it
    // still reach this class, so both signals are emitted with the initial state.
    cRoutedParamDriver::UpdateFromNV(true);
}

cQtRoutedParamDriver::cQtRoutedParamDriver(UBYTE param, eRegistryDest dest, UWORD sinkIndex, UBYTE sinkType,
                                           UBYTE informIndex, eCMNetObjectScanStyle style)
    : cQtRoutedParamDriver(param, dest, RoutingOf(sinkIndex, sinkType), informIndex, style)
{
}

void cQtRoutedParamDriver::setValue(UWORD value)
{
    // Calls the base store because this class's own SetValue would emit valueChanged as well,
    // signalling one edit twice.
    if (!cRoutedParamDriver::SetValue(value, false))
        return;
    CMNetRequestScan(this);
    emit valueChanged();
}

bool cQtRoutedParamDriver::SetValue(UWORD value, bool force)
{
    // The base version returns whether the value differed and ignores force, so force is added
    // here to emit even for an equal value.
    const bool changed = cRoutedParamDriver::SetValue(value, force) || force;
    if (changed)
        emit valueChanged();
    return changed;
}
