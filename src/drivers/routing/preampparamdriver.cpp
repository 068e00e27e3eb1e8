/*
 * Keeps one 16-bit preamp parameter in step with whichever socket is patched to a channel. Attach
 * reads the patch and registers for the parameter, for route changes and for recalls;
 * EntrypointMessage then takes a value straight from a parameter message or has UpdateFromNV
 * reread patch and value from the mirror. In the other direction the Qt face's setValue stores a
 * value and requests a scan, and ActionTick sends the value if the mirror still differs.
 * Registration, mirror reads and outgoing messages all depend on mSourceIndex and mSourceType, so
 * a patch change has to move them together.
 */
#include "drivers/routing/preampparamdriver.h"

#include "drivers/core/paramhelpers.h"
#include "drivers/routing/routinghelpers.h"
#include "mirror/channels/channeltable.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cPreampParamDriver::cPreampParamDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE informIndex,
                                       eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mParam(param), mDest(dest), mChannel(channel), mInformIndex(informIndex),
      mRecipient(RecipientOfDest(dest))
{
    // Only registers and builds the message: SourceChanged is pure virtual and cannot be reached
    // during base construction, so the first UpdateFromNV is left to the derived constructor and
    // mValue stays 0 until then.
    Attach();
}

cPreampParamDriver::~cPreampParamDriver() = default;

void cPreampParamDriver::ReadInputPatch(UBYTE* index, UBYTE* type) const
{
    // The index is narrowed to 8 bits because it travels in a single message byte.
    const sNVRouting route = StoredRoute(RoutingRecipient(), mChannel, ROUTING_TYPE_SINK_CH_SOURCE);
    *index = UBYTE(route.index);
    *type = route.type;
}

ULONG cPreampParamDriver::MirrorValue() const
{
    return mRecipient != nullptr ? mRecipient->GetNVValueForParam(mSourceIndex, mSourceType, mParam, nullptr) : 0;
}

void cPreampParamDriver::Attach()
{
    Register(DEST_ROUTER, PARAM_ROUTER_DISCONNECT, 0);
    Register(DEST_ROUTER, PARAM_ROUTER_CONNECT, 0);
    // The patch must be read before the next registration and the message below, which both use
    // mSourceIndex.
    ReadInputPatch(&mSourceIndex, &mSourceType);
    RegisterParamInterests(*this, mDest, mParam, mSourceIndex, mInformIndex, true);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_REGISTRY, kRegistryParamStripReplaced, mChannel);

    // Bytes 3 and 4 name the source from here on; ActionTick fills in the value in bytes 5 and 6.
    BuildParamMessage(mMessage, mDest, mParam, mSourceIndex, mSourceType);
}

void cPreampParamDriver::UpdateFromNV(bool force)
{
    UBYTE index;
    UBYTE type;
    ReadInputPatch(&index, &type);
    bool sourceChanged = false;
    if (index != mSourceIndex)
    {
        // The old registration has to go while mSourceIndex still holds the old index; afterwards
        // it could no longer be named.
        Unregister(mDest, mParam, mSourceIndex);
        mSourceIndex = index;
        Register(mDest, mParam, mSourceIndex);
        sourceChanged = true;
    }
    // A change of type alone needs no new registration, since Register is given only destination,
    // parameter and index; EntrypointMessage filters by type.
    if (type != mSourceType)
    {
        mSourceType = type;
        sourceChanged = true;
    }
    mMessage[3] = mSourceIndex;
    mMessage[4] = mSourceType;
    // Comes after the source fields are updated, because MirrorValue reads the parameter of the
    // source they name. The value is also stored before SourceChanged announces the new source.
    SetValue(UWORD(MirrorValue()), force);
    if (sourceChanged || force)
        SourceChanged(mSourceIndex, mSourceType);
}

void cPreampParamDriver::Retarget(UBYTE channel, UBYTE informIndex)
{
    UnregisterAll();
    // Must be set before UpdateFromNV, which looks up the patch of mChannel. Unforced, that call
    // reports a new source only if the two channels are fed differently.
    mChannel = channel;
    mInformIndex = informIndex;
    UpdateFromNV(false);
    Attach();
}

bool cPreampParamDriver::SetValue(UWORD value, bool force)
{
    // Takes no lock; the Qt face overrides this with a version that does.
    const bool changed = mValue != value;
    mValue = value;
    return changed || force;
}

UWORD cPreampParamDriver::GetValue() { return mValue; }

void cPreampParamDriver::ActionTick()
{
    const UWORD value = GetValue();
    // A value that came from the mirror matches it here, so incoming changes are not echoed back.
    if (ULONG(value) == MirrorValue())
        return;
    // Low byte first: 0x0123 goes out as 0x23 in byte 5 and 0x01 in byte 6.
    mMessage[5] = UBYTE(value & 0xFF);
    mMessage[6] = UBYTE(value >> 8);
    Send(mMessage);
    const cSocketMapperObject* maps = gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr;
    if (ChannelIsStereo(mChannel) && maps != nullptr && !maps->SourceIsMono(eRoutingType(mSourceType), mSourceIndex))
    {
        // The pair's second socket is the next index, so source 4 also sends to 5. Byte 3 is then
        // put back, because the next tick sends the message without rewriting it.
        mMessage[3] = UBYTE(mSourceIndex + 1);
        Send(mMessage);
        mMessage[3] = mSourceIndex;
    }
}

void cPreampParamDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == UBYTE(mDest) && param == mParam)
    {
        // The same index can exist under another source type, so the type is compared too; a
        // message for a different type is dropped.
        if (msg[4] == mSourceType)
            SetValue(UWORD(msg[5] | msg[6] << 8), false);
        return;
    }
    switch (dest)
    {
        case DEST_ROUTER:
            // Byte 5 is the sink index. A route message for another kind of sink with the same
            // number costs only a reread, which reports nothing when patch and value are
            // unchanged.
            if (msg[5] == mChannel && (param == PARAM_ROUTER_DISCONNECT || param == PARAM_ROUTER_CONNECT))
                UpdateFromNV(false);
            return;
        case DEST_SCENEMANAGER:
            if (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)
                UpdateFromNV(false);
            return;
        case DEST_REGISTRY:
            if (param == kRegistryParamPasteReset || param == kRegistryParamStripReplaced ||
                param == PARAM_BASE_NV_UPDATE || IsChannelLibraryRecall(msg))
                UpdateFromNV(false);
            return;
        default: LOG_ERROR("Unexpected destination:%d", int(dest)); return;
    }
}

cQtPreampParamDriver::cQtPreampParamDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE informIndex,
                                           eCMNetObjectScanStyle style)
    : QObject(nullptr), cPreampParamDriver(param, dest, channel, informIndex, style)
{
    {
        // Seeding the shown source keeps the forced update below from signalling a source change
        // when the patch is still the one Attach read.
        cDriverMutexLocker lock(mMutex);
        mShownIndex = mSourceIndex;
        mShownType = mSourceType;
    }
    // Runs in this constructor so that the overrides of SetValue and SourceChanged are reached.
    // Force makes valueChanged go out even if the mirror's value equals the initial 0.
    UpdateFromNV(true);
}

bool cQtPreampParamDriver::SetValue(UWORD value, bool force)
{
    {
        cDriverMutexLocker lock(mMutex);
        if (!force && value == mValue)
            return false;
        mValue = value;
    }
    // Emitted outside the lock because a directly connected slot may call value(), which takes the
    // same mutex.
    emit valueChanged();
    return true;
}

UWORD cQtPreampParamDriver::GetValue()
{
    cDriverMutexLocker lock(mMutex);
    return mValue;
}

void cQtPreampParamDriver::SourceChanged(UBYTE sourceIndex, UBYTE sourceType)
{
    bool indexChanged;
    bool typeChanged;
    {
        // The shown copies are what the property getters read under the mutex; the base class
        // changes mSourceIndex and mSourceType without it. Both copies are updated before either
        // signal, so a slot on one signal already reads the other's new value.
        cDriverMutexLocker lock(mMutex);
        indexChanged = mShownIndex != sourceIndex;
        mShownIndex = sourceIndex;
        typeChanged = mShownType != sourceType;
        mShownType = sourceType;
    }
    if (typeChanged)
        emit sourceTypeChanged();
    if (indexChanged)
        emit sourceIndexChanged();
}

UWORD cQtPreampParamDriver::value() { return GetValue(); }

void cQtPreampParamDriver::setValue(UWORD value)
{
    {
        cDriverMutexLocker lock(mMutex);
        // Writing the current value again stops here, without a scan or a signal.
        if (value == mValue)
            return;
        mValue = value;
    }
    // The value is already stored, so the scan's ActionTick finds it through GetValue. SetValue,
    // used for values coming in, requests no scan.
    CMNetRequestScan(this);
    emit valueChanged();
}

UBYTE cQtPreampParamDriver::sourceIndex() const
{
    cDriverMutexLocker lock(mMutex);
    return mShownIndex;
}

UBYTE cQtPreampParamDriver::sourceType() const
{
    cDriverMutexLocker lock(mMutex);
    return mShownType;
}
