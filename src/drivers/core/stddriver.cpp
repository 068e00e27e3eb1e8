/*
 * Keeps a cached copy of one parameter in step with the mirror and the console. Incoming messages
 * either carry the value straight into the cache or, when they concern something else, may trigger
 * a fresh read of the mirror. Local changes only alter the cache; a later ActionTick finds the
 * difference and sends it. Retarget moves the whole arrangement to another channel by dropping the
 * registrations and attaching again.
 */
#include "drivers/core/stddriver.h"

#include "drivers/core/paramhelpers.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cStdDriver::cStdDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                       bool filterMix, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mParam(param), mDest(dest), mChannel(ch), mMix(mix), mInformIndex(informIndex),
      mPerChannel(perChannel), mFilterMix(filterMix)
{
    mRecipient = RecipientOfDest(dest);
    mWide = mRecipient && mRecipient->IsLongValueParam(param);
    mValueOffset = mWide ? kLowDataValueOffset : kValueOffset;
    // In a wide message bytes 3 and 4 belong to the value, so a mix filter would compare value
    // bits with mMix.
    if (mWide)
    {
        if (mPerChannel)
        {
            LOG_ERROR("%s Ch:%d Mix:%d Param:%d Dest:%d - LowData Params can't have a channel", "cStdDriver", int(ch),
                      int(mix), int(param), int(dest));
            mPerChannel = false;
        }
        if (mFilterMix)
        {
            LOG_ERROR("%s Ch:%d Mix:%d Param:%d Dest:%d - LowData Params can't filter mix", "cStdDriver", int(ch),
                      int(mix), int(param), int(dest));
            mFilterMix = false;
        }
    }
    // Comes last because the registrations depend on the flags as corrected above.
    Attach();
}

cStdDriver::cStdDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style)
    : cStdDriver(param, dest, 0, 0, 0, false, false, style)
{
}

cStdDriver::~cStdDriver() = default;

// Only adds registrations, so a driver that is already attached must call UnregisterAll first, as
// Retarget does.
void cStdDriver::Attach()
{
    RegisterParamInterests(*this, mDest, mParam, mChannel, mInformIndex, mPerChannel);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_REGISTRY, kRegistryParamStripReplaced, mChannel);
    BuildMessage();
}

void cStdDriver::BuildMessage() { BuildParamMessage(mMessage, mDest, mParam, mChannel, mMix); }

ULONG cStdDriver::ReadNV() const
{
    // A field the block's current model does not keep reads as 0, without
    // asking (the recipient would log the read).
    if (mRecipient == nullptr || !mRecipient->HoldsValueForParam(mParam, mMix, mChannel))
        return 0;
    return mRecipient->GetNVValueForParam(mChannel, mMix, mParam, nullptr);
}

void cStdDriver::UpdateFromNV(bool force) { SetValue(ReadNV(), force); }

bool cStdDriver::SetValue(ULONG value, bool force)
{
    cDriverMutexLocker lock(mValueMutex);
    // With force an equal value still counts as a change and yields true.
    if (mValue == value && !force)
        return false;
    mValue = value;
    return true;
}

ULONG cStdDriver::GetValue() const
{
    cDriverMutexLocker lock(mValueMutex);
    return mValue;
}

int cStdDriver::min() const { return RangeMin(mRecipient, mParam, mMix, mChannel); }

int cStdDriver::max() const { return RangeMax(mRecipient, mParam, mMix, mChannel); }

void cStdDriver::RequestScan()
{
    if (IsEnabled() && mScanStyle == CMNET_OBJ_SCAN_ON_DEMAND)
        CMNetRequestScan(this);
}

void cStdDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.mType != TD_MT_PARAM)
        return;
    // The reads below reach byte 6 in both layouts, so a shorter message is dropped before its
    // data is touched.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "cStdDriver", msg.GetLength());
        return;
    }
    UBYTE* data = msg.GetData();
    if (data[1] != UBYTE(mDest))
    {
        OtherCMNetMessage(data[1], data);
        return;
    }
    if (data[2] != mParam)
    {
        // Another parameter of the driver's own destination may still call for a refresh, so it is
        // classified too.
        OtherCMNetMessage(UBYTE(mDest), data);
        return;
    }
    if (mFilterMix && data[4] != mMix)
        return;
    SetValue(mWide ? ReadLE32(data + kLowDataValueOffset) : ReadLE16(data + kValueOffset), false);
}

void cStdDriver::OtherCMNetMessage(UBYTE dest, UBYTE* data)
{
    switch (ClassifyOtherMessage(dest, data[2]))
    {
        case eOtherMessage::Refresh: UpdateFromNV(false); break;
        case eOtherMessage::Ignore: break;
        case eOtherMessage::Unexpected: LOG_ERROR("Unexpected destination:%d", int(dest)); break;
    }
}

void cStdDriver::ActionTick()
{
    // A disabled driver may still stand on a tick list or have a scan queued:
    // its stale value must not go out over the console's.
    if (!IsEnabled())
        return;
    // Taken once, so the value compared is the value sent even if the GUI thread stores another in
    // between.
    const ULONG v = GetValue();
    if (u64(v) == u64(ReadNV()))
        return;
    // Only value bytes are rewritten; for an ordinary parameter the address from BuildMessage
    // stays, and 0x1234 goes out as 0x34, 0x12. Nothing marks the value as sent, so the next tick
    // compares again and resends if the mirror still differs.
    UBYTE* m = mMessage.GetData();
    if (mWide)
        WriteLE32(m + kLowDataValueOffset, v);
    else
        WriteLE16(m + kValueOffset, UWORD(v));
    Send(mMessage);
}

void cStdDriver::Retarget(UBYTE ch, UBYTE mix, UBYTE informIndex, bool enable)
{
    mEnabled.store(enable);
    // Must precede Attach, or the driver would go on hearing its former channel.
    UnregisterAll();
    if (!enable)
        return;
    mChannel = ch;
    mMix = mix;
    mInformIndex = informIndex;
    Attach();
    // Needs the new channel and mix in place, since ReadNV addresses the mirror with them.
    UpdateFromNV(false);
}
